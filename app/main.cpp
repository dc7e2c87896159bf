#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/BalanceCommand.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/PlayCommand.h"
#include "app/PreviewCommand.h"
#include "app/ReplayCommand.h"
#include "app/RoadCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/WindowGame.h"
#include "content/Program.h"
#include "engine/core/Log.h"

namespace {
int Run(kestrun_app::CommandLine& cl) {
    if (cl.Has("--help") || cl.verb == "help") {
        std::cout << kestrun_app::Help();
        return 0;
    }
    if (cl.ReportErrors(std::cerr)) return 2;
    if (cl.Has("--debug")) engine::Log::SetEnabled(true);
    // Recording without --headless records the window.
    if (cl.verb == "play" && cl.Has("--record") && !cl.Has("--headless")) cl.verb.clear();
    if (cl.verb == "play") return kestrun_app::RunPlayCommand(cl, std::cout, std::cerr);
    if (cl.verb == "replay") return kestrun_app::RunReplayCommand(cl, std::cout, std::cerr);
    if (cl.verb == "road") return kestrun_app::RunRoadCommand(cl, std::cout, std::cerr);
    if (cl.verb == "preview") return kestrun_app::RunPreviewCommand(cl, std::cout, std::cerr);
    if (cl.verb == "screenshot") return kestrun_app::RunScreenshotCommand(cl, std::cout, std::cerr);

    if (kestrun_app::HasDisplay()) return kestrun_app::RunWindowGame(cl, std::cout, std::cerr);
    // These ask for the window itself; playing headless instead would answer another question.
    for (const char* windowOnly : {"--gles", "--first-frame"})
        if (cl.Has(windowOnly)) {
            std::cerr << "kestrun: " << windowOnly << " needs a display to open a window on (DISPLAY and "
                      << "WAYLAND_DISPLAY are unset)\n";
            return 1;
        }
    // No display (a server, CI): play the saved level headless and say what happened.
    std::cout << "kestrun: no display; playing the saved level headless with the bot\n";
    cl.verb = "play";
    cl.options.insert_or_assign("--headless", std::string(1, '1'));
    return kestrun_app::RunPlayCommand(cl, std::cout, std::cerr);
}

int Main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // balance reads its own arguments: --compare takes two folders.
    if (!args.empty() && args[0] == "balance") {
        const int code = kestrun_app::RunBalanceCommand(args, std::cout, std::cerr);
        if (code == 0 && !kestrun_app::FlushOutput(std::cout, std::cerr)) return 1;
        return code;
    }
    auto cl = kestrun_app::CommandLine::Parse(args);
    const int code = Run(cl);
    // Whatever a verb printed last must have reached its reader for the run to count as done.
    if (code == 0 && !kestrun_app::FlushOutput(std::cout, std::cerr)) return 1;
    return code;
}
} // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kestrun: " << e.what() << "\n";
        return 1;
    }
}
