#pragma once
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace engine {

/// The file-system calls the save store and the outboxes make, behind one seam so that tests can
/// make any of them fail. Each behaves as its POSIX call: -1 (or a short count) and errno on failure.
class FileOps {
public:
    virtual ~FileOps() = default;

    virtual int Open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Stat(int fd, struct stat& out);
    /// Without following a link at the end of the path.
    virtual int StatPath(const std::string& path, struct stat& out);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Link(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int MakeDirectory(const std::string& path, mode_t mode);
    /// An exclusive lock that dies with the process (flock), without waiting.
    virtual int Lock(int fd);
    /// The names in a folder ("." and ".." left out); empty when it cannot be listed.
    virtual std::vector<std::string> List(const std::string& directory);

    /// The calls in use: the real ones unless a test put others in place.
    static FileOps& Current();
    /// Puts `ops` in place (nullptr: the real calls again); the caller keeps it alive meanwhile.
    static void Install(FileOps* ops);
};

} // namespace engine
