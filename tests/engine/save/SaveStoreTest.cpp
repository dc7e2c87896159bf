/*
 * Runs SaveStore against real temporary folders: values that must survive a reopen, the exact
 * bytes of the file, corrupt and unreadable files, failing writes, killed writers, deferred
 * syncing and the folder lock. LogCapture counts the reports, while FaultyFileOps counts file
 * calls and makes chosen ones fail. An open store holds a lock on its folder, so most tests close
 * one store, by a block or a temporary, before opening the next. SaveBatch works on the default
 * store, so its tests go through OpenDefault and CloseDefault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <pwd.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/save/Files.h"
#include "engine/save/SaveBatch.h"
#include "engine/save/SaveStore.h"
#include <nlohmann/json.hpp>

#include "support/AllocationCounter.h"
#include "support/EngineOnlyFixture.h"
#include "support/FaultyFileOps.h"

namespace {
namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SaveStore;
using testsupport::FaultyFileOps;
using testsupport::TempDir;
using Call = FaultyFileOps::Call;

// Opened as binary so that comparisons see the exact bytes. A file that cannot be opened reads as
// an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream is flushed and closed on return, so a store opened next
// sees the full text.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Lists the files a store has moved aside, by testing for the name prefix at position 0. Directory
// order is unspecified, so callers sort the result or expect a single entry.
std::vector<fs::path> SetAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.json.unreadable-", 0) == 0) out.push_back(e.path());
    return out;
}

TEST(SaveStore, TypedValuesSurviveAReopen) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        // The block closes this store, and with that releases the folder, before the second one
        // opens and reads everything back from disk.
        SaveStore s(dir.Str());
        s.SetBool("yes", true);
        s.SetBool("no", false);
        s.SetInt("min", std::numeric_limits<std::int32_t>::min());
        s.SetInt("max", std::numeric_limits<std::int32_t>::max());
        s.SetFloat("tenth", 0.1f);
        // The smallest positive float, a denormal, which is lost if the number is written with too
        // few digits or flushed to zero.
        s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s.SetFloat("negzero", -0.0f);
        s.SetDouble("pi", 3.141592653589793);
        s.SetDouble("huge", 1.0e300);
        s.SetInt("odd \"key\" \\ with\nnewline", 7);
        s.SetInt("", 8);
        s.SetInt("ключ", 9);
        // Values that plain JSON cannot hold must not spoil the rest of the store.
        s.SetFloat("nan", nan);
        s.SetFloat("inf", std::numeric_limits<float>::infinity());
        s.SetDouble("-inf", -std::numeric_limits<double>::infinity());
    }
    LogCapture capture;
    SaveStore s(dir.Str());
    EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0];
    // The default passed in is the opposite of the stored value, so a key that was lost cannot
    // pass by accident.
    EXPECT_EQ(s.GetBool("yes", false), true);
    EXPECT_EQ(s.GetBool("no", true), false);
    EXPECT_EQ(s.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.GetFloat("tenth", 0), 0.1f);
    EXPECT_EQ(s.GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
    // -0.0f == 0.0f is true, so only the sign bit shows that the minus sign survived.
    EXPECT_TRUE(std::signbit(s.GetFloat("negzero", 1)));
    EXPECT_EQ(s.GetDouble("pi", 0), 3.141592653589793);
    EXPECT_EQ(s.GetDouble("huge", 0), 1.0e300);
    EXPECT_EQ(s.GetInt("odd \"key\" \\ with\nnewline", 0), 7);
    EXPECT_EQ(s.GetInt("", 0), 8);
    EXPECT_EQ(s.GetInt("ключ", 0), 9);
    // NaN compares unequal to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0)));
    EXPECT_EQ(s.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetDouble("-inf", 0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.Size(), 15u);
}

// The file is what the document of its values dumped before the store wrote its text itself:
// the same bytes, so files written by older builds and by this one never differ.
TEST(SaveStore, TheFileIsTheDumpOfItsValuesDocument) {
    TempDir dir;
    // This store is still open when the file is read below: outside a batch, a Set has written the
    // file by the time it returns.
    SaveStore s(dir.Str());
    s.SetBool("yes", true);
    s.SetInt("min", std::numeric_limits<std::int32_t>::min());
    s.SetFloat("tenth", 0.1f);
    s.SetFloat("whole", 1570.0f);
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.SetDouble("-inf", -std::numeric_limits<double>::infinity());
    s.SetDouble("clock", 63933830506.77841);
    s.SetInt("odd \"key\" \\ with\nnewline\x01", 7);
    s.SetInt("ключ", 9);
    using nlohmann::json;
    // Each value is an object with one tag for its type: b, i, f or d. Floats are widened to
    // double first, so 0.1f is written as the double nearest to that float and not as 0.1, and
    // values that are not finite become text. The nested braces form objects because nlohmann
    // reads a list of pairs that start with a string that way.
    const json values = {{"yes", {{"b", true}}},
                         {"min", {{"i", std::numeric_limits<std::int32_t>::min()}}},
                         {"tenth", {{"f", static_cast<double>(0.1f)}}},
                         {"whole", {{"f", 1570.0}}},
                         {"nan", {{"f", "nan"}}},
                         {"-inf", {{"d", "-inf"}}},
                         {"clock", {{"d", 63933830506.77841}}},
                         {"odd \"key\" \\ with\nnewline\x01", {{"i", 7}}},
                         {"ключ", {{"i", 9}}}};
    // The library keeps object keys sorted, so the order of the Set calls does not matter. dump(1)
    // indents by one space, and the store ends the file with a newline.
    EXPECT_EQ(ReadFile(fs::path(dir.Str()) / SaveStore::FileName),
              json({{"format", "kestrun-save-1"}, {"values", values}}).dump(1) + "\n");
}

// A won level writes during a frame of play: its keys (some first set then, some deleted and set
// again) and the write itself must not touch the heap once the store is open.
TEST(SaveStore, WritesDuringPlayAllocateNothing) {
    // Without a working counter the test would pass with a count of 0 and prove nothing, so it is
    // skipped.
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    TempDir dir;
    SaveStore s(dir.Str());
    // The first write happens before counting starts, so that the measured part resembles a store
    // already in use.
    s.SetInt("crntlvl", 2);
    // Built before the counter starts, since a string too long for the short-string buffer
    // allocates by itself.
    const std::string longKey = "a key first set now, longer than a short string";
    testsupport::AllocationCounter counter;
    s.SetInt("pndngrwrd", 40);
    s.Delete("pndngrwrd");
    s.BeginBatch();
    s.SetInt("crntlvl", 3);
    s.SetInt("pndngrwrd", 55);
    s.SetBool(longKey, true);
    s.EndBatch();
    // Checked before the reads below, so that only the writes are measured.
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(s.GetInt("pndngrwrd", 0), 55);
    EXPECT_TRUE(s.Healthy());
}

TEST(SaveStore, MissingKeysReadAsTheCallersDefault) {
    TempDir dir;
    SaveStore s(dir.Str());
    EXPECT_EQ(s.GetInt("nothing", 42), 42);
    EXPECT_EQ(s.GetBool("nothing", true), true);
    // Asking for a key with a default does not add it to the store.
    EXPECT_FALSE(s.Has("nothing"));
    EXPECT_FALSE(fs::exists(s.FilePath())) << "reading never creates the file";
}

TEST(SaveStore, DeleteAndDeleteAllPersist) {
    TempDir dir;
    {
        SaveStore s(dir.Str());
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.Delete("a");
        // Deleting a key that is absent must do no harm to the others.
        s.Delete("never there");
        EXPECT_FALSE(s.Has("a"));
    }
    {
        SaveStore s(dir.Str());
        EXPECT_FALSE(s.Has("a"));
        EXPECT_EQ(s.GetInt("b", 0), 2);
        s.DeleteAll();
        EXPECT_EQ(s.Size(), 0u);
        // DeleteAll removes the file itself instead of writing an empty store.
        EXPECT_FALSE(fs::exists(s.FilePath()));
    }
    // Opened once more to show that nothing brings the old values back after DeleteAll, not even a
    // copy kept from an earlier write.
    SaveStore s(dir.Str());
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.GetInt("b", -1), -1);
}

// Values are not converted between types: the int 3 is not handed out as 3.0 or true. The three
// wrong reads of the same key share one report.
TEST(SaveStore, ReadingAsAnotherTypeGivesTheDefaultAndReportsOnce) {
    TempDir dir;
    SaveStore s(dir.Str());
    s.SetInt("level", 3);
    LogCapture capture;
    EXPECT_EQ(s.GetFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(s.GetBool("level", true), true);
    EXPECT_EQ(s.GetDouble("level", 2.0), 2.0);
    EXPECT_EQ(s.GetInt("level", 0), 3) << "the stored value is untouched";
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("\"level\""), std::string::npos);
}

TEST(SaveStore, AKeyThatIsNotUtf8IsRefusedAndTheStoreKeepsWorking) {
    TempDir dir;
    SaveStore s(dir.Str());
    LogCapture capture;
    // The bytes ff and fe never occur in valid UTF-8. The length is given explicitly: three
    // letters and two bytes.
    s.SetInt(std::string("bad\xff\xfe", 5), 1);
    EXPECT_EQ(capture.Messages().size(), 1u);
    s.SetInt("good", 2);
    // The first store is still open, so this one can only read the folder. That is enough to see
    // "good", and the message count below shows that opening it this way added no report.
    SaveStore reopened(dir.Str());
    EXPECT_EQ(reopened.GetInt("good", 0), 2);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

// A name for the test output and the text to plant as save.json. The content is a C string, so it
// cannot hold a zero byte.
struct CorruptCase {
    const char* name;
    const char* content;
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class SaveStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SaveStoreCorrupt, IsMovedAsideReportedOnceAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    const std::string content = GetParam().content;
    WriteFile(file, content);

    LogCapture capture;
    // Held by pointer so that it can be closed in the middle of the test, before the store that
    // reopens the folder.
    auto s = std::make_unique<SaveStore>(dir.Str());
    EXPECT_EQ(s->Size(), 0u);
    ASSERT_EQ(capture.Messages().size(), 1u);
    const std::vector<fs::path> aside = SetAside(dir.Path());
    // Must stop the test on failure, because aside[0] is used from here on.
    ASSERT_EQ(aside.size(), 1u);
    const std::string message = capture.Messages()[0];
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
    // The aside name carries the moment: save.json.unreadable-YYYYMMDD-HHMMSS
    const std::string stamp = aside[0].filename().string().substr(std::string("save.json.unreadable-").size());
    // Eight digits, a dash and six digits make 15 characters, with the dash at index 8.
    EXPECT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], '-') << stamp;

    // Once the bad file is out of the way the store is writable again, and this write creates a
    // new save.json.
    s->SetInt("fresh", 1);
    s.reset();
    EXPECT_EQ(ReadFile(aside[0]), content) << "the unreadable file is kept as it was";

    // Cleared so that the check below sees only what the reopen reports, which must be nothing.
    capture.Clear();
    SaveStore again(dir.Str());
    EXPECT_EQ(again.GetInt("fresh", 0), 1);
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(SetAside(dir.Path()).size(), 1u);
}

// Ranges from text that is not JSON to a well-formed store with one bad value; a single bad value
// is enough to have the whole file moved aside. In IntOutOfRange, 99999999999 is above the 32-bit
// maximum of 2147483647. Format and values are also tried with the wrong JSON types, where a
// lookup that assumes text or an object would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreCorrupt,
    ::testing::Values(CorruptCase{"Garbage", "\x01\x02 not json at all"}, CorruptCase{"Empty", ""},
                      CorruptCase{"Truncated", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":"},
                      CorruptCase{"Array", "[1,2,3]"},
                      CorruptCase{"OtherFormat", "{\"format\":\"something-else\",\"values\":{}}"},
                      CorruptCase{"UnknownTypeTag", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"s\":\"x\"}}}"},
                      CorruptCase{"WrongValueType", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":true}}}"},
                      CorruptCase{"IntOutOfRange",
                                  "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":99999999999}}}"},
                      // A format that is not text once threw on every start.
                      CorruptCase{"FormatNumber", "{\"format\":5,\"values\":{}}"},
                      CorruptCase{"FormatNull", "{\"format\":null,\"values\":{}}"},
                      CorruptCase{"FormatArray", "{\"format\":[\"kestrun-save-1\"],\"values\":{}}"},
                      CorruptCase{"ValuesArray", "{\"format\":\"kestrun-save-1\",\"values\":[]}"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The name stamp counts whole seconds, so two stores opened this close together usually get the
// same one. The second move must then choose another name and not replace the first file.
TEST(SaveStore, TwoCorruptionsInOneSecondKeepBothFiles) {
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    LogCapture capture;
    WriteFile(file, "first");
    { SaveStore s(dir.Str()); }
    WriteFile(file, "second");
    { SaveStore s(dir.Str()); }
    std::vector<std::string> contents;
    for (auto& p : SetAside(dir.Path())) contents.push_back(ReadFile(p));
    // The two names decide the directory order, if anything does, so the contents are sorted
    // before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(capture.Messages().size(), 2u);
}

// A writer process saves ever larger values under a few keys and tells the parent through a pipe
// after each save has returned. Killed at random moments, the store it leaves must always parse,
// and each key must hold the last value reported or the one written right after it.
TEST(SaveStore, SurvivesBeingKilledMidWrite) {
    TempDir dir;
    const char* keys[] = {"alpha", "beta", "gamma", "delta"};
    constexpr int kKeys = 4;
    std::int32_t known[kKeys] = {0, 0, 0, 0};
    // A fixed seed repeats the same delays in every run, although where each one lands in the
    // writer still depends on scheduling.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(200, 3000);
    int killedMidWrite = 0;

    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never returns into the test framework: it loops until it is killed or leaves
        // through _exit, which runs no destructors or exit handlers copied from the parent.
        if (pid == 0) {
            ::close(fds[0]);
            SaveStore s(dir.Str());
            std::int32_t next[kKeys];
            // Continues from what the previous, killed writer left, so the values keep rising
            // across the rounds.
            for (int k = 0; k < kKeys; ++k) next[k] = s.GetInt(keys[k], 0);
            for (;;) {
                for (int k = 0; k < kKeys; ++k) {
                    // Saved first and reported second. A kill between the two leaves the file one
                    // step ahead of the pipe, never behind it.
                    s.SetInt(keys[k], ++next[k]);
                    const std::int32_t report[2] = {k, next[k]};
                    // Eight bytes are below the size a pipe writes atomically, so the parent never
                    // finds half a report.
                    if (::write(fds[1], report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(3);
                }
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The writer has to die from the signal. An exit of its own would mean that its pipe write
        // failed, and the round would test nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
        std::int32_t report[2];
        // Reads the reports left in the pipe, the last one for a key winning. The loop ends at end
        // of file, which needs both write ends closed: the parent's by the close above, the
        // child's by its death.
        while (::read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report))
            known[report[0]] = report[1];
        ::close(fds[0]);

        LogCapture capture;
        SaveStore s(dir.Str());
        // A file damaged by the kill would be moved aside with a message, so silence means that
        // the store was parsed as it stood.
        ASSERT_TRUE(capture.Messages().empty()) << "round " << round << ": " << capture.Messages()[0];
        for (int k = 0; k < kKeys; ++k) {
            const std::int32_t v = s.GetInt(keys[k], 0);
            // If beta was last reported as 7 and the kill came while 8 was being saved, the store
            // holds 7 or 8. Anything lower is a lost save, anything higher was never written.
            ASSERT_TRUE(v == known[k] || v == known[k] + 1)
                << "round " << round << " key " << keys[k] << ": stored " << v << ", last reported " << known[k];
            if (v != known[k]) ++killedMidWrite;
            known[k] = v; // the next writer starts from what the store holds
        }
    }
    // Guards against an empty success: if no writer ever got as far as saving, all the values
    // would be 0 and the checks above would still pass.
    EXPECT_GT(known[0], 0) << "the writer never got to save anything";
    // Recorded and not asserted, since how often the kill falls into that gap is a matter of
    // timing.
    RecordProperty("killedBetweenRenameAndReport", killedMidWrite);
}

// Uses the engine's own test for temporary names, so it follows any change to the naming. The
// process id it also extracts is not needed here.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        pid_t pid = 0;
        if (engine::Files::IsTemporary(e.path().filename().string(), pid)) out.push_back(e.path().filename().string());
    }
    return out;
}

// One step of the write made to fail: which call, on which path, and with which errno.
struct WriteFaultCase {
    const char* name;
    Call call;
    const char* fragment; // "" for the data folder itself
    int error;
    // False when the failing step comes after the rename, because the new file has then already
    // taken the old one's place.
    bool oldFileKept;
    friend void PrintTo(const WriteFaultCase& c, std::ostream* os) { *os << c.name; }
};

class SaveStoreWriteFault : public ::testing::TestWithParam<WriteFaultCase> {};

// A write that fails is reported once with its reason, the old file stays whole, the values stay
// in memory, and the next write that succeeds puts all of them on disk.
TEST_P(SaveStoreWriteFault, IsReportedOnceAndTheNextGoodWriteCatchesUp) {
    const WriteFaultCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    { SaveStore(dir.Str()).SetInt("kept", 1); }
    // Taken before the faults are installed, as the state a failed write must leave behind.
    const std::string before = ReadFile(file);

    FaultyFileOps ops;
    if (*c.fragment)
        ops.Add({c.call, c.fragment, c.error});
    else
        ops.Add({c.call, dir.Str(), c.error, 0, -1, true});
    LogCapture capture;
    {
        SaveStore s(dir.Str());
        s.SetInt("a", 2);
        s.SetInt("b", 3);
        // The third write to fail in a row, and the second for this key, so the later value 4 is
        // the one that must reach the disk.
        s.SetInt("a", 4);
        EXPECT_EQ(s.GetInt("a", 0), 4) << "the game goes on with its values";
        EXPECT_TRUE(s.WriteFailed());
        EXPECT_FALSE(s.Healthy());
        ASSERT_EQ(capture.Messages().size(), 1u) << "one report, not one per write";
        const std::string message = capture.Messages()[0];
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        // The report carries the system's text for the errno, so a full disk can be told from a
        // refused permission.
        EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
        if (c.oldFileKept) {
            EXPECT_EQ(ReadFile(file), before) << "the old store is left whole";
        }
        EXPECT_TRUE(Temporaries(dir.Path()).empty()) << "no temporary left behind";

        // From here on file calls succeed again. The next change writes the whole store, which is
        // how the earlier a and b get to disk together with c.
        ops.Clear();
        s.SetInt("c", 5);
        EXPECT_TRUE(Temporaries(dir.Path()).empty()) << "nor after the write that catches up";
    }
    // Opened after the block has closed the first store, so these values come from the file and
    // not from memory.
    SaveStore reopened(dir.Str());
    EXPECT_EQ(reopened.GetInt("kept", 0), 1);
    EXPECT_EQ(reopened.GetInt("a", 0), 4);
    EXPECT_EQ(reopened.GetInt("b", 0), 3);
    EXPECT_EQ(reopened.GetInt("c", 0), 5);
}

// Opening, writing, syncing, closing and renaming the temporary all come before the new file takes
// over the name, so the old one stays. Syncing the folder comes after the rename, hence the single
// false.
INSTANTIATE_TEST_SUITE_P(Cases, SaveStoreWriteFault,
                         ::testing::Values(WriteFaultCase{"FullDisk", Call::Write, ".tmp-", ENOSPC, true},
                                           WriteFaultCase{"SyncFails", Call::Sync, ".tmp-", EIO, true},
                                           WriteFaultCase{"CloseFails", Call::Close, ".tmp-", EIO, true},
                                           WriteFaultCase{"RenameFails", Call::Rename, "save.json.tmp-", EIO, true},
                                           WriteFaultCase{"FolderUnwritable", Call::Open, ".tmp-", EACCES, true},
                                           WriteFaultCase{"FolderSyncFails", Call::Sync, "", EIO, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The function sets up the obstacle at the store's path, in the file system, through the file
// operations, or both.
struct CannotReadCase {
    const char* name;
    std::function<void(const fs::path& file, FaultyFileOps& ops)> plant;
    friend void PrintTo(const CannotReadCase& c, std::ostream* os) { *os << c.name; }
};

class SaveStoreCannotRead : public ::testing::TestWithParam<CannotReadCase> {};

// A store that cannot be opened or read is not a corrupt one: it is reported, left where it is,
// and never written over (progress must not silently restart at level 1).
TEST_P(SaveStoreCannotRead, IsReportedLeftInPlaceAndNeverWritten) {
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    // Must exist before the store is opened, since the refusal has to hit the opening read.
    FaultyFileOps ops;
    GetParam().plant(file, ops);
    struct stat before {};
    // lstat looks at the entry itself, so for the link case it is the link that must stay
    // unchanged and not its target.
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);

    LogCapture capture;
    SaveStore s(dir.Str());
    EXPECT_EQ(s.GetStatus(), SaveStore::Status::CannotRead);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("cannot be read"), std::string::npos) << capture.Messages()[0];
    // Both changes are kept off the disk, and neither adds a message to the one from opening.
    s.SetInt("level", 1);
    s.SetInt("level", 2);
    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_FALSE(s.Healthy());
    EXPECT_TRUE(SetAside(dir.Path()).empty()) << "not moved aside";
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    // A write that renames a temporary over the file would give a new inode. The modification time
    // below covers a write made in place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

// A perfectly good store, so only the planted fault stands between it and being loaded.
const char* kGoodStore = "{\"format\":\"kestrun-save-1\",\"values\":{\"crntlvl\":{\"i\":57}}}";

// The last three cases put something other than a regular file at the path. Opening a fifo for
// reading normally blocks until a writer appears, and /dev/zero never ends, so a store that simply
// read whatever is there would hang.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreCannotRead,
    ::testing::Values(
        // The suite may run as root, which reads a mode-000 file: the refusal comes from the seam.
        CannotReadCase{"PermissionDenied",
                       [](const fs::path& f, FaultyFileOps& ops) {
                           WriteFile(f, kGoodStore);
                           ops.Add({Call::Open, f.string(), EACCES, 0, -1, true});
                       }},
        CannotReadCase{"ReadError",
                       [](const fs::path& f, FaultyFileOps& ops) {
                           WriteFile(f, kGoodStore);
                           ops.Add({Call::Read, f.string(), EIO, 0, -1, true});
                       }},
        CannotReadCase{"Folder", [](const fs::path& f, FaultyFileOps&) { fs::create_directory(f); }},
        CannotReadCase{"Fifo", [](const fs::path& f, FaultyFileOps&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        CannotReadCase{"LinkToDevZero", [](const fs::path& f, FaultyFileOps&) { fs::create_symlink("/dev/zero", f); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Here the folder is the problem and not the file in it. The status is the same as for an
// unreadable file, but the message has to name the real cause.
TEST(SaveStore, ADataFolderThatIsAFileIsReportedAndNothingIsWritten) {
    TempDir dir;
    const fs::path notAFolder = dir.Path() / "data";
    WriteFile(notAFolder, "a file");
    LogCapture capture;
    SaveStore s(notAFolder.string());
    EXPECT_EQ(s.GetStatus(), SaveStore::Status::CannotRead);
    s.SetInt("level", 3);
    EXPECT_FALSE(s.Healthy());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("not a folder"), std::string::npos) << capture.Messages()[0];
    EXPECT_EQ(ReadFile(notAFolder), "a file");
}

TEST(SaveStore, AFileTooLargeToBeAStoreIsMovedAsideUnread) {
    TempDir dir;
    // One byte over the limit, the smallest size that must be refused.
    WriteFile(dir.Path() / "save.json", std::string(SaveStore::MaxFileBytes + 1, ' '));
    LogCapture capture;
    SaveStore s(dir.Str());
    // Ready and not CannotRead: with the file moved aside, nothing prevents writing a new one.
    EXPECT_EQ(s.GetStatus(), SaveStore::Status::Ready);
    EXPECT_EQ(SetAside(dir.Path()).size(), 1u);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

// An unreadable store falls back to the copy kept before its last write, and says so.
TEST(SaveStore, AnUnreadableStoreFallsBackToThePreviousCopy) {
    TempDir dir;
    {
        SaveStore s(dir.Str());
        s.SetInt("crntlvl", 56);
        // This second write first keeps the file that holds 56 as save.json.previous, then puts 57
        // in its place.
        s.SetInt("crntlvl", 57);
    }
    // The temporary store lives until the end of the statement, so the folder is free again for
    // what follows.
    EXPECT_EQ(SaveStore(dir.Str()).GetInt("crntlvl", 0), 57);
    WriteFile(dir.Path() / "save.json", "{\"format\":5}");

    LogCapture capture;
    {
        SaveStore s(dir.Str());
        EXPECT_EQ(s.GetInt("crntlvl", 0), 56) << "the copy before the last write";
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_NE(capture.Messages()[0].find("previous copy"), std::string::npos) << capture.Messages()[0];
        ASSERT_EQ(SetAside(dir.Path()).size(), 1u);
        // After falling back the store must be writable, and the new value must win over both
        // older ones.
        s.SetInt("crntlvl", 58);
    }
    EXPECT_EQ(SaveStore(dir.Str()).GetInt("crntlvl", 0), 58);

    // Both unreadable: defaults, and the message does not claim a copy.
    WriteFile(dir.Path() / "save.json", "x");
    // Planted after the store above has closed, so both the file and its copy are bad when the
    // next one opens.
    WriteFile(dir.Path() / "save.json.previous", "y");
    capture.Clear();
    SaveStore s(dir.Str());
    EXPECT_EQ(s.GetInt("crntlvl", 0), 0);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("started from defaults"), std::string::npos) << capture.Messages()[0];
}

TEST(SaveStore, OnlyTheNewestUnreadableCopiesAreKept) {
    TempDir dir;
    // Five older copies, with names ending in 0 to 4. The broken file below adds a sixth, more
    // than a store keeps.
    for (int i = 0; i < 5; ++i)
        WriteFile(dir.Path() / ("save.json.unreadable-20200101-00000" + std::to_string(i)), "old");
    WriteFile(dir.Path() / "save.json", "broken now");
    { SaveStore s(dir.Str()); }
    std::vector<std::string> names;
    for (auto& p : SetAside(dir.Path())) names.push_back(p.filename().string());
    // The stamps sort by name in order of age, and the one made now comes after those of 2020.
    // Copies 3 and 4 and the new one remain; the indexes below rely on three being kept.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), static_cast<std::size_t>(SaveStore::KeptUnreadableCopies));
    EXPECT_EQ(names[0], "save.json.unreadable-20200101-000003");
    EXPECT_EQ(names[1], "save.json.unreadable-20200101-000004");
    EXPECT_EQ(ReadFile(dir.Path() / names[2]), "broken now");
}

// Gives the id of a process that has ended. The wait matters: until it is reaped, a finished child
// still exists as a zombie and would count as alive.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(SaveStore, OpeningRemovesTemporariesOfProcessesThatAreGone) {
    TempDir dir;
    // A temporary's name ends in the writer's process id and a number, which is how a later start
    // can tell whether its owner is still running.
    const std::string dead = "save.json.tmp-" + std::to_string(DeadPid()) + "-0";
    const std::string deadPrevious = "save.json.previous.tmp-" + std::to_string(DeadPid()) + "-3";
    const std::string alive = "save.json.tmp-1-0"; // init never goes away
    // Contains the same marker but no process id, so cleaning up must leave it alone.
    const std::string notOurs = "notes.tmp-draft";
    for (const auto& n : {dead, deadPrevious, alive, notOurs}) WriteFile(dir.Path() / n, "x");
    SaveStore s(dir.Str());
    EXPECT_FALSE(fs::exists(dir.Path() / dead));
    EXPECT_FALSE(fs::exists(dir.Path() / deadPrevious));
    EXPECT_TRUE(fs::exists(dir.Path() / alive));
    EXPECT_TRUE(fs::exists(dir.Path() / notOurs));
}

// The temporary is created exclusively and never through a link: one planted at its very name,
// the moment before it is opened, is not followed.
TEST(SaveStore, APlantedLinkAtTheTemporaryNameIsNotFollowed) {
    TempDir dir, elsewhere;
    const fs::path victim = elsewhere.Path() / "victim";
    WriteFile(victim, "precious");
    FaultyFileOps ops;
    int planted = 0;
    // Called just before each open, which lets the test act in the gap between choosing a name and
    // creating the file.
    ops.beforeOpen = [&](const std::string& path, int flags) {
        // Reacts only to opens that create a temporary. The counter rises with each of them, but
        // the link is planted on the first alone, so a total of 2 means one refusal and one retry.
        if ((flags & O_CREAT) && path.find(".tmp-") != std::string::npos && planted++ == 0)
            fs::create_symlink(victim, path);
    };
    {
        SaveStore s(dir.Str());
        s.SetInt("level", 9);
        EXPECT_TRUE(s.Healthy());
    }
    EXPECT_EQ(planted, 2) << "the planted name was refused and a fresh one taken";
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_EQ(SaveStore(dir.Str()).GetInt("level", 0), 9);
}

TEST(SaveStore, NewFoldersAreTheUsersAloneAndFilesTooOnly) {
    TempDir dir;
    const fs::path data = dir.Path() / "new" / "kestrun";
    {
        // No faults are added; here it only counts the sync calls.
        FaultyFileOps ops;
        SaveStore s(data.string());
        s.SetInt("a", 1);
        // Each new folder's entry is synced in its parent by the time the first write into it returns.
        EXPECT_EQ(ops.CountExact(Call::Sync, dir.Str()), 1);
        EXPECT_EQ(ops.CountExact(Call::Sync, (dir.Path() / "new").string()), 1);
        s.SetInt("a", 2); // a previous copy now exists too
    }
    // Keeps just the permission bits, so the results can be compared with plain octal modes.
    auto mode = [](const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(dir.Path() / "new"), 0700u);
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(data / "save.json"), 0600u);
    EXPECT_EQ(mode(data / "save.json.previous"), 0600u);
    EXPECT_EQ(mode(data / SaveStore::LockFileName), 0600u);
}

// Without HOME or XDG_DATA_HOME the folder is still the user's own, never a shared one.
TEST(SaveStore, TheDefaultFolderIsPerUserWithoutHomeOrXdg) {
    // Remembers a variable and puts it back when the test ends, so later tests see the original
    // environment. The optional keeps an unset variable apart from one set to an empty text.
    struct Env {
        const char* name;
        std::optional<std::string> value;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~Env() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
    } home("HOME"), xdg("XDG_DATA_HOME");
    ::unsetenv("HOME");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    const std::string folder = SaveStore::DefaultDirectory();
    // A fixed name directly in the temporary folder would be the same for all users of the
    // machine.
    EXPECT_NE(folder, (fs::temp_directory_path() / "kestrun").string());
    EXPECT_EQ(folder.find("relative"), std::string::npos);
    // The home folder from the password database comes first. Where there is none, the user id
    // must appear in the path to keep users apart.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        EXPECT_EQ(folder, (fs::path(pw->pw_dir) / ".local/share/kestrun").string());
    else
        EXPECT_NE(folder.find(std::to_string(::getuid())), std::string::npos) << folder;
}

TEST(SaveStore, ABatchWritesOnceAndAnUnchangedValueNotAtAll) {
    TempDir dir;
    SaveStore::OpenDefault(dir.Str());
    FaultyFileOps ops;
    {
        // The batch ends with this block, and its end triggers the one write for both keys.
        engine::SaveBatch batch;
        SaveStore::Default().SetInt("crntlvl", 2);
        SaveStore::Default().SetInt("pndngrwrd", 40);
        EXPECT_EQ(ops.Count(Call::Open, ".tmp-"), 0) << "nothing before the batch ends";
    }
    EXPECT_EQ(ops.Count(Call::Open, ".tmp-"), 1);
    // Same value as stored, so the count of temporaries opened must stay at 1.
    SaveStore::Default().SetInt("crntlvl", 2);
    EXPECT_EQ(ops.Count(Call::Open, ".tmp-"), 1) << "the file already holds it";
    // Releases the folder, so that the store below reads what is really on disk.
    SaveStore::CloseDefault();
    SaveStore s(dir.Str());
    EXPECT_EQ(s.GetInt("crntlvl", 0), 2);
    EXPECT_EQ(s.GetInt("pndngrwrd", 0), 40);
}

// The defaults a first start writes need not hold up its first frame: a deferred batch, and the
// folders made for it, are synced by Sync, the next write or closing the store, and not before.
TEST(SaveStore, ADeferredWriteIsSyncedBySyncTheNextWriteOrClosing) {
    enum class Then { Sync, NextWrite, Close };
    for (const Then then : {Then::Sync, Then::NextWrite, Then::Close}) {
        // Adds the case number, 0 to 2, to any failure message, since all three share the checks
        // below.
        SCOPED_TRACE(static_cast<int>(then));
        TempDir dir;
        // Two levels of folders that do not exist yet, so that their own entries also wait to be
        // synced.
        const fs::path data = dir.Path() / "new" / "kestrun";
        FaultyFileOps ops;
        SaveStore::OpenDefault(data.string());
        {
            engine::SaveBatch batch(SaveStore::Durability::Deferred);
            SaveStore::Default().SetInt("crntlvl", 1);
            SaveStore::Default().SetBool("CV_M", false);
        }
        // Counted over all paths, so it covers the folders as well as the file.
        EXPECT_EQ(ops.Count(Call::Sync), 0) << "nothing synced yet";
        EXPECT_NE(ReadFile(data / "save.json").find("crntlvl"), std::string::npos) << "but written";

        if (then == Then::Sync) SaveStore::Default().Sync();
        if (then == Then::NextWrite) SaveStore::Default().SetInt("coins", 5);
        if (then == Then::Close) SaveStore::CloseDefault();
        // A next write puts a new file in place of the deferred one, so it is the temporary that
        // gets synced. The other two ways sync the existing save.json under its own name.
        if (then == Then::NextWrite)
            EXPECT_EQ(ops.Count(Call::Sync, "save.json.tmp-"), 1) << "the new file, which replaces the deferred one";
        else
            EXPECT_EQ(ops.CountExact(Call::Sync, (data / "save.json").string()), 1);
        EXPECT_EQ(ops.CountExact(Call::Sync, data.string()), 1) << "the file's entry";
        EXPECT_EQ(ops.CountExact(Call::Sync, (dir.Path() / "new").string()), 1) << "the new folders' entries";
        EXPECT_EQ(ops.CountExact(Call::Sync, dir.Str()), 1);

        // Taken to show that nothing remains pending: neither another Sync nor closing may add a
        // call.
        const int syncs = ops.Count(Call::Sync);
        if (then != Then::Close) SaveStore::Default().Sync();
        EXPECT_EQ(ops.Count(Call::Sync), syncs) << "synced once";
        // In the Close case the store is closed already, so this is a second close and must do
        // nothing.
        SaveStore::CloseDefault();
        EXPECT_EQ(ops.Count(Call::Sync), syncs) << "nor again on closing";
        SaveStore reopened(data.string());
        EXPECT_EQ(reopened.GetInt("crntlvl", 0), 1);
        EXPECT_TRUE(reopened.Has("CV_M"));
    }
}

// A write is deferred only when every batch open asked for that: a reward paid inside deferred
// work is on disk when its write returns.
TEST(SaveStore, ABatchIsDeferredOnlyWhenEveryOpenBatchAsksForIt) {
    using Durability = SaveStore::Durability;
    // The durability asked for by two nested batches and whether their write must be synced at
    // once.
    struct Case {
        Durability outer, inner;
        bool synced;
    };
    for (const Case c :
         {Case{Durability::Deferred, Durability::Deferred, false}, Case{Durability::Deferred, Durability::Now, true},
          Case{Durability::Now, Durability::Deferred, true}}) {
        TempDir dir;
        SaveStore::OpenDefault(dir.Str());
        FaultyFileOps ops;
        {
            engine::SaveBatch outer(c.outer);
            engine::SaveBatch inner(c.inner);
            SaveStore::Default().SetInt("pndngrwrd", 40);
        }
        // A durable write syncs the temporary file and, after the rename, the folder that holds
        // it. A deferred one does neither.
        EXPECT_EQ(ops.Count(Call::Sync, ".tmp-"), c.synced ? 1 : 0);
        EXPECT_EQ(ops.CountExact(Call::Sync, dir.Str()), c.synced ? 1 : 0);
        SaveStore::CloseDefault();
    }
}

// A sync that fails is a write that failed: reported once, and the next change writes everything
// again, durably.
TEST(SaveStore, ASyncThatFailsIsReportedAndTheNextWriteCatchesUp) {
    TempDir dir;
    SaveStore::OpenDefault(dir.Str());
    {
        engine::SaveBatch batch(SaveStore::Durability::Deferred);
        SaveStore::Default().SetInt("crntlvl", 1);
    }
    // Installed after the deferred write, so the file is already written and just its later sync
    // can fail.
    FaultyFileOps ops;
    ops.Add({Call::Sync, "save.json", EIO});
    LogCapture capture;
    SaveStore::Default().Sync();
    // A repeated attempt must not produce a second message.
    SaveStore::Default().Sync();
    EXPECT_TRUE(SaveStore::Default().WriteFailed());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find(std::strerror(EIO)), std::string::npos) << capture.Messages()[0];
    ops.Clear();
    // An unchanged value is normally not written at all. After a failure the store no longer takes
    // the file for good, so even this call has to write.
    SaveStore::Default().SetInt("crntlvl", 1); // the same value, written again
    EXPECT_EQ(ops.Count(Call::Sync, ".tmp-"), 1);
    SaveStore::CloseDefault();
    EXPECT_EQ(SaveStore(dir.Str()).GetInt("crntlvl", 0), 1);
}

// One process at a time: a second store on the folder reads it but writes nothing, and the lock
// dies with its process, so a killed game leaves no stale lock behind.
TEST(SaveStore, TheFolderLockKeepsOutASecondWriterAndDiesWithItsProcess) {
    TempDir dir;
    {
        SaveStore first(dir.Str());
        first.SetInt("coins", 10);
        // In the same process as the first, so the lock must also hold between two stores of one
        // process. A POSIX record lock taken with fcntl would not, as it belongs to the process as
        // a whole.
        SaveStore second(dir.Str());
        EXPECT_EQ(second.GetStatus(), SaveStore::Status::InUse);
        EXPECT_EQ(second.GetInt("coins", 0), 10) << "what the other holds is still read";
        second.SetInt("coins", 99);
        // The refused change leaves the store unhealthy, so a caller can tell that its values are
        // not being saved.
        EXPECT_FALSE(second.Healthy());
    }
    EXPECT_EQ(SaveStore(dir.Str()).GetInt("coins", 0), 10);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SaveStore held(dir.Str());
        // The child reports whether it really got the lock, because the parent's check below would
        // mean nothing otherwise.
        const char ready = held.GetStatus() == SaveStore::Status::Ready ? 'r' : 'x';
        if (::write(fds[1], &ready, 1) != 1) ::_exit(3);
        // Keeps the store open, and so the lock held, until the signal ends the process without
        // running any cleanup.
        for (;;) ::pause();
    }
    char ready = 0;
    // Blocks until the child has opened its store, so the check below cannot run too early.
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
    EXPECT_EQ(SaveStore(dir.Str()).GetStatus(), SaveStore::Status::InUse);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // The child has been killed and waited for by now, so the system has released its lock even
    // though its store was never closed.
    EXPECT_EQ(SaveStore(dir.Str()).GetStatus(), SaveStore::Status::Ready);
}

} // namespace
