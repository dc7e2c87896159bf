#pragma once
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Settings of the attribution provider, loaded from "Analytics System/AppsFlyer Settings".
/// The developer key is a secret of the service: it goes to the SDK and nowhere else.
class AppsFlyerSettings : public engine::SettingsAsset {
public:
    static constexpr const char* Path = "Analytics System/AppsFlyer Settings";

    const std::string& DevKey() const { return devKey; }
    /// The application identifier handed to the SDK with the key (empty: none).
    const std::string& AppId() const { return appId; }
    void Read(engine::AssetReader& reader) override;

    std::string devKey;
    std::string appId;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
