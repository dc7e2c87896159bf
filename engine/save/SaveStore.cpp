#include "engine/save/SaveStore.h"

#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/save/FileOps.h"
#include "engine/save/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kFormat = "kestrun-save-1";

std::unique_ptr<SaveStore>& DefaultStore() {
    static std::unique_ptr<SaveStore> store;
    return store;
}

bool IsInt32(const json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (!v.is_number_integer()) return false;
    const auto wide = v.get<std::int64_t>();
    return wide >= INT32_MIN && wide <= INT32_MAX;
}

// JSON has no NaN or infinities, so those are written as text; a plain number otherwise.
void WriteReal(JsonWriter& w, double v) {
    if (std::isnan(v))
        w.String("nan");
    else if (std::isinf(v))
        w.String(v > 0 ? "inf" : "-inf");
    else
        w.Real(v);
}

bool ReadReal(const json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "nan")
        out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "inf")
        out = std::numeric_limits<double>::infinity();
    else if (s == "-inf")
        out = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

// The values of a store's text, or nothing when the text is not a store of this format.
std::optional<std::map<std::string, SaveStore::Value>> Parse(const std::string& text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto format = doc.find("format");
    const auto values = doc.find("values");
    if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat ||
        values == doc.end() || !values->is_object())
        return std::nullopt;
    std::map<std::string, SaveStore::Value> loaded;
    for (auto& [key, entry] : values->items()) {
        if (!entry.is_object() || entry.size() != 1) return std::nullopt;
        auto it = entry.begin();
        const std::string& type = it.key();
        const json& v = it.value();
        double real = 0;
        if (type == "b" && v.is_boolean())
            loaded[key] = v.get<bool>();
        else if (type == "i" && IsInt32(v))
            loaded[key] = v.get<std::int32_t>();
        else if (type == "f" && ReadReal(v, real))
            loaded[key] = static_cast<float>(real);
        else if (type == "d" && ReadReal(v, real))
            loaded[key] = real;
        else
            return std::nullopt;
    }
    return loaded;
}

// The store's text, as the document {"format", "values": {key: {tag: value}}} dumps with an
// indent of one, written into `out`, whose room is kept: a write during play allocates nothing.
void Serialise(const std::map<std::string, SaveStore::Value>& map, std::string& out) {
    JsonWriter w(out, 1);
    w.BeginObject();
    w.Key("format");
    w.String(kFormat);
    w.Key("values");
    w.BeginObject();
    for (const auto& entry : map) {
        w.Key(entry.first);
        w.BeginObject();
        std::visit(
            [&](auto v) {
                using T = decltype(v);
                if constexpr (std::is_same_v<T, bool>) {
                    w.Key("b");
                    w.Bool(v);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    w.Key("i");
                    w.Int(v);
                } else {
                    w.Key(std::is_same_v<T, float> ? "f" : "d");
                    WriteReal(w, static_cast<double>(v));
                }
            },
            entry.second);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    out.push_back('\n');
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return FileOps::Current().StatPath(path, st) == 0;
}
} // namespace

SaveStore& SaveStore::Default() {
    auto& store = DefaultStore();
    if (!store) store = std::make_unique<SaveStore>(DefaultDirectory());
    return *store;
}

void SaveStore::OpenDefault(const std::string& directory) {
    // The old store lets go of its folder first: it may be the same one.
    DefaultStore().reset();
    DefaultStore() = std::make_unique<SaveStore>(directory);
}

bool SaveStore::FolderInUse(const std::string& directory) {
    FileOps& ops = FileOps::Current();
    const int fd = ops.Open((fs::path(directory) / LockFileName).string(), O_RDONLY | O_NOFOLLOW, 0);
    if (fd < 0) return false; // no lock file: nobody has opened a store there
    // The holder may be this process's own default store, about to be replaced.
    if (const auto& own = DefaultStore(); own && own->lockFd_ >= 0) {
        struct stat mine {
        }, theirs{};
        if (ops.Stat(own->lockFd_, mine) == 0 && ops.Stat(fd, theirs) == 0 && mine.st_dev == theirs.st_dev &&
            mine.st_ino == theirs.st_ino) {
            ops.Close(fd);
            return false;
        }
    }
    const bool held = ops.Lock(fd) != 0 && errno == EWOULDBLOCK;
    ops.Close(fd);
    return held;
}

std::string SaveStore::InUseMessage(const std::string& directory) {
    return "data folder " + directory + " is in use by another kestrun";
}

void SaveStore::CloseDefault() { DefaultStore().reset(); }

std::string SaveStore::DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return (fs::path(xdg) / "kestrun").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty()) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
            *found->pw_dir)
            home = found->pw_dir;
    }
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "kestrun").string();
    // No home at all: a folder of this user's own, which Open checks is not somebody else's.
    return (fs::temp_directory_path() / ("kestrun-" + std::to_string(::getuid()))).string();
}

