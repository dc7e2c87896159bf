#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// The key-value save store: typed values (bool, 32-bit int, 32-bit float, 64-bit float) under
/// text keys, in one file in the user's data folder. Every change is written through atomically
/// (temporary file, sync, rename), so a kill at any moment leaves the old or the new store, and
/// the file it replaces is kept as the previous copy; only a deferred batch's sync waits (see
/// Durability).
///
/// Opening locks the folder for the life of the store (a second process finds it in use and
/// writes nothing). A file that is read but cannot be understood is moved aside, reported, and the
/// previous copy (or the defaults) taken instead; a file that cannot be opened or read at all is
/// reported and never written over. Failed writes are reported once and the game goes on.
class SaveStore {
public:
    using Value = std::variant<bool, std::int32_t, float, double>;

    /// How soon a write is synced to the disk. A deferred one is atomic all the same (the old file
    /// or the new one, whole) but is synced by Sync, the next write or closing the store: for
    /// values written again when a crash loses them, such as the defaults of a first start.
    enum class Durability { Now, Deferred };

    enum class Status {
        Ready,      // read, or no file yet
        InUse,      // another process holds the folder: its values were read, nothing is written
        CannotRead, // the folder or the file could not be opened or read: nothing is written
    };

    static constexpr const char* FileName = "save.json";
    /// The copy of the store before its last write: "save.json.previous".
    static constexpr const char* PreviousSuffix = ".previous";
    /// Moved-aside files are "save.json.unreadable-YYYYMMDD-HHMMSS[-N]"; the newest few are kept.
    static constexpr const char* UnreadableSuffix = ".unreadable-";
    static constexpr int KeptUnreadableCopies = 3;
    static constexpr const char* LockFileName = "kestrun.lock";
    /// A store is a few hundred bytes; anything this large is not one.
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    /// The store every service uses; opened at the default folder on first use.
    static SaveStore& Default();
    /// Opens the default store in `directory` (--data-dir, tests), closing any open one first.
    static void OpenDefault(const std::string& directory);
    /// Whether another process holds the folder's lock, found without opening a store there.
    static bool FolderInUse(const std::string& directory);
    /// The message for a folder in use.
    static std::string InUseMessage(const std::string& directory);
    /// Closes the default store (its folder is let go); the next use opens the default folder.
    static void CloseDefault();
    /// $XDG_DATA_HOME/kestrun, else ~/.local/share/kestrun (HOME, else the user's home from the
    /// account), else a folder of this user's own in the temporary folder.
    static std::string DefaultDirectory();
    /// The folder of the default store (for other files the program keeps there).
    static std::string DataDirectory();

    explicit SaveStore(std::string directory);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    void SetBool(const std::string& key, bool value) { Set(key, value); }
    void SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetDouble(const std::string& key, double value) { Set(key, value); }

    bool GetBool(const std::string& key, bool fallback) const { return Get(key, fallback); }
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const { return Get(key, fallback); }
    float GetFloat(const std::string& key, float fallback) const { return Get(key, fallback); }
    double GetDouble(const std::string& key, double fallback) const { return Get(key, fallback); }

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    void Delete(const std::string& key);
    /// Removes every key, the file and its previous copy.
    void DeleteAll();

    /// Holds writes until the outermost batch ends, so changes that belong together reach the
    /// file in one write (see SaveBatch). The write is deferred only when every batch open asked
    /// for that.
    void BeginBatch(Durability durability = Durability::Now);
    void EndBatch();
    /// Syncs what deferred writes and new folders left unsynced, so every write so far is
    /// durable; a failure is reported as a failed write is.
    void Sync();

    const std::string& Directory() const { return directory_; }
    const std::string& FilePath() const { return file_; }
    const std::string& PreviousPath() const { return previous_; }
    std::size_t Size() const { return values_.size(); }
    /// Every key and its value, in key order (a journal records them).
    const std::map<std::string, Value>& Values() const { return values_; }

    Status GetStatus() const { return status_; }
    /// Why the store is not Ready, or why the last write failed; empty when all is well.
    const std::string& Problem() const { return problem_; }
    /// Whether any write failed since the store was opened.
    bool WriteFailed() const { return writeFailed_; }
    /// Ready and every write so far made it to the file: what a command's exit status reports.
    bool Healthy() const { return status_ == Status::Ready && !writeFailed_; }

private:
    template <class T>
    void Set(const std::string& key, T value) {
        if (!AcceptKey(key)) return;
        auto it = values_.find(key);
        // The file already holds it (unless the last write failed and must be made good).
        if (it != values_.end() && !failing_ && Same(it->second, Value(value))) return;
        if (it != values_.end())
            it->second = value;
        else
            Insert(key, value);
        Write();
    }
    template <class T>
    T Get(const std::string& key, T fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        ReportTypeMismatch(key);
        return fallback;
    }
    static bool Same(const Value& a, const Value& b);
    void ReportTypeMismatch(const std::string& key) const;
    /// Keys are stored as JSON text, so they must be valid UTF-8; others are refused and reported.
    bool AcceptKey(const std::string& key) const;
    void Open();
    void Load();
    void SetAside(const std::string& why);
    void PruneUnreadableCopies();
    void CannotRead(const std::string& problem);
    void Write();
    bool SyncFile(std::string& error);
    bool SyncFolders(std::string& error);
    /// A new key, in a spare node when there is one.
    void Insert(const std::string& key, const Value& value);

    // Writes happen during play (a won level): the text is written into kept room, and keys
    // first set then take map nodes made ahead (deleted keys give theirs back).
    static constexpr std::size_t kTextRoom = 16384;
    static constexpr std::size_t kSpareNodes = 4;
    static constexpr std::size_t kKeyRoom = 64;

    std::string directory_;
    std::string file_;
    std::string previous_;
    std::string text_;
    std::map<std::string, Value> values_;
    std::vector<std::map<std::string, Value>::node_type> spareNodes_;
    mutable std::set<std::string> reportedKeys_;
    Status status_ = Status::Ready;
    std::string problem_;
    int lockFd_ = -1;
    int batchDepth_ = 0;
    bool deferBatch_ = false;
    bool dirty_ = false;
    /// The file's contents and its name in the folder wait for a sync (a deferred write).
    bool fileUnsynced_ = false;
    /// Folders whose entry for a folder made on opening waits for a sync.
    std::vector<std::string> unsyncedFolders_;
    bool failing_ = false;
    bool writeFailed_ = false;
    bool refusalReported_ = false;
};

} // namespace engine
