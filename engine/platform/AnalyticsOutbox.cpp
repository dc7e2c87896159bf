#include "engine/platform/AnalyticsOutbox.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/save/FileOps.h"
#include "engine/save/Files.h"
#include "engine/save/SaveStore.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace engine {
namespace {
bool reported = false;
void ResetReported() { reported = false; }

void Fail(const std::string& file, const std::string& why) {
    if (reported) return;
    reported = true;
    Log::Report("analytics outbox " + file + " cannot be written (" + why + "); analytics calls are dropped");
}

// The outbox opened for appending: never through a link, never a FIFO or device.
int OpenForAppend(const std::string& file, struct stat& st) {
    FileOps& ops = FileOps::Current();
    const int fd = ops.Open(file, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        Fail(file, errno == ELOOP ? "it is a link" : Files::ErrorText(errno));
        return -1;
    }
    if (ops.Stat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(file, "it is not a regular file");
        ops.Close(fd);
        return -1;
    }
    return fd;
}
} // namespace

std::string AnalyticsOutbox::FilePath() {
    return (std::filesystem::path(SaveStore::DataDirectory()) / FileName).string();
}

namespace {
std::string Room(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    return text;
}

// The outbox's path, made again only when the store's folder changes: events are sent during
// play, where building a path would touch the heap.
const std::string& OutboxFile() {
    static std::string folder, file;
    const std::string& now = SaveStore::Default().Directory();
    if (file.empty() || now != folder) {
        folder = now;
        file = AnalyticsOutbox::FilePath();
    }
    return file;
}
} // namespace

void AnalyticsOutbox::Append(const std::string& jsonLine) {
    Statics::Register(&ResetReported);
    FileOps& ops = FileOps::Current();
    const std::string& file = OutboxFile();
    // One write of the line and its end, from a text whose room is kept.
    static std::string line = Room(LineRoom);
    line.assign(jsonLine);
    line.push_back('\n');
    struct stat st {};
    int fd = OpenForAppend(file, st);
    if (fd < 0) return;
    if (static_cast<std::size_t>(st.st_size) + line.size() > MaxFileBytes && st.st_size > 0) {
        // What is rotated out must be on disk before its name changes.
        ops.Sync(fd);
        ops.Close(fd);
        if (ops.Rename(file, file + RotatedSuffix) != 0) {
            Fail(file, "it cannot be rotated: " + Files::ErrorText(errno));
            return;
        }
        fd = OpenForAppend(file, st);
        if (fd < 0) return;
    }
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ops.Write(fd, p, left);
        if (n <= 0) {
            Fail(file, Files::ErrorText(n < 0 ? errno : ENOSPC));
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ops.Close(fd);
}

void AnalyticsOutbox::Sync() {
    FileOps& ops = FileOps::Current();
    const std::string& file = OutboxFile();
    const int fd = ops.Open(file, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) return; // nothing appended yet, or already reported
    if (ops.Sync(fd) != 0) Fail(file, "it cannot be synced: " + Files::ErrorText(errno));
    ops.Close(fd);
}

} // namespace engine
