/*
 * Registers a template whose object carries the service key read from a settings asset, and passes
 * that key to the SDK in use when the component is created.
 */
#include "engine/platform/AppMetricaActivation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/AppMetricaSdk.h"
#include "engine/resources/AssetReader.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
class ActivationSettings final : public SettingsAsset {
public:
    void Read(AssetReader& reader) override { reader.Read("apiKey", apiKey); }
    std::string apiKey;
};
} // namespace

const Template* AppMetricaActivation::RegisterTemplate() {
    return Template::Register(TemplatePath, "AppMetrica", [](Transform* parent) {
        auto* object = SceneObject::Create("AppMetrica", parent);
        object->AddComponent<AppMetricaActivation>()->apiKey =
            Resources::Load<ActivationSettings>(SettingsPath)->apiKey;
        return object;
    });
}

// An object with a parent is not marked itself, since persistence is requested here for root
// objects.
void AppMetricaActivation::OnCreated() {
    if (!GetTransform().Parent()) Owner().MarkPersistent(); // the SDK object outlives scenes
    AppMetricaSdk::Instance().Activate(apiKey);
}

} // namespace engine
