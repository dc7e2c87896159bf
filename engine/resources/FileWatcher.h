#pragma once
#include <string>
#include <vector>

namespace engine {

/// Tells which files of a folder changed: created, written or removed since it last said.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    /// Full names of the files changed since the last call (or since creation), in name order.
    virtual std::vector<std::string> Changes() = 0;
};

} // namespace engine