std::string SaveStore::DataDirectory() { return Default().Directory(); }

SaveStore::SaveStore(std::string directory) : directory_(std::move(directory)) {
    file_ = (fs::path(directory_) / FileName).string();
    previous_ = file_ + PreviousSuffix;
    text_.reserve(kTextRoom);
    // Map nodes for keys first set during play (a won level's reward), with room for their names.
    spareNodes_.reserve(kSpareNodes);
    std::map<std::string, Value> made;
    for (std::size_t i = 0; i < kSpareNodes; ++i) {
        auto node = made.extract(made.emplace(std::to_string(i), Value{}).first);
        node.key().reserve(kKeyRoom);
        spareNodes_.push_back(std::move(node));
    }
    Open();
    if (status_ != Status::CannotRead) Load();
}

SaveStore::~SaveStore() {
    // Silently: the log may be gone when the default store closes at exit, and nothing could be
    // done about a failure by then anyway.
    std::string error;
    if (!fileUnsynced_ || SyncFile(error)) SyncFolders(error);
    if (lockFd_ >= 0) FileOps::Current().Close(lockFd_);
}

void SaveStore::CannotRead(const std::string& problem) {
    status_ = Status::CannotRead;
    problem_ = problem;
    Log::Report(problem + "; playing on without saving, so that nothing is written over it");
}

void SaveStore::Open() {
    FileOps& ops = FileOps::Current();
    std::string error;
    // The new folders' entries are synced with the first write: an empty folder lost is nothing lost.
    if (!Files::MakeDirectories(directory_, error, &unsyncedFolders_)) {
        CannotRead("data folder " + directory_ + " cannot be used (" + error + ")");
        return;
    }
    struct stat st {};
    if (ops.StatPath(directory_, st) == 0 && ::geteuid() != 0 && st.st_uid != ::geteuid() && !S_ISLNK(st.st_mode)) {
        CannotRead("data folder " + directory_ + " belongs to another user");
        return;
    }
    lockFd_ = ops.Open((fs::path(directory_) / LockFileName).string(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // A read-only folder can still be read; its writes will fail and say so.
        if (errno != EACCES && errno != EROFS && errno != EPERM)
            CannotRead("data folder " + directory_ + " cannot be locked (" + Files::ErrorText(errno) + ")");
        return;
    }
    if (ops.Lock(lockFd_) != 0) {
        if (errno == EWOULDBLOCK) {
            status_ = Status::InUse;
            problem_ = InUseMessage(directory_);
        }
        // Any other failure (a file system without locks): go on unlocked.
        return;
    }
    Files::RemoveStaleTemporaries(directory_);
}

void SaveStore::Load() {
    std::string text, error;
    switch (Files::ReadRegular(file_, MaxFileBytes, text, error)) {
    case Files::ReadResult::Missing: return;
    case Files::ReadResult::NotRegular:
    case Files::ReadResult::Failed:
        if (status_ == Status::InUse) return;
        CannotRead("save store " + file_ + " cannot be read (" + error + ")");
        return;
    case Files::ReadResult::TooLarge:
        if (status_ != Status::InUse) SetAside("it is too large to be a save store");
        return;
    case Files::ReadResult::Read: break;
    }
    if (auto loaded = Parse(text)) {
        values_ = std::move(*loaded);
        return;
    }
    // The other process owns the file; what it holds is its business.
    if (status_ != Status::InUse) SetAside("it is not a save store");
}

void SaveStore::SetAside(const std::string& why) {
    FileOps& ops = FileOps::Current();
    // Keep the unreadable file for a human to look at; never overwrite it.
    const std::string base = file_ + UnreadableSuffix + Timestamp();
    std::string aside = base;
    for (int n = 1; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    if (ops.Rename(file_, aside) != 0) {
        CannotRead("save store " + file_ + " could not be read (" + why + ") nor moved aside (" +
                   Files::ErrorText(errno) + ")");
        return;
    }
    Files::SyncDirectory(directory_);
    PruneUnreadableCopies();

    std::string text, error;
    std::optional<std::map<std::string, Value>> previous;
    if (Files::ReadRegular(PreviousPath(), MaxFileBytes, text, error) == Files::ReadResult::Read)
        previous = Parse(text);
    if (previous) {
        values_ = std::move(*previous);
        Log::Report("save store " + file_ + " could not be read (" + why + "); moved it to " + aside +
                    " and went back to the previous copy, " + PreviousPath());
        return;
    }
    Log::Report("save store " + file_ + " could not be read (" + why + "); moved it to " + aside +
                " and started from defaults");
}

void SaveStore::PruneUnreadableCopies() {
    FileOps& ops = FileOps::Current();
    const std::string prefix = std::string(FileName) + UnreadableSuffix;
    std::vector<std::string> copies;
    for (const std::string& name : ops.List(directory_))
        if (name.rfind(prefix, 0) == 0) copies.push_back(name);
    // The names carry the moment, so they sort oldest first ("-N" follows its second's first).
    std::sort(copies.begin(), copies.end());
    const std::size_t keep = static_cast<std::size_t>(KeptUnreadableCopies);
    for (std::size_t i = 0; i + keep < copies.size(); ++i) ops.Unlink((fs::path(directory_) / copies[i]).string());
}

bool SaveStore::Same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](auto x) {
            using T = decltype(x);
            const T y = std::get<T>(b);
            if constexpr (std::is_floating_point_v<T>)
                return std::memcmp(&x, &y, sizeof x) == 0; // -0 and 0 differ, NaN equals itself
            else
                return x == y;
        },
        a);
}

