/*
 * Runs the built program as a child process and judges it by what a shell would see: exit code and
 * stderr. A helper forks, points stdout at a path chosen by the test and stderr at a scratch file,
 * and reads that file back once the child has ended. The tests expect 0 for success, 1 for a
 * command that could not do its work and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/HeadlessFixture.h"

namespace {
struct Exit {
    int code = -1;
    std::string err;
    int Lines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
};

// Runs the kestrun program with stdout sent to `stdoutPath`, without a display.
Exit Kestrun(const std::vector<std::string>& args, const std::string& stdoutPath) {
    // Holds the stderr file and serves as the child's data folder, so it must live until stderr
    // has been read back.
    testsupport::TempDir scratch;
    const std::string errPath = scratch.Str() + "/stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // No O_CREAT: the path must already exist, as the device files used here do.
        const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // _exit leaves without running exit handlers or flushing buffers copied from the parent.
        // 127 is the shell's code for a command that was not found and matches none of the codes
        // expected below.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("XDG_DATA_HOME", scratch.Str().c_str(), 1); // never the machine's own store
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KESTRUN_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KESTRUN_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Exit exit;
    // A child killed by a signal is reported the shell's way: SIGSEGV (11) gives 139, which cannot
    // pass for an exit code of 1 or 2.
    exit.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    exit.err = text.str();
    return exit;
}

// Output that cannot be written is a failure of the command, said once, never an exit 0.
TEST(Main, OutputThatCannotBeWrittenFailsTheCommand) {
    const std::vector<std::vector<std::string>> cases = {
        {"road", "--level", "1"},
        {"road", "--from", "1", "--to", "3000"},
        {"play", "--headless", "--level", "1"},
        {"--help"},
    };
    for (const auto& args : cases) {
        // /dev/full can be opened but fails writes with ENOSPC, which is the reason the message
        // has to give.
        const Exit run = Kestrun(args, "/dev/full");
        EXPECT_EQ(run.code, 1) << args[0] << ": " << run.err;
        EXPECT_EQ(run.Lines(), 1) << run.err;
        EXPECT_NE(run.err.find("could not write the output: No space left on device"), std::string::npos) << run.err;
    }
    // The same commands into a file that takes them succeed, so the failure above is the output's.
    EXPECT_EQ(Kestrun({"road", "--level", "1"}, "/dev/null").code, 0);
}

TEST(Main, WindowOnlyOptionsWithoutADisplaySayADisplayIsNeeded) {
    for (const std::string option : {"--gles", "--first-frame"}) {
        const Exit run = Kestrun({option}, "/dev/null");
        EXPECT_EQ(run.code, 1) << option << ": " << run.err;
        EXPECT_EQ(run.err, "kestrun: " + option +
                               " needs a display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    }
}

TEST(Main, BadArgumentsExitTwoWithOneLine) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"road", "--level", "+5"},
                                               {"play", "--headless", "--level", "1", "--level", "2"},
                                               {"screenshot", "--out", "x.png", "--screen", "credits"},
                                               {"screenshot", "--out", "x.png", "--size", "4"}}) {
        const Exit run = Kestrun(args, "/dev/null");
        EXPECT_EQ(run.code, 2) << args[0] << ": " << run.err;
        EXPECT_EQ(run.Lines(), 1) << run.err;
    }
}
} // namespace
