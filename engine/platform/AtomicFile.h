#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Writes a whole file so that a reader sees the old contents or the new ones, never a part:
/// a temporary file beside the target (created exclusively, never through a link), every write
/// and the close checked, synced, then renamed over the target. On failure the temporary is
/// removed and the target is untouched. A target that exists and is not a regular file (a
/// device, a pipe) is written in place, since it cannot be replaced.
class AtomicFile {
public:
    /// False on any failure, with the reason in `error` when given.
    static bool Write(const std::string& path, std::string_view data, std::string* error = nullptr);
};

} // namespace engine
