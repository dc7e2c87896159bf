/*
 * Calls the road command directly with argument lists and checks its exit code, output and error
 * text. A good call prints one JSON line per level and nothing else; a bad one prints a single
 * usage line to the error stream and returns 2. The expected roads are written out in full, so a
 * change in the level settings or the generator shows up here, as does a change in the order of
 * the JSON keys.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/RoadCommand.h"
#include "engine/resources/Resources.h"

namespace {
using Args = std::vector<std::string>;

struct Outcome {
    int code;
    std::string out, err;
};
// The leading "road" may be given or left out; the tests use both forms.
Outcome RoadCommand(const Args& args) {
    std::ostringstream out, err;
    const int code = RunRoadCommand(args, out, err);
    return {code, out.str(), err.str()};
}

// A final newline adds no empty entry, and empty text gives no lines, so the size is the number of
// printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class RoadCommandVerb : public ::testing::Test {
protected:
    // Settings cached by an earlier test in the same process could otherwise shape the roads drawn
    // here.
    void SetUp() override { engine::Resources::ClearCache(); }
};

TEST_F(RoadCommandVerb, PrintsOneLevelAsOneJsonLine) {
    const Outcome run = RoadCommand({"road", "--level", "1"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "{\"level\":1,\"finishPoint\":120,\"tiles\":[{\"type\":\"Start\"},"
                       "{\"type\":\"Wall\",\"gates\":[\"+15\",\"x4\"]},{\"type\":\"Finish\",\"unitCount\":10}]}\n");
}

TEST_F(RoadCommandVerb, PrintsEnemyCrowdsWithTheirUnitCount) {
    const Outcome run = RoadCommand({"--level", "2"});
    EXPECT_EQ(run.code, 0);
    // The finish point grows with the tiles: 11 tiles here give 440 and 3 tiles on level 1 give
    // 120, 40 for each.
    EXPECT_EQ(run.out, "{\"level\":2,\"finishPoint\":440,\"tiles\":[{\"type\":\"Start\"},"
                       "{\"type\":\"Wall\",\"gates\":[\"x2\",\"x2\"]},{\"type\":\"Wall\",\"gates\":[\"x3\",\"+5\"]},"
                       "{\"type\":\"Wall\",\"gates\":[\"+5\",\"x3\"]},{\"type\":\"Wall\",\"gates\":[\"x2\",\"x2\"]},"
                       "{\"type\":\"Crowd\",\"unitCount\":38},{\"type\":\"Wall\",\"gates\":[\"x2\",\"x5\"]},"
                       "{\"type\":\"Crowd\",\"unitCount\":17},{\"type\":\"Wall\",\"gates\":[\"x2\",\"+10\"]},"
                       "{\"type\":\"Wall\",\"gates\":[\"x5\",\"x2\"]},{\"type\":\"Finish\",\"unitCount\":44}]}\n");
}

TEST_F(RoadCommandVerb, RangePrintsEveryLevelInOrderIncludingBothEnds) {
    const Outcome range = RoadCommand({"road", "--from", "-1", "--to", "2"});
    ASSERT_EQ(range.code, 0);
    const auto lines = Lines(range.out);
    // Levels -1, 0, 1 and 2, so index i holds level i - 1.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int level = i - 1;
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], Lines(RoadCommand({"--level", std::to_string(level)}).out).at(0));
        // The comma closes the number, so level 1 cannot be mistaken for 10 or 12.
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("{\"level\":" + std::to_string(level) + ",", 0), 0u);
    }
    // A negative level draws the road of its absolute value.
    EXPECT_EQ(lines[0].substr(lines[0].find(',')), lines[2].substr(lines[2].find(',')));
}

TEST_F(RoadCommandVerb, RangeEndingAtTheLargestLevelStops) {
    // The upper end is the largest int: a loop that steps past it before comparing would overflow
    // and might not end.
    const Outcome run = RoadCommand({"--from", "2147483646", "--to", "2147483647"});
    EXPECT_EQ(run.code, 0);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("{\"level\":2147483647,", 0), 0u);
    // The smallest int has no positive counterpart in an int, yet it must still print its one
    // line.
    EXPECT_EQ(Lines(RoadCommand({"--level", "-2147483648"}).out).size(), 1u);
}

TEST_F(RoadCommandVerb, BadArgumentsPrintUsageAndReturnTwo) {
    // Covers missing, repeated, mixed, reversed and unknown options, and values that are not whole
    // ints; 2147483648 is one more than the largest int.
    const Args cases[] = {
        {},
        {"road"},
        {"--level"},
        {"--level", "x"},
        {"--level", ""},
        {"--level", "1.5"},
        {"--level", "2147483648"},
        {"--level", "1", "--level", "2"},
        {"--level", "1", "--from", "1", "--to", "2"},
        {"--from", "1"},
        {"--from", "3", "--to", "1"},
        {"--bogus", "1"},
        {"--level", "1", "extra"},
    };
    for (const auto& args : cases) {
        const Outcome run = RoadCommand(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.code, 2) << joined;
        // No road may be printed before the arguments are found bad.
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_NE(run.err.find("usage: kestrun road"), std::string::npos) << joined;
        EXPECT_EQ(Lines(run.err).size(), 1u) << joined;
    }
}

} // namespace
