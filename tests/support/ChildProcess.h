#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

/// The kestrun binary run as a child with its stdout and stderr on pipes, for tests of what a
/// user sees: exit status, messages, and what a signal or a kill leaves behind.
class ChildProcess {
public:
    /// Starts `args` (args[0] is the program); `env` entries are set ("" unsets).
    ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            for (const auto& [k, v] : env) v.empty() ? ::unsetenv(k.c_str()) : ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) { ::kill(pid_, signal); }

    /// Reads stdout until a whole line is there or `timeoutMs` passes; false at the end or timeout.
    bool ReadLine(std::string& line, int timeoutMs) {
        for (;;) {
            if (const auto nl = stdout_.find('\n'); nl != std::string::npos) {
                line = stdout_.substr(0, nl);
                stdout_.erase(0, nl + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            stdout_.append(buf, static_cast<std::size_t>(n));
        }
    }

    /// Waits for the end; the raw wait status.
    int Wait() {
        if (status_ >= 0) return status_;
        Drain();
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        return status_;
    }
    /// The exit code, or 128 + the signal that ended it.
    int ExitCode() {
        const int s = Wait();
        return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    }
    /// What is left of stdout (after the lines read) and all of stderr, once it has ended.
    const std::string& Out() {
        Wait();
        return stdout_;
    }
    const std::string& Err() {
        Wait();
        return stderr_;
    }

private:
    void Drain() {
        bool closed[2] = {false, false};
        const int fds[2] = {out_, err_};
        while (!closed[0] || !closed[1]) {
            pollfd p[2] = {{closed[0] ? -1 : fds[0], POLLIN, 0}, {closed[1] ? -1 : fds[1], POLLIN, 0}};
            if (::poll(p, 2, -1) <= 0) break;
            char buf[4096];
            for (int i = 0; i < 2; ++i) {
                if (closed[i] || !p[i].revents) continue;
                const ssize_t n = ::read(fds[i], buf, sizeof buf);
                if (n > 0)
                    (i == 0 ? stdout_ : stderr_).append(buf, static_cast<std::size_t>(n));
                else
                    closed[i] = true;
            }
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int status_ = -1;
    std::string stdout_, stderr_;
};

} // namespace testsupport
