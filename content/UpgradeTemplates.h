#pragma once

namespace Kestrun::Content {

/// Resource path of one value row of an upgrade button (the button itself is "UI/Upgrade Button").
struct UpgradeTemplates {
    static constexpr const char* ValueRow = "UI/Upgrade Value";
};

/// Registers the upgrade button and its value row (idempotent). The shipped game places no upgrade
/// buttons: the templates are there for screens that offer upgrades.
void RegisterUpgradeTemplates();

} // namespace Kestrun::Content
