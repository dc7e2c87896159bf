#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/AnalyticsParameters.h"
#include "engine/platform/RecordingAnalyticsSdk.h"

namespace testsupport {

/// The parameters of every event of that name reported to AppMetrica, oldest first.
inline std::vector<engine::AnalyticsParameters> SentEvents(const engine::RecordingAnalyticsSdk& sdk,
                                                           const std::string& name) {
    std::vector<engine::AnalyticsParameters> out;
    for (const auto& call : sdk.CallsTo("AppMetrica"))
        if (call.call == "ReportEvent" && call.name == name) out.push_back(call.parameters);
    return out;
}

/// One parameter of an event; a missing key fails the test.
inline engine::AnalyticsValue Param(const engine::AnalyticsParameters& parameters, const std::string& key) {
    for (const auto& [k, v] : parameters)
        if (k == key) return v;
    ADD_FAILURE() << "no parameter " << key;
    return engine::AnalyticsValue{};
}

} // namespace testsupport
