#pragma once
#include <string>

namespace engine {

/// Where the analytics SDK stand-ins put what they would send: one JSON object a line, appended
/// to "analytics-outbox.jsonl" in the data folder. A file that cannot be written is reported once
/// and the lines are dropped; the game goes on.
class AnalyticsOutbox {
public:
    static constexpr const char* FileName = "analytics-outbox.jsonl";

    /// The outbox file in the default store's folder.
    static std::string FilePath();
    /// Appends one line (a JSON object without a line break).
    static void Append(const std::string& jsonLine);
};

} // namespace engine