bool SaveStore::AcceptKey(const std::string& key) const {
    if (JsonWriter::ValidUtf8(key)) return true;
    Log::Error("Save key is not valid UTF-8 text; the value was not saved");
    return false;
}

void SaveStore::Insert(const std::string& key, const Value& value) {
    if (spareNodes_.empty()) {
        values_.emplace(key, value);
        return;
    }
    auto node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = key;
    node.mapped() = value;
    values_.insert(std::move(node));
}

void SaveStore::ReportTypeMismatch(const std::string& key) const {
    if (!reportedKeys_.insert(key).second) return;
    Log::Error("Save key \"" + key + "\" was read as another type than it was saved with; using the default");
}

void SaveStore::BeginBatch(Durability durability) {
    const bool defer = durability == Durability::Deferred;
    deferBatch_ = batchDepth_ == 0 ? defer : deferBatch_ && defer;
    ++batchDepth_;
}

void SaveStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0) return;
    if (dirty_) Write();
    deferBatch_ = false;
}

bool SaveStore::SyncFile(std::string& error) {
    FileOps& ops = FileOps::Current();
    const int fd = ops.Open(file_, O_RDONLY | O_NOFOLLOW, 0);
    if (fd < 0) {
        error = Files::ErrorText(errno);
        return false;
    }
    const bool synced = ops.Sync(fd) == 0;
    const int saved = errno;
    ops.Close(fd);
    if (!synced) {
        error = Files::ErrorText(saved);
        return false;
    }
    // The rename that put the file in place is durable once the folder's entry is.
    if (!Files::SyncDirectory(directory_)) {
        error = "the folder could not be synced: " + Files::ErrorText(errno);
        return false;
    }
    fileUnsynced_ = false;
    return true;
}

bool SaveStore::SyncFolders(std::string& error) {
    while (!unsyncedFolders_.empty()) {
        if (!Files::SyncDirectory(unsyncedFolders_.front())) {
            error = unsyncedFolders_.front() + " cannot be synced: " + Files::ErrorText(errno);
            return false;
        }
        unsyncedFolders_.erase(unsyncedFolders_.begin());
    }
    return true;
}

void SaveStore::Sync() {
    std::string error;
    if ((!fileUnsynced_ || SyncFile(error)) && SyncFolders(error)) return;
    writeFailed_ = true;
    problem_ = "save store " + file_ + " could not be synced (" + error + ")";
    if (!failing_) Log::Report(problem_ + "; the game goes on and saves again at the next change");
    failing_ = true;
}

void SaveStore::Write() {
    if (batchDepth_ > 0) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    if (status_ != Status::Ready) {
        // A store that cannot be read was reported when opened; one in use is the caller's to say.
        if (!refusalReported_ && status_ == Status::InUse) Log::Report("save store not written: " + problem_);
        refusalReported_ = true;
        writeFailed_ = true;
        return;
    }
    std::string error;
    // A durable write is durable once it returns: the folders made on opening are synced too.
    const bool durable = !deferBatch_;
    Serialise(values_, text_);
    if (!Files::WriteAtomically(file_, text_, error, previous_, durable) || (durable && !SyncFolders(error))) {
        writeFailed_ = true;
        problem_ = "save store " + file_ + " could not be written (" + error + ")";
        if (!failing_) Log::Report(problem_ + "; the game goes on and saves again at the next change");
        failing_ = true;
        return;
    }
    fileUnsynced_ = !durable;
    failing_ = false;
    if (!writeFailed_) problem_.clear();
}

void SaveStore::Delete(const std::string& key) {
    auto node = values_.extract(key);
    if (!node) return;
    if (spareNodes_.size() < kSpareNodes) spareNodes_.push_back(std::move(node));
    Write();
}

void SaveStore::DeleteAll() {
    values_.clear();
    if (status_ != Status::Ready) return;
    FileOps& ops = FileOps::Current();
    ops.Unlink(file_);
    ops.Unlink(PreviousPath());
    Files::SyncDirectory(directory_);
    fileUnsynced_ = false;
}

} // namespace engine
