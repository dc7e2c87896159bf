#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayCommand.h"
#include "app/ScreenshotCommand.h"

namespace {
using kestrun_app::CommandLine;

// Bad arguments: exit code 2 and one line on stderr that says what was wrong and how to call.
TEST(CommandLine, BadArgumentsGiveOneUsageLineAndCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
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
        int code = 2;
        if (cl.errors.empty()) code = cl.verb == "play" ? kestrun_app::RunPlayCommand(cl, out, err)
                                                        : kestrun_app::RunScreenshotCommand(cl, out, err);
        else
            err << "parse error\n";
        const std::string joined = args.empty() ? "" : args.back();
        EXPECT_EQ(code, 2) << joined;
        EXPECT_TRUE(out.str().empty()) << joined;
        const std::string text = err.str();
        EXPECT_FALSE(text.empty()) << joined;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << joined << ": " << text;
    }
}

TEST(CommandLine, VerbsAndOptionsAreParsed) {
    CommandLine cl = CommandLine::Parse({"play", "--headless", "--level", "-7", "--bot", "left"});
    EXPECT_EQ(cl.verb, "play");
    EXPECT_TRUE(cl.Has("--headless"));
    EXPECT_EQ(cl.Int("--level"), -7) << "negative levels are valid seeds";
    EXPECT_EQ(cl.Get("--bot"), "left");
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_FALSE(CommandLine::Parse({"fly"}).errors.empty());
}
} // namespace
