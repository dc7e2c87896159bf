#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/AtomicFile.h"
#include "support/EngineOnlyFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::AtomicFile;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNothingElse) {
    testsupport::TempDir dir;
    const fs::path file = dir.Path() / "out.bin";
    ASSERT_TRUE(AtomicFile::Write(file.string(), "first"));
    ASSERT_TRUE(AtomicFile::Write(file.string(), std::string(100000, 'x')));
    EXPECT_EQ(Contents(file), std::string(100000, 'x'));
    EXPECT_EQ(Entries(dir.Path()), 1u);
}

// The disk runs out in the middle of the file (a file size limit stands in for a full disk):
// the write fails, the old file is whole, and no temporary is left behind.
TEST(AtomicFile, AWriteCutShortKeepsTheOldFile) {
    testsupport::TempDir dir;
    const fs::path file = dir.Path() / "shot.png";
    ASSERT_TRUE(AtomicFile::Write(file.string(), "old picture"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = AtomicFile::Write(file.string(), std::string(1 << 20, 'n'), &error);
        ::_exit(ok ? 0 : error.find("File too large") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write must fail, saying why";
    EXPECT_EQ(Contents(file), "old picture");
    EXPECT_EQ(Entries(dir.Path()), 1u);
}

TEST(AtomicFile, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
    std::string error;
    EXPECT_FALSE(AtomicFile::Write("/dev/full", "data", &error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
    EXPECT_TRUE(AtomicFile::Write("/dev/null", "data"));
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never replaced";
}

// A link planted at the target is replaced, never written through.
TEST(AtomicFile, APlantedLinkIsNotFollowed) {
    testsupport::TempDir dir;
    const fs::path victim = dir.Path() / "victim";
    std::ofstream(victim) << "precious";
    const fs::path file = dir.Path() / "out.png";
    fs::create_symlink(victim, file);
    ASSERT_TRUE(AtomicFile::Write(file.string(), "picture"));
    EXPECT_EQ(Contents(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(Contents(file), "picture");
}
} // namespace
