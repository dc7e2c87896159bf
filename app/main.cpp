#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "app/RoadCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/WindowGame.h"
#include "content/Program.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "road") return RunRoadCommand(args, std::cout, std::cerr);

    auto cl = kestrun_app::CommandLine::Parse(args);
    if (cl.Has("--help") || cl.verb == "help") {
        std::cout << kestrun_app::Help();
        return 0;
    }
    if (!cl.errors.empty()) {
        std::cerr << "kestrun: " << cl.errors.front() << " -- " << kestrun_app::Usage(cl.verb) << "\n";
        return 2;
    }
    if (cl.Has("--debug")) engine::Log::SetEnabled(true);
    // Recording without --headless records the window.
    if (cl.verb == "play" && cl.Has("--record") && !cl.Has("--headless")) cl.verb.clear();
    if (cl.verb == "play") return kestrun_app::RunPlayCommand(cl, std::cout, std::cerr);
    if (cl.verb == "replay") return kestrun_app::RunReplayCommand(cl, std::cout, std::cerr);
    if (cl.verb == "screenshot") return kestrun_app::RunScreenshotCommand(cl, std::cout, std::cerr);

    if (cl.verb.empty()) {
        for (const auto& option : cl.options)
            if (option.first != "--data-dir" && option.first != "--debug" && option.first != "--gles" &&
                option.first != "--first-frame" && option.first != "--record") {
                std::cerr << "kestrun: the window does not take " << option.first << " -- " << kestrun_app::Usage("")
                          << "\n";
                return 2;
            }
        if (kestrun_app::HasDisplay()) return kestrun_app::RunWindowGame(cl, std::cout, std::cerr);
        // No display (a server, CI): play the saved level headless and say what happened.
        std::cout << "kestrun: no display; playing the saved level headless with the bot\n";
        cl.verb = "play";
        cl.options.insert_or_assign("--headless", std::string(1, '1'));
        return kestrun_app::RunPlayCommand(cl, std::cout, std::cerr);
    }
    std::cerr << "kestrun: " << cl.verb << " is not available yet\n";
    return 2;
}
