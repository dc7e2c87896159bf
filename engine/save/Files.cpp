/*
 * Reads whole files under a size limit and replaces files so that a reader sees either the old
 * contents or the new. A write goes to a uniquely named temporary in the same folder, which is
 * then renamed over the target. The process id in that name lets a later cleanup tell abandoned
 * temporaries from those of running processes. Most file calls go through FileOps::Current, and
 * failures are reported as text taken from errno, which is why errno is saved before any cleanup
 * call.
 */
#include "engine/save/Files.h"

#include "engine/save/FileOps.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTempMarker = ".tmp-";
constexpr int kTempAttempts = 16;

// The folder that holds `path`, written into `out` (whose room is kept across writes).
void ParentInto(std::string& out, const std::string& path) {
    out.clear();
    std::size_t end = path.find_last_of('/');
    if (end == std::string::npos) {
        out.push_back('.');
        return;
    }
    while (end > 0 && path[end - 1] == '/') --end;
    // A length of 0 means only slashes came before the name, so one is kept for the root: "/a"
    // gives "/", while "saves//a" gives "saves".
    out.append(path.data(), end == 0 ? 1 : end);
}

std::string ParentOf(const std::string& path) {
    std::string parent;
    ParentInto(parent, path);
    return parent;
}

// "PATH.tmp-PID-N" written into `out`.
void TemporaryNameInto(std::string& out, const std::string& path) {
    // Shared by all threads, so concurrent writes to one path take different numbers. Each name
    // built uses one up, including those from TemporaryName.
    static std::atomic<unsigned> sequence{0};
    char digits[24];
    out.clear();
    out.append(path);
    out.append(kTempMarker);
    out.append(digits,
               static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, ::getpid()).ptr - digits));
    out.push_back('-');
    out.append(digits,
               static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, sequence++).ptr - digits));
}

// Names built by every atomic write, kept so that a write during play allocates nothing.
struct WriteNames {
    std::string temp;
    std::string keep;
    std::string folder;
};
WriteNames& Names() {
    // One set per thread, so no locking is needed; the strings are overwritten by the next write
    // on the same thread.
    thread_local WriteNames names;
    return names;
}

// Continues after short writes: if 4 of 10 bytes are taken, the next call starts at byte 4 with 6
// left. Empty data succeeds without a call.
bool WriteAll(FileOps& ops, int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ops.Write(fd, p, left);
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC; // a write that takes nothing will never finish
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

std::string Files::ErrorText(int error) { return std::strerror(error); }

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
// belongs to another user. The pid > 0 test matters because kill treats 0 and negative values as
// process groups.
bool Files::ProcessAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

Files::ReadResult Files::ReadRegular(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    FileOps& ops = FileOps::Current();
    out.clear();
    // Non-blocking, so a FIFO in the file's place cannot hold the open.
    const int fd = ops.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = ErrorText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the type and size belong to the very
    // file that is read, even if the path is replaced meanwhile.
    if (ops.Stat(fd, st) != 0) {
        error = ErrorText(errno);
        ops.Close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ops.Close(fd);
        return ReadResult::NotRegular;
    }
    // Refuses an oversized file before reading any of it; a file of exactly `limit` bytes passes.
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ops.Close(fd);
        return ReadResult::TooLarge;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ops.Read(fd, buffer, sizeof buffer);
        if (n < 0) {
            error = ErrorText(errno);
            ops.Close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        // The limit is tested after each append, so `out` can exceed it by at most one buffer. On
        // a failure part way, `out` holds what was read so far.
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > limit) { // grew while being read
            ops.Close(fd);
            return ReadResult::TooLarge;
        }
    }
    ops.Close(fd);
    return ReadResult::Read;
}

std::string Files::TemporaryName(const std::string& path) {
    std::string name;
    TemporaryNameInto(name, path);
    return name;
}

// Accepts digits, a dash and digits after the last marker: "a.json.tmp-412-7" sets `pid` to 412. A
// name with nothing before the marker is refused.
bool Files::IsTemporary(const std::string& name, pid_t& pid) {
    const std::size_t at = name.rfind(kTempMarker);
    if (at == std::string::npos || at == 0) return false;
    const std::string rest = name.substr(at + std::strlen(kTempMarker));
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= rest.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    // At most nine digits, so the value fits both stol and pid_t without overflow.
    if (dash > 9) return false;
    pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    return pid > 0;
}

