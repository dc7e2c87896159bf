/*
 * Appends each SDK operation to a single list, tagged with its SDK and call name. Init also keeps
 * its completion handler, which CompleteInit later runs after marking the SDK initialised.
 * CallNames and CallsTo build their results from that list.
 */
#include "engine/platform/RecordingAnalyticsSdk.h"

namespace engine {

std::shared_ptr<RecordingAnalyticsSdk> RecordingAnalyticsSdk::InstallAll() {
    // The same object goes to all three installs, so calls to different SDKs keep their true order
    // relative to each other.
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AppMetricaSdk::Install(sdk);
    AppsFlyerSdk::Install(sdk);
    FacebookSdk::Install(sdk);
    return sdk;
}

void RecordingAnalyticsSdk::Activate(const std::string& apiKey) {
    // The braces fill sdk, call and, where given, name by position, so the order of those fields
    // in Call matters.
    Call c{"AppMetrica", "Activate"};
    c.key = apiKey;
    calls.push_back(std::move(c));
}

void RecordingAnalyticsSdk::ReportEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Call c{"AppMetrica", "ReportEvent", name};
    c.parameters = parameters;
    calls.push_back(std::move(c));
}

void RecordingAnalyticsSdk::SendEventsBuffer() { calls.push_back({"AppMetrica", "SendEventsBuffer"}); }

void RecordingAnalyticsSdk::InitSDK(const std::string& devKey, const std::string& appId) {
    Call c{"AppsFlyer", "initSDK"};
    c.key = devKey;
    c.appId = appId;
    calls.push_back(std::move(c));
}

void RecordingAnalyticsSdk::StartSDK() { calls.push_back({"AppsFlyer", "startSDK"}); }

void RecordingAnalyticsSdk::SendEvent(const std::string& name, const AppsFlyerSdk::Values& values) {
    Call c{"AppsFlyer", "sendEvent", name};
    c.values = values;
    calls.push_back(std::move(c));
}

void RecordingAnalyticsSdk::Init(std::function<void()> onInitComplete) {
    // Recorded before any completion, so calls made by the handler come after Init in the list.
    calls.push_back({"Facebook", "Init"});
    // An empty lambda replaces a null handler, because a non-empty pendingInit is what marks the
    // initialisation as pending.
    pendingInit = onInitComplete ? std::move(onInitComplete) : [] {};
    if (completeInitAtOnce) CompleteInit();
}

void RecordingAnalyticsSdk::CompleteInit() {
    if (!pendingInit) return;
    initialized = true;
    // The handler is moved out and pendingInit cleared before it runs. A handler that calls Init
    // again thus keeps its new pending state instead of having it wiped.
    auto done = std::move(pendingInit);
    pendingInit = nullptr;
    done();
}

void RecordingAnalyticsSdk::ActivateApp() { calls.push_back({"Facebook", "ActivateApp"}); }

void RecordingAnalyticsSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                        const AnalyticsParameters& parameters) {
    Call c{"Facebook", "LogAppEvent", name};
    // An absent sum stays absent, so a test can tell it from a sum of 0.
    c.valueToSum = valueToSum;
    c.parameters = parameters;
    calls.push_back(std::move(c));
}

std::vector<std::string> RecordingAnalyticsSdk::CallNames() const {
    std::vector<std::string> out;
    // StartSDK(), for example, appears as AppsFlyer.startSDK.
    for (const auto& c : calls) out.push_back(c.sdk + "." + c.call);
    return out;
}

std::vector<RecordingAnalyticsSdk::Call> RecordingAnalyticsSdk::CallsTo(const std::string& sdk) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.sdk == sdk) out.push_back(c);
    return out;
}

} // namespace engine
