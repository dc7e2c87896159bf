/*
 * Hands argument lists to the command-line parser and, for play, screenshot and road, on to the
 * command itself, all inside the test process. The parser collects mistakes in an errors list, so
 * an empty list is how the tests recognise an accepted call before reading values through the
 * typed getters. Commands write to string streams, which lets exit code, stdout and stderr be
 * checked side by side. One test walks the parser's own verb table, so a new verb or option is
 * covered without editing it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayCommand.h"
#include "app/RoadCommand.h"
#include "app/ScreenshotCommand.h"

namespace {
using kestrun_app::CommandLine;
using Args = std::vector<std::string>;

// Puts each argument in brackets so that stray spaces and empty strings show in a failure message:
// "--level" and " 5" give [--level][ 5].
std::string Joined(const Args& args) {
    std::string text;
    for (const auto& a : args) text += "[" + a + "]";
    return text;
}

// Bad arguments: exit code 2 and one line on stderr that says what was wrong and how to call.
TEST(CommandLine, BadArgumentsGiveOneUsageLineAndCodeTwo) {
    const std::vector<Args> cases = {
        {"play"},
        {"play", "--headless", "--level", "abc"},
        {"play", "--headless", "--level", "99999999999"},
        {"play", "--headless", "--levels", "0"},
        {"play", "--headless", "--bot", "sideways"},
        {"play", "--headless", "--speed", "2"},
        {"play", "--headless", "--level"},
        {"screenshot"},
        {"screenshot", "--out", "x.png", "--width", "5"},
        {"screenshot", "--out", "x.png", "--seconds", "nope"},
    };
    for (const auto& args : cases) {
        CommandLine cl = CommandLine::Parse(args);
        std::ostringstream out, err;
        // Starts at 2 and is overwritten when the parser found nothing wrong and a command ran.
        // With parse errors no command runs, and the test writes the single line itself so that
        // both routes meet the same checks.
        int code = 2;
        if (cl.errors.empty())
            code = cl.verb == "play" ? kestrun_app::RunPlayCommand(cl, out, err)
                                     : kestrun_app::RunScreenshotCommand(cl, out, err);
        else
            err << "parse error\n";
        EXPECT_EQ(code, 2) << Joined(args);
        EXPECT_TRUE(out.str().empty()) << Joined(args);
        const std::string text = err.str();
        EXPECT_FALSE(text.empty()) << Joined(args);
        // Line ends are counted: a message without its newline gives 0 and fails, as does one
        // spread over two lines, which gives 2.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << Joined(args) << ": " << text;
    }
}

TEST(CommandLine, VerbsAndOptionsAreParsed) {
    // -7 starts with a dash like an option, yet directly after --level it has to be taken as that
    // option's value.
    CommandLine cl = CommandLine::Parse({"play", "--headless", "--level", "-7", "--bot", "left"});
    EXPECT_EQ(cl.verb, "play");
    EXPECT_TRUE(cl.Has("--headless"));
    EXPECT_EQ(cl.Int("--level"), -7) << "negative levels are valid seeds";
    EXPECT_EQ(cl.Get("--bot"), "left");
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_FALSE(CommandLine::Parse({"fly"}).errors.empty());
}

// One rule for whole numbers in every verb: decimal digits with an optional leading '-',
// nothing else (no spaces on either side, no '+', no fraction or exponent, 32 bits).
TEST(CommandLine, WholeNumbersFollowOneRuleInEveryVerb) {
    struct Case {
        std::string text;
        bool accepted;
        int value;
    };
    // The accepted limits are the ends of the 32-bit range, and the refused ones lie one step
    // beyond. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a
    // 32-bit int before the minus applies.
    const Case cases[] = {
        {"5", true, 5},
        {"-5", true, -5},
        {"0", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"+5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"--5", false, 0},
        {"5.0", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"5\n", false, 0},
    };
    // Each prefix stops right after --level, so the text pushed on the end becomes that option's
    // value, even when it is empty.
    const std::vector<Args> prefixes = {
        {"play", "--headless", "--level"}, {"road", "--level"}, {"screenshot", "--out", "x.png", "--level"}};
    for (const auto& c : cases) {
        for (const auto& prefix : prefixes) {
            Args args = prefix;
            args.push_back(c.text);
            CommandLine cl = CommandLine::Parse(args);
            EXPECT_EQ(cl.errors.empty(), c.accepted) << Joined(args);
            if (c.accepted) {
                EXPECT_EQ(cl.Int("--level"), c.value) << Joined(args);
            }
        }
    }
}

TEST(CommandLine, NumbersAllowAFractionButNothingLoose) {
    // Digits are needed on both sides of the point: 0.25 passes, while "2." and ".5" are refused.
    // So are nan, inf and exponents, which strtod would take.
    const std::pair<std::string, bool> cases[] = {
        {"3", true},   {"2.5", true}, {"-0.5", true}, {"0.25", true}, {"2.", false},  {".5", false},  {"1e2", false},
        {"+1", false}, {" 1", false}, {"1 ", false},  {"nan", false}, {"inf", false}, {"1,5", false}, {"", false},
    };
    for (const auto& [text, accepted] : cases) {
        CommandLine cl = CommandLine::Parse({"screenshot", "--out", "x.png", "--seconds", text});
        EXPECT_EQ(cl.errors.empty(), accepted) << "[" << text << "]";
    }
    // 2.5 is exact in binary floating point, so comparing doubles with EXPECT_EQ works here.
    EXPECT_EQ(CommandLine::Parse({"screenshot", "--seconds", "2.5"}).Number("--seconds"), 2.5);
}

// Every mistake is refused with a message naming it, for every verb alike.
TEST(CommandLine, RefusesRepeatsStrangersAndMissingValues) {
    struct Case {
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {{"play", "--headless", "--level", "5", "--level", "6"}, "--level is given more than once"},
        {{"play", "--headless", "--headless"}, "--headless is given more than once"},
        {{"road", "--from", "1", "--to", "2", "--to", "3"}, "--to is given more than once"},
        {{"screenshot", "--out", "a.png", "--out", "b.png"}, "--out is given more than once"},
        {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir is given more than once"},
        {{"screenshot", "--out", "a.png", "--frobnicate", "3"}, "screenshot does not take --frobnicate"},
        {{"road", "--level", "1", "--headless"}, "road does not take --headless"},
        {{"play", "--headless", "--out", "x.png"}, "play does not take --out"},
        {{"--level", "3"}, "the window does not take --level"},
        {{"screenshot", "--out", "a.png", "--screen", "credits"}, "--screen must be menu, gameplay, win or lose"},
        {{"screenshot", "--out", "a.png", "--bot", "fast"}, "--bot must be best, left, right or idle"},
        {{"screenshot", "--out"}, "--out needs a value"},
        {{"play", "--headless", "--data-dir", "--debug"}, "--data-dir needs a value"},
        {{"play", "--headless", "5"}, "unexpected argument \"5\""},
        {{"fly"}, "unknown verb \"fly\""},
    };
    for (const auto& c : cases) {
        CommandLine cl = CommandLine::Parse(c.args);
        ASSERT_FALSE(cl.errors.empty()) << Joined(c.args);
        // rfind from position 0 can match at the start alone, so this is a starts-with check. The
        // message must open the first error, but more text may follow it.
        EXPECT_EQ(cl.errors.front().rfind(c.message, 0), 0u) << Joined(c.args) << ": " << cl.errors.front();
    }
}

// A verb's table row is all the parser knows: every option a verb lists is taken once, with a value
// of its kind, and the verbs' usage lines list them.
TEST(CommandLine, EveryVerbTakesEachOptionOfItsRow) {
    for (const auto& verb : CommandLine::Verbs()) {
        Args args;
        // The row with an empty name is the call without a verb, which opens the window; pushing
        // its name would pass an empty argument instead.
        if (!verb.name.empty()) args.push_back(verb.name);
        for (const auto& option : verb.options) {
            args.push_back(option.name);
            // Each kind gets a value its own rule accepts. A switch takes none, so the next option
            // name follows it directly. A choice needs at least one entry for back() to be valid.
            switch (option.kind) {
            case CommandLine::Kind::Switch: break;
            case CommandLine::Kind::Integer: args.push_back("3"); break;
            case CommandLine::Kind::Number: args.push_back("1.5"); break;
            case CommandLine::Kind::Text: args.push_back("some text"); break;
            case CommandLine::Kind::Choice: args.push_back(option.choices.back()); break;
            }
            if (!verb.name.empty() && verb.name != "help") {
                EXPECT_NE(verb.usage.find(option.name), std::string::npos)
                    << verb.name << " usage lacks " << option.name;
            }
        }
        CommandLine cl = CommandLine::Parse(args);
        EXPECT_TRUE(cl.errors.empty()) << Joined(args) << ": " << (cl.errors.empty() ? "" : cl.errors.front());
        EXPECT_EQ(cl.options.size(), verb.options.size()) << verb.name;
    }
}

TEST(CommandLine, RoadTakesLevelsByTheSameRuleAsPlay) {
    for (const std::string text : {"5", "-5"}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunRoadCommand({"road", "--level", text}, out, err), 0) << text << ": " << err.str();
        // The comma after the number matters: without it, a line for level 50 would pass as level
        // 5.
        EXPECT_EQ(out.str().rfind("{\"level\":" + text + ",", 0), 0u);
    }
    for (const std::string text : {" 5", "+5", "5 "}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunRoadCommand({"road", "--level", text}, out, err), 2) << text;
        EXPECT_EQ(out.str(), "");
    }
}
} // namespace