int Files::RemoveStaleTemporaries(const std::string& directory) {
    FileOps& ops = FileOps::Current();
    int removed = 0;
    for (const std::string& name : ops.List(directory)) {
        pid_t pid = 0;
        // A temporary of this process or of another live one may belong to a write still under
        // way, so it stays.
        if (!IsTemporary(name, pid) || pid == ::getpid() || ProcessAlive(pid)) continue;
        if (ops.Unlink((fs::path(directory) / name).string()) == 0) ++removed;
    }
    return removed;
}

bool Files::SyncDirectory(const std::string& path) {
    FileOps& ops = FileOps::Current();
    const int fd = ops.Open(path, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return false;
    const bool synced = ops.Sync(fd) == 0;
    // Close may change errno, and callers report the error of the sync.
    const int saved = errno;
    ops.Close(fd);
    errno = saved;
    return synced;
}

bool Files::MakeDirectories(const std::string& path, std::string& error, std::vector<std::string>* unsynced) {
    FileOps& ops = FileOps::Current();
    fs::path built;
    // Works from the outermost folder inwards: "a/b/c" checks "a", then "a/b", then "a/b/c", so
    // each parent exists before its child is made.
    for (const fs::path& part : fs::path(path)) {
        built /= part;
        const std::string here = built.string();
        struct stat st {};
        if (::stat(here.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            error = here + " is not a folder";
            return false;
        }
        if (errno != ENOENT) {
            error = here + ": " + ErrorText(errno);
            return false;
        }
        // Another process may make the folder between the check above and this call, so EEXIST is
        // accepted, and the parent is still synced or recorded.
        if (ops.MakeDirectory(here, 0700) != 0 && errno != EEXIST) {
            error = here + " cannot be made: " + ErrorText(errno);
            return false;
        }
        // The new entry must be as durable as the files that will go in it.
        if (unsynced) {
            unsynced->push_back(ParentOf(here));
        } else if (!SyncDirectory(ParentOf(here))) {
            error = ParentOf(here) + " cannot be synced: " + ErrorText(errno);
            return false;
        }
    }
    return true;
}

bool Files::WriteAtomically(const std::string& path, const std::string& data, std::string& error,
                            const std::string& previous, bool durable) {
    FileOps& ops = FileOps::Current();
    WriteNames& names = Names();
    std::string& temp = names.temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        TemporaryNameInto(temp, path);
        // O_EXCL makes the open fail if the name is taken, for instance by a leftover from an
        // earlier process with the same id. Only that case tries the next number; other errors end
        // the loop.
        fd = ops.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = ErrorText(errno);
        return false;
    }
    // The data is synced before the rename below; otherwise a crash could leave the new name on a
    // file whose contents never reached the disk.
    bool ok = WriteAll(ops, fd, data) && (!durable || ops.Sync(fd) == 0);
    int saved = errno;
    // Close can report a late write error. It counts only if nothing failed earlier, so the first
    // error is the one reported.
    if (ops.Close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ops.Unlink(temp);
        error = ErrorText(saved);
        return false;
    }
    if (!previous.empty()) {
        // A second name for the file about to be replaced; it costs no copy. Best effort: a store
        // without its previous copy is still a good store.
        std::string& keep = names.keep;
        // link cannot replace an existing name, so the old file is linked under a temporary name
        // and then renamed over `previous`. `path` itself exists throughout. On a first write
        // there is nothing to link and the step is skipped.
        TemporaryNameInto(keep, previous);
        // Renaming a name onto another name of the same file does nothing, so `keep` may remain.
        if (ops.Link(path, keep) == 0) {
            ops.Rename(keep, previous);
            ops.Unlink(keep);
        }
    }
    // The replacement takes effect here, in one step; until then `path` still names the old file.
    if (ops.Rename(temp, path) != 0) {
        saved = errno;
        ops.Unlink(temp);
        error = ErrorText(saved);
        return false;
    }
    ParentInto(names.folder, path);
    // The rename changed the folder, not the file, so the earlier sync of the file does not cover
    // it.
    if (durable && !SyncDirectory(names.folder)) {
        error = "the folder could not be synced: " + ErrorText(errno);
        return false;
    }
    return true;
}

} // namespace engine
