#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#include "app/ScreenshotCommand.h"
#include "engine/save/SaveStore.h"
#include "game/flow/GameData.h"
#include "support/HeadlessFixture.h"

namespace {
namespace fs = std::filesystem;
using Kestrun::Scripts::Systems::Gameplay::SaveKeys;

struct Outcome {
    int code;
    std::string out, err;
};

// A quick shot: the menu at once, on a small picture.
Outcome Screenshot(std::vector<std::string> extra) {
    std::vector<std::string> args = {"screenshot", "--seconds", "0",        "--width", "64",
                                     "--height",   "64",        "--screen", "menu"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto cl = kestrun_app::CommandLine::Parse(args);
    EXPECT_TRUE(cl.errors.empty()) << cl.errors.front();
    std::ostringstream out, err;
    const int code = kestrun_app::RunScreenshotCommand(cl, out, err);
    return {code, out.str(), err.str()};
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int SavedLevel(const std::string& dir) { return engine::SaveStore(dir).GetInt(SaveKeys::CurrentLevel, -1); }

void SaveLevel(const std::string& dir, int level) { kestrun_app::HeadlessGame game(dir, &level); }

// A shot of the player's own store shows the saved level and leaves it there; without a store it
// plays on a scratch one and the player's folder is not touched at all.
TEST(ScreenshotCommand, KeepsTheSavedLevel) {
    testsupport::TempDir data, shots;
    SaveLevel(data.Str(), 57);
    ASSERT_EQ(SavedLevel(data.Str()), 57);

    const Outcome mine = Screenshot({"--data-dir", data.Str(), "--out", shots.Str() + "/mine.png"});
    ASSERT_EQ(mine.code, 0) << mine.err;
    EXPECT_NE(mine.out.find("level 57"), std::string::npos) << mine.out;
    EXPECT_EQ(SavedLevel(data.Str()), 57);

    // The default folder holds the store: a shot without --data-dir must not read or write it.
    testsupport::TempDir home;
    const std::string store = home.Str() + "/kestrun";
    SaveLevel(store, 57);
    const std::string before = Contents(store + "/save.json");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", home.Str().c_str(), 1);
    const Outcome scratch = Screenshot({"--level", "3", "--out", shots.Str() + "/scratch.png"});
    previous ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(scratch.code, 0) << scratch.err;
    EXPECT_NE(scratch.out.find("level 3"), std::string::npos) << scratch.out;
    EXPECT_EQ(Contents(store + "/save.json"), before);
}

// A PNG that cannot be written whole is reported with its reason, never as "wrote", and the
// file that was there before is left as it was.
TEST(ScreenshotCommand, AFailedWriteIsReportedAndLeavesTheOldFile) {
    const Outcome full = Screenshot({"--out", "/dev/full"});
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(full.err, "kestrun: could not write /dev/full: No space left on device\n");

    testsupport::TempDir shots;
    const Outcome missing = Screenshot({"--out", shots.Str() + "/no/such/folder/shot.png"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

    const fs::path folder = shots.Path() / "a folder.png";
    fs::create_directory(folder);
    const Outcome onFolder = Screenshot({"--out", folder.string()});
    EXPECT_EQ(onFolder.code, 1);
    EXPECT_TRUE(fs::is_directory(folder));

    const fs::path good = shots.Path() / "shot.png";
    ASSERT_EQ(Screenshot({"--out", good.string()}).code, 0);
    const std::string png = Contents(good);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(std::distance(fs::directory_iterator(shots.Path()), fs::directory_iterator()), 2) << "no temporary left";
}
} // namespace
