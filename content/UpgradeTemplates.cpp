/*
 * Assembles the upgrade button and its value row from UIBuild elements and registers a builder for
 * each under a resource path. Each builder creates an object tree below the given parent, adds the
 * component that drives it, points that component at the labels inside, and returns the root
 * object. The button builds no rows itself; it carries the row's template and a container for
 * them, so the two registrations belong together.
 */
#include "content/UpgradeTemplates.h"

#include "content/UIBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/features/InterfaceUpgradeValue.h"
#include "framework/features/UpgradeButton.h"

namespace Kestrun::Content {
namespace {
using namespace Corvel::Scripts::Systems::UpgradesSystem;

constexpr engine::Color Plate{0.13f, 0.16f, 0.25f, 0.92f};
constexpr engine::Color Title{1, 1, 1, 1};
constexpr engine::Color Muted{0.75f, 0.8f, 0.9f, 1};
constexpr engine::Color Price{1.0f, 0.85f, 0.3f, 1};
// Shared by the row, its three labels and the button's container, so they change height together.
constexpr float RowHeight = 56;

// Every row gets the same anchor, the top centre of its parent, with no offset; spreading several
// rows out is not done here.
engine::SceneObject* BuildValueRow(engine::Transform* parent) {
    engine::RectTransform* row = UIBuild::Element("Upgrade Value", parent, {0.5f, 1}, {560, RowHeight});
    auto* value = row->Owner().AddComponent<InterfaceUpgradeValue>();
    value->valueNameText = UIBuild::Text(
        UIBuild::Element("Name", &row->GetTransform(), {0, 0.5f}, {240, RowHeight}, {130, 0}), "", 36, Muted);
    value->valueText = UIBuild::Text(UIBuild::Element("Value", &row->GetTransform(), {0.5f, 0.5f}, {160, RowHeight}),
                                     "", 36, Title);
    value->valueProgressText = UIBuild::Text(
        UIBuild::Element("Progress", &row->GetTransform(), {1, 0.5f}, {160, RowHeight}, {-90, 0}), "", 32, Muted);
    return &row->Owner();
}

engine::SceneObject* BuildButton(engine::Transform* parent) {
    engine::RectTransform* root = UIBuild::Element("Upgrade Button", parent, {0.5f, 0.5f}, {600, 360});
    UIBuild::Image(root, Plate);
    auto* upgrade = root->Owner().AddComponent<UpgradeButton>();
    upgrade->upgradeButton = root->Owner().AddComponent<engine::UIButton>();
    upgrade->upgradeNameText = UIBuild::Text(
        UIBuild::Element("Name", &root->GetTransform(), {0.5f, 1}, {560, 70}, {0, -50}), "", 52, Title);
    upgrade->levelText = UIBuild::Text(
        UIBuild::Element("Level", &root->GetTransform(), {0.5f, 1}, {560, 50}, {0, -110}), "", 36, Muted);
    upgrade->priceText = UIBuild::Text(UIBuild::Element("Price", &root->GetTransform(), {0.5f, 0}, {560, 70}, {0, 50}),
                                       "", 48, Price);
    // Room for three rows: 3 * 56 = 168 units high.
    upgrade->upgradeValuesParent =
        &UIBuild::Element("Values", &root->GetTransform(), {0.5f, 0.5f}, {560, 3 * RowHeight})->Owner();
    upgrade->upgradeValueTemplate = engine::Template::Find(UpgradeTemplates::ValueRow);
    return &root->Owner();
}
} // namespace

void RegisterUpgradeTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The row goes first because BuildButton looks it up by this path and must find it already
    // registered.
    engine::Template::Register(UpgradeTemplates::ValueRow, "Upgrade Value", BuildValueRow);
    engine::Template::Register(Corvel::Scripts::Core::CorvelResourcesPaths::UpgradeButton, "Upgrade Button",
                               BuildButton);
}

} // namespace Kestrun::Content
