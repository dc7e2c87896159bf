/*
 * Runs the play and replay verbs inside the test process, with their output caught in strings, and
 * compares what they print. Journals come from three places: stored recordings with their expected
 * output beside them, a fresh recording made by play, and texts or objects built by hand for the
 * file format. Replay must be exact, so outputs are compared as whole text and numbers without
 * tolerance. Exit code 0 means played, 1 a journal that cannot be read or played, and 2 wrong
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Journal.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "support/EngineOnlyFixture.h"

namespace {
namespace fs = std::filesystem;
using kestrun_app::CommandLine;
using kestrun_app::Journal;

const fs::path kStored = fs::path(KESTRUN_ASSETS_DIR) / ".." / "tests" / "replays";

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened gives an empty string, so a missing .expected file shows up as a mismatch with the
// printed lines.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int code = 0;
    std::string out, err;
};

// Anything other than "replay" goes to the play command, so a mistyped verb in a test would run as
// play.
Outcome Verb(const std::vector<std::string>& args) {
    CommandLine cl = CommandLine::Parse(args);
    std::ostringstream out, err;
    Outcome r;
    r.code = cl.verb == "replay" ? kestrun_app::RunReplayCommand(cl, out, err)
                                 : kestrun_app::RunPlayCommand(cl, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The stored runs (a win, a loss, a restart inside the win window, a run along the edge) give the
// lines and final state they gave when recorded, in every build. A change that alters how a level
// plays fails here; scripts/record-replays.sh records them anew on purpose.
TEST(Replay, StoredJournalsGiveTheirRecordedLinesAndState) {
    int journals = 0;
    for (const auto& entry : fs::directory_iterator(kStored)) {
        if (entry.path().extension() != ".journal") continue;
        ++journals;
        SCOPED_TRACE(entry.path().filename().string());
        const Outcome r = Verb({"replay", entry.path().string(), "--headless"});
        EXPECT_EQ(r.code, 0) << r.err;
        fs::path expected = entry.path();
        expected.replace_extension(".expected");
        EXPECT_EQ(r.out, ReadAll(expected));
    }
    // An empty folder would pass the loop without checking anything; this makes lost journals
    // fail.
    EXPECT_GE(journals, 4);
}

// What play prints is what the replay of its journal prints, level by level, and the replay ends
// where the recording did.
TEST(Replay, AReplayPrintsWhatTheRecordedPlayPrinted) {
    testsupport::TempDir dir;
    const std::string journal = (dir.Path() / "run.journal").string();
    const Outcome play = Verb({"play", "--headless", "--level", "2", "--levels", "2", "--bot", "left", "--data-dir",
                               (dir.Path() / "save").string(), "--record", journal});
    ASSERT_EQ(play.code, 0) << play.err;
    const Outcome replay = Verb({"replay", journal});
    ASSERT_EQ(replay.code, 0) << replay.err;
    // Must stop the test on failure: if the replay printed less than the play, the substr below
    // would start past the end and throw.
    ASSERT_EQ(replay.out.substr(0, play.out.size()), play.out);
    const std::string last = replay.out.substr(play.out.size());
    EXPECT_NE(last.find("\"state\":"), std::string::npos) << last;
    // After the play's own lines the replay adds exactly one more, the final state.
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1);
    EXPECT_EQ(Verb({"replay", journal}).out, replay.out) << "and again";
}

TEST(Replay, JournalsWrittenReadBackTheSame) {
    Journal j;
    j.screen = {720, 1280};
    j.seed = 7;
    // One value of each stored type, so a type lost in the text shows as a difference. The double
    // needs its full width: near 1.7e9 neighbouring floats are 128 apart, and the 0.25 would
    // vanish. The last key checks that spaces do not cut a name short.
    j.saves = {{"crntlvl", std::int32_t{3}},
               {"CV_CA", 12.5f},
               {"CV_LTO", 1.7e9 + 0.25},
               {"CV_V", false},
               {"a key with spaces", true}};
    // Each entry holds from its frame until the next one: frame 4 still takes 1/60 from the entry
    // at 1, and frame 5 takes the new time.
    j.frameTimes = {{1, 1.0f / 60.0f}, {5, 0.0333333f}};
    using T = engine::InputEvent::Type;
    // One third has no exact decimal form, so the text must carry enough digits to give the same
    // float back. Two events share frame 2, and two share frame 6, to check that their order is
    // kept.
    j.events = {{2, {T::PointerDown, -1, {0.1f, 959.9f}}},
                {2, {T::PointerMove, 0, {1.0f / 3.0f, 2}}},
                {5, {T::PointerCancel, 0, {}}},
                {6, {T::KeyDown, 'r', {}}},
                {6, {T::KeyUp, 'r', {}}},
                {7, {T::Pause, 1, {}}},
                {8, {T::Focus, 0, {}}}};
    j.frames = 9;
    std::stringstream text;
    j.Write(text);
    Journal back;
    std::string error;
    ASSERT_TRUE(Journal::Read(text, back, error)) << error;
    EXPECT_EQ(back.screen, j.screen);
    EXPECT_EQ(back.seed, j.seed);
    EXPECT_EQ(back.saves, j.saves);
    // The loop below indexes both lists, so a shorter one must end the test here.
    ASSERT_EQ(back.events.size(), j.events.size());
    for (std::size_t i = 0; i < j.events.size(); ++i) {
        EXPECT_EQ(back.events[i].frame, j.events[i].frame);
        EXPECT_EQ(back.events[i].event, j.events[i].event) << i;
    }
    EXPECT_EQ(back.frames, 9);
    EXPECT_EQ(back.FrameSeconds(4), 1.0f / 60.0f);
    EXPECT_EQ(back.FrameSeconds(5), 0.0333333f);
}

// A journal that cannot be played is refused with one line that names the file and says why.
TEST(Replay, UnplayableJournalsAreRefusedWithOneLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"kestrun-journal 2\nend 5\n", "format 2"},
        {"", "empty"},
        {"hello\n", "not a kestrun journal"},
        {"kestrun-journal 1\nseed 20261223\n3 d 1 10 10\n", "no end line"},
        {"kestrun-journal 1\nseed 20261223\n3 d 1 10\nend 5\n", "line 3"},
        {"kestrun-journal 1\nseed 20261223\n3 z 1\nend 5\n", "line 3"},
        {"kestrun-journal 1\nseed 20261223\n5 k 1\n3 k 1\nend 5\n", "line 4: frames must not go back"},
        {"kestrun-journal 1\nseed 20261223\nsave i many crntlvl\nend 5\n", "line 3"},
        {"kestrun-journal 1\nseed 20261223\nend 5\n1 k 1\n", "after the end"},
        {"kestrun-journal 1\nseed 99\nend 5\n", "seed 99"},
    };
    testsupport::TempDir dir;
    const std::string file = (dir.Path() / "bad.journal").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the replay opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const Outcome r = Verb({"replay", file});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    const Outcome missing = Verb({"replay", (dir.Path() / "none.journal").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("could not read"), std::string::npos);
    // The file still holds the last refused journal, which would give 1; getting 2 shows that the
    // arguments are judged before the journal.
    for (const auto& args : std::vector<std::vector<std::string>>{{"replay"},
                                                                  {"replay", "a", "b"},
                                                                  {"replay", file, "--headless", "--window"},
                                                                  {"replay", file, "--at", "2"},
                                                                  {"replay", file, "--level", "2"}}) {
        CommandLine cl = CommandLine::Parse(args);
        std::ostringstream out, err;
        EXPECT_EQ(kestrun_app::RunReplayCommand(cl, out, err), 2) << args.back();
        EXPECT_NE(err.str().find("usage: kestrun replay"), std::string::npos) << err.str();
    }
}
} // namespace
