#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

/// The key-value save store: typed values (bool, 32-bit int, 32-bit float, 64-bit float) under
/// text keys, in one file in the user's data folder. Every change is written through atomically
/// (temporary file, flush, rename), so a kill at any moment leaves the old or the new store.
/// A file that cannot be read is moved aside, reported once, and the store starts empty.
class SaveStore {
public:
    using Value = std::variant<bool, std::int32_t, float, double>;

    /// The store every service uses; opened at the default folder on first use.
    static SaveStore& Default();
    /// Opens the default store in `directory` (--data-dir, tests), replacing any open one.
    static void OpenDefault(const std::string& directory);
    /// $XDG_DATA_HOME/kestrun, else ~/.local/share/kestrun.
    static std::string DefaultDirectory();
    /// The folder of the default store (for other files the program keeps there).
    static std::string DataDirectory();

    explicit SaveStore(std::string directory);

    /// While a batch is alive, changes are kept and written once, when the outermost batch ends
    /// (booting sets a handful of keys, each otherwise its own durable write with two fsyncs).
    class Batch {
    public:
        explicit Batch(SaveStore& store) : store_(store) { ++store_.batchDepth_; }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SaveStore& store_;
    };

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
    /// Removes every key and the file itself.
    void DeleteAll();

    const std::string& Directory() const { return directory_; }
    const std::string& FilePath() const { return file_; }
    std::size_t Size() const { return values_.size(); }

private:
    template <class T>
    void Set(const std::string& key, T value) {
        if (!AcceptKey(key)) return;
        values_[key] = value;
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
    void ReportTypeMismatch(const std::string& key) const;
    /// Keys are stored as JSON text, so they must be valid UTF-8; others are refused and reported.
    bool AcceptKey(const std::string& key) const;
    void Load();
    void Write() const;
    void EndBatch();

    std::string directory_;
    std::string file_;
    std::map<std::string, Value> values_;
    mutable std::set<std::string> reportedKeys_;
    // Set when an unreadable file could not be moved aside: it is then never written over.
    bool fileProtected_ = false;
    int batchDepth_ = 0;
    mutable bool writePending_ = false;
};

} // namespace engine
