#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

/// File work built on FileOps, shared by the save store, the outboxes and generated files: reads
/// that never hang or run away, writes that are atomic and never go through a planted link.
class Files {
public:
    enum class ReadResult {
        Read,       // the whole file is in `out`
        Missing,    // no such file (or a link to nothing)
        NotRegular, // a folder, FIFO, device or socket: never read
        TooLarge,   // more than the limit
        Failed,     // could not be opened or read; `error` says why
    };

    /// Reads a regular file of at most `limit` bytes, following links.
    static ReadResult ReadRegular(const std::string& path, std::size_t limit, std::string& out, std::string& error);

    /// Writes `data` to `path` through a temporary file of its own (created exclusively, never
    /// through a link, mode 0600) that is synced and renamed over the old file; then the folder is
    /// synced. With `previous`, the file being replaced is kept under that name. A failure leaves
    /// the old file as it was and says why in `error`. Without `durable` nothing is synced: for
    /// files that are made again when a crash leaves them short.
    static bool WriteAtomically(const std::string& path, const std::string& data, std::string& error,
                                const std::string& previous = {}, bool durable = true);

    /// Makes a folder and its missing parents, new ones 0700, syncing each parent after a creation.
    /// With `unsynced`, those parents are added to it instead, for the caller to sync before a file
    /// written inside counts as durable.
    static bool MakeDirectories(const std::string& path, std::string& error,
                                std::vector<std::string>* unsynced = nullptr);
    /// Syncs a folder's entries; false (errno set) when that fails.
    static bool SyncDirectory(const std::string& path);

    /// The temporary name WriteAtomically would use next for `path`: "PATH.tmp-PID-N".
    static std::string TemporaryName(const std::string& path);
    /// Whether a file name is such a temporary, and of which process.
    static bool IsTemporary(const std::string& name, pid_t& pid);
    /// Removes the temporaries in a folder whose process is gone; returns how many.
    static int RemoveStaleTemporaries(const std::string& directory);

    static bool ProcessAlive(pid_t pid);
    /// strerror as a string.
    static std::string ErrorText(int error);
};

} // namespace engine
