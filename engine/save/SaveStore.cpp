#include "engine/save/SaveStore.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kFormat = "kestrun-save-1";
constexpr const char* kFileName = "save.json";

std::unique_ptr<SaveStore>& DefaultStore() {
    static std::unique_ptr<SaveStore> store;
    return store;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool IsInt32(const json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (!v.is_number_integer()) return false;
    const auto wide = v.get<std::int64_t>();
    return wide >= INT32_MIN && wide <= INT32_MAX;
}

// JSON has no NaN or infinities, so those are written as text; a plain number otherwise.
json WriteReal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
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

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
} // namespace

SaveStore& SaveStore::Default() {
    auto& store = DefaultStore();
    if (!store) store = std::make_unique<SaveStore>(DefaultDirectory());
    return *store;
}

void SaveStore::OpenDefault(const std::string& directory) { DefaultStore() = std::make_unique<SaveStore>(directory); }

std::string SaveStore::DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "kestrun").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "kestrun").string();
    return (fs::temp_directory_path() / "kestrun").string();
}

std::string SaveStore::DataDirectory() { return Default().Directory(); }

SaveStore::SaveStore(std::string directory) : directory_(std::move(directory)) {
    file_ = (fs::path(directory_) / kFileName).string();
    Load();
}

void SaveStore::Load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    bool ok = !doc.is_discarded() && doc.is_object() && doc.value("format", "") == kFormat &&
              doc.contains("values") && doc["values"].is_object();
    std::map<std::string, Value> loaded;
    if (ok) {
        for (auto& [key, entry] : doc["values"].items()) {
            if (!entry.is_object() || entry.size() != 1) {
                ok = false;
                break;
            }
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
            else {
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        values_ = std::move(loaded);
        return;
    }
    // Keep the unreadable file for a human to look at; never overwrite it.
    std::string aside = file_ + ".unreadable-" + Timestamp();
    for (int n = 1; fs::exists(aside, ec); ++n) aside = file_ + ".unreadable-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) {
        fileProtected_ = true;
        Log::Error("Save store " + file_ + " could not be read nor moved aside (" + ec.message() +
                   "); started from defaults and will not write over it");
        return;
    }
    Log::Error("Save store " + file_ + " could not be read; moved it to " + aside + " and started from defaults");
}

bool SaveStore::AcceptKey(const std::string& key) const {
    try {
        (void)json(key).dump();
        return true;
    } catch (const json::exception&) {
        Log::Error("Save key is not valid UTF-8 text; the value was not saved");
        return false;
    }
}

void SaveStore::ReportTypeMismatch(const std::string& key) const {
    if (!reportedKeys_.insert(key).second) return;
    Log::Error("Save key \"" + key + "\" was read as another type than it was saved with; using the default");
}

void SaveStore::EndBatch() {
    if (--batchDepth_ > 0 || !writePending_) return;
    writePending_ = false;
    Write();
}

void SaveStore::Write() const {
    if (fileProtected_) return;
    if (batchDepth_ > 0) {
        writePending_ = true;
        return;
    }
    json values = json::object();
    for (auto& entry : values_) {
        // A named reference, not a structured binding: clang 14 cannot capture those in a lambda.
        const std::string& key = entry.first;
        std::visit(
            [&](auto v) {
                using T = decltype(v);
                const char* tag = std::is_same_v<T, bool> ? "b"
                                  : std::is_same_v<T, std::int32_t> ? "i"
                                  : std::is_same_v<T, float> ? "f"
                                                             : "d";
                if constexpr (std::is_floating_point_v<T>)
                    values[key] = json{{tag, WriteReal(v)}};
                else
                    values[key] = json{{tag, v}};
            },
            entry.second);
    }
    const std::string data = json{{"format", kFormat}, {"values", values}}.dump(1) + "\n";

    std::error_code ec;
    fs::create_directories(directory_, ec);
    const std::string temp = file_ + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Save store " + temp + " could not be written: " + std::strerror(errno));
        return;
    }
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file_.c_str()) != 0) {
        Log::Error("Save store " + file_ + " could not be written: " + std::strerror(errno));
        ::unlink(temp.c_str());
        return;
    }
    int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SaveStore::Delete(const std::string& key) {
    if (values_.erase(key)) Write();
}

void SaveStore::DeleteAll() {
    values_.clear();
    writePending_ = false;
    if (fileProtected_) return;
    std::error_code ec;
    fs::remove(file_, ec);
}

} // namespace engine
