/*
 * Replaces a file's contents by writing a temporary file in the same folder, syncing it and
 * renaming it over the target. Existing targets that are not regular files are written directly,
 * and folders are refused. Failures travel through errno until the message is built.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {
// Reads errno, so callers must keep the failing call's value intact until here.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take just part of the data, so the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// close() reports the failures of writes a file system deferred (NFS, quotas); it counts as a write.
bool Close(int fd) { return ::close(fd) == 0 || errno == EINTR; }
} // namespace

bool AtomicFile::Write(const std::string& path, std::string_view data, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            if (error) *error = path + " is a folder";
            return false;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(error, path);
        if (!WriteAll(fd, data)) {
            // Closing may overwrite errno, which still has to name the write's failure.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return Fail(error, path);
        }
        return Close(fd) || Fail(error, path);
    }

    // The process id separates processes and the counter separates calls within one: for
    // "save/data.json" in process 42, the first name is "save/.data.json.tmp-42-0".
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string temp = (folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++)))
                                 .string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, path);
    // Keeps the first error. Any failure before the rename skips it, leaving the old target in
    // place.
    int failure = 0;
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) failure = errno;
    if (!Close(fd) && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        errno = failure;
        return Fail(error, path);
    }
    // The rename is durable once the folder's entry is.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace engine
