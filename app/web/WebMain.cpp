// The game in a browser page: the window mode on the page's canvas, saving into the browser's
// storage (mounted at /kestrun by the page script before main runs).
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/WindowGame.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    args.insert(args.end(), {"--data-dir", "/kestrun"});
    auto cl = kestrun_app::CommandLine::Parse(args);
    if (cl.Has("--debug")) engine::Log::SetEnabled(true);
    // The data file is mounted at /assets.
    engine::Resources::SetRoot("/assets");
    return kestrun_app::RunWindowGame(cl, std::cout, std::cerr);
}
