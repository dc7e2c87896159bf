#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Template;

/// The app-metrics SDK's activation object: once created it starts the SDK with its service key
/// and stays for the rest of the run. The SDK ships it as the template "AppMetrica", whose key
/// comes from the settings asset "AppMetrica".
class AppMetricaActivation : public Component {
public:
    static constexpr const char* TemplatePath = "AppMetrica";
    static constexpr const char* SettingsPath = "AppMetrica";

    /// Registers the SDK's template (idempotent) and returns it.
    static const Template* RegisterTemplate();

    std::string apiKey;

protected:
    void OnCreated() override;
};

} // namespace engine
