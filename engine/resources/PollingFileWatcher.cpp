/*
 * Detects edits by comparing two snapshots of a folder, each a map from file name to time and
 * size. The constructor takes the first; each Changes call takes a new one, reports the
 * differences and keeps it as the base for the next call.
 */
#include "engine/resources/PollingFileWatcher.h"

#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

PollingFileWatcher::PollingFileWatcher(std::string folder, std::string extension)
    : folder_(std::move(folder)), extension_(std::move(extension)) {
    // Scan reads folder_ and extension_, so both must be set first.
    known_ = Scan();
}

std::map<std::string, PollingFileWatcher::Stamp> PollingFileWatcher::Scan() const {
    std::map<std::string, Stamp> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->path().extension() != extension_) continue;
        Stamp stamp;
        stamp.time = static_cast<std::int64_t>(it->last_write_time(fileError).time_since_epoch().count());
        stamp.size = it->file_size(fileError);
        // A file removed while the folder was walked is left for the next call.
        if (fileError) continue;
        files.emplace(it->path().string(), stamp);
    }
    return files;
}

std::vector<std::string> PollingFileWatcher::Changes() {
    std::map<std::string, Stamp> now = Scan();
    std::vector<std::string> changed;
    auto a = known_.begin();
    auto b = now.begin();
    // Both maps are in name order: one merge finds the new, the edited and the removed.
    while (a != known_.end() || b != now.end()) {
        // With a and b known and b and c found now, a is reported as removed, b is compared by
        // stamp, and c is reported as new.
        if (b == now.end() || (a != known_.end() && a->first < b->first)) {
            changed.push_back(a->first);
            ++a;
        } else if (a == known_.end() || b->first < a->first) {
            changed.push_back(b->first);
            ++b;
        } else {
            if (!(a->second == b->second)) changed.push_back(a->first);
            ++a;
            ++b;
        }
    }
    // Replaced only after the merge, which walks known_ through iterators.
    known_ = std::move(now);
    return changed;
}

} // namespace engine
