#pragma once
#include "engine/save/FileOps.h"

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

/// The real file calls with failures injected by rule, put in place while alive. A rule names a
/// call, a fragment of the path it works on (calls on a descriptor match the path it was opened
/// with), the errno to fail with, and how many matching calls pass first.
class FaultyFileOps : public engine::FileOps {
public:
    enum class Call { Open, Read, Write, Sync, Close, Stat, Rename, Link, Unlink, MakeDirectory, Lock };
    struct Fault {
        Call call;
        std::string pathContains;
        int error;
        int passFirst = 0;
        int times = -1;         // -1: every matching call from then on
        bool wholePath = false; // the path must equal pathContains
    };

    FaultyFileOps() { engine::FileOps::Install(this); }
    ~FaultyFileOps() override { engine::FileOps::Install(nullptr); }
    FaultyFileOps(const FaultyFileOps&) = delete;
    FaultyFileOps& operator=(const FaultyFileOps&) = delete;

    void Add(Fault fault) { faults_.push_back({fault, 0}); }
    void Clear() { faults_.clear(); }
    /// Runs before each Open reaches the real call (to plant something at that very moment).
    std::function<void(const std::string& path, int flags)> beforeOpen;
    /// How many calls of a kind were made on paths containing the fragment.
    int Count(Call call, const std::string& pathContains = {}) const {
        int n = 0;
        for (const auto& [c, path] : log_)
            if (c == call && path.find(pathContains) != std::string::npos) ++n;
        return n;
    }

    /// How many calls of a kind were made on exactly this path.
    int CountExact(Call call, const std::string& path) const {
        int n = 0;
        for (const auto& [c, p] : log_)
            if (c == call && p == path) ++n;
        return n;
    }

    int Open(const std::string& path, int flags, mode_t mode) override {
        if (beforeOpen) beforeOpen(path, flags);
        if (Fails(Call::Open, path)) return -1;
        const int fd = FileOps::Open(path, flags, mode);
        if (fd >= 0) paths_[fd] = path;
        return fd;
    }
    ssize_t Read(int fd, void* b, std::size_t n) override {
        return Fails(Call::Read, PathOf(fd)) ? -1 : FileOps::Read(fd, b, n);
    }
    ssize_t Write(int fd, const void* d, std::size_t n) override {
        return Fails(Call::Write, PathOf(fd)) ? -1 : FileOps::Write(fd, d, n);
    }
    int Sync(int fd) override { return Fails(Call::Sync, PathOf(fd)) ? -1 : FileOps::Sync(fd); }
    int Close(int fd) override {
        const std::string path = PathOf(fd);
        paths_.erase(fd);
        const int r = FileOps::Close(fd);
        if (Fails(Call::Close, path)) return -1;
        return r;
    }
    int Stat(int fd, struct stat& out) override { return Fails(Call::Stat, PathOf(fd)) ? -1 : FileOps::Stat(fd, out); }
    int Rename(const std::string& from, const std::string& to) override {
        return Fails(Call::Rename, from + " -> " + to) ? -1 : FileOps::Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override {
        return Fails(Call::Link, from + " -> " + to) ? -1 : FileOps::Link(from, to);
    }
    int Unlink(const std::string& path) override { return Fails(Call::Unlink, path) ? -1 : FileOps::Unlink(path); }
    int MakeDirectory(const std::string& path, mode_t mode) override {
        return Fails(Call::MakeDirectory, path) ? -1 : FileOps::MakeDirectory(path, mode);
    }
    int Lock(int fd) override { return Fails(Call::Lock, PathOf(fd)) ? -1 : FileOps::Lock(fd); }

private:
    struct Rule {
        Fault fault;
        int seen;
    };
    std::string PathOf(int fd) const {
        auto it = paths_.find(fd);
        return it == paths_.end() ? std::string() : it->second;
    }
    bool Fails(Call call, const std::string& path) {
        log_.emplace_back(call, path);
        for (Rule& rule : faults_) {
            if (rule.fault.call != call) continue;
            if (rule.fault.wholePath ? path != rule.fault.pathContains
                                     : path.find(rule.fault.pathContains) == std::string::npos)
                continue;
            const int index = rule.seen++;
            if (index < rule.fault.passFirst) continue;
            if (rule.fault.times >= 0 && index >= rule.fault.passFirst + rule.fault.times) continue;
            errno = rule.fault.error;
            return true;
        }
        return false;
    }

    std::vector<Rule> faults_;
    std::map<int, std::string> paths_;
    std::vector<std::pair<Call, std::string>> log_;
};

} // namespace testsupport
