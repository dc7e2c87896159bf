#pragma once
#include <cstddef>
#include <string>

namespace engine {

/// Where the analytics SDK stand-ins put what they would send: one JSON object a line, appended
/// to "analytics-outbox.jsonl" in the data folder, never through a link. Past a size limit the
/// file is rotated to "analytics-outbox.jsonl.1" (the one before that is dropped). A file that
/// cannot be written is reported once and the lines are dropped; the game goes on.
class AnalyticsOutbox {
public:
    static constexpr const char* FileName = "analytics-outbox.jsonl";
    static constexpr const char* RotatedSuffix = ".1";
    /// About 2,500 levels of lines.
    static constexpr std::size_t MaxFileBytes = 1u << 20;
    /// Room kept for a line: one that fits is appended without touching the heap.
    static constexpr std::size_t LineRoom = 2048;

    /// The outbox file in the default store's folder.
    static std::string FilePath();
    /// Appends one line (a JSON object without a line break).
    static void Append(const std::string& jsonLine);
    /// Makes what was appended durable (the SDK's send, the go-to-background notice).
    static void Sync();
};

} // namespace engine
