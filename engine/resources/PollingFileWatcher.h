#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/FileWatcher.h"

namespace engine {

/// Watches the files with one extension under a folder (recursively) by comparing their
/// modification times and sizes on every call. Portable, and cheap for a folder of settings.
class PollingFileWatcher : public FileWatcher {
public:
    /// Takes the folder's state now, so only later edits count as changes.
    PollingFileWatcher(std::string folder, std::string extension);
    std::vector<std::string> Changes() override;

private:
    struct Stamp {
        std::int64_t time = 0;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Scan() const;
    std::string folder_;
    std::string extension_;
    std::map<std::string, Stamp> known_;
};

} // namespace engine
