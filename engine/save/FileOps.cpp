/*
 * Forwards file-system work to POSIX through virtual methods, so a substitute object can stand in
 * for the real calls. Callers ask Current for the object in use, which is whatever Install last
 * set or else one shared real instance. Open, Read, Write and Lock repeat a call that a signal
 * interrupted.
 */
#include "engine/save/FileOps.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {
namespace {
// Borrowed, not owned; null selects the real calls. A reference taken from Current before an
// Install still points to the earlier object.
FileOps* installed = nullptr;
} // namespace

int FileOps::Open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        // O_CLOEXEC is added to every open so a program started by exec does not inherit the
        // descriptor, or a lock held through it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileOps::Read(int fd, void* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

int FileOps::Sync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Stat(int fd, struct stat& out) { return ::fstat(fd, &out); }
int FileOps::StatPath(const std::string& path, struct stat& out) { return ::lstat(path.c_str(), &out); }
int FileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileOps::MakeDirectory(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }

int FileOps::Lock(int fd) {
    int r;
    do {
        // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK, which ends the loop.
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    return r;
}

std::vector<std::string> FileOps::List(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

FileOps& FileOps::Current() {
    // Never destroyed: stores that outlive main (the default one) still close their lock at exit.
    static FileOps& real = *new FileOps;
    return installed ? *installed : real;
}

void FileOps::Install(FileOps* ops) { installed = ops; }

} // namespace engine
