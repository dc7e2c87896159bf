#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayCommand.h"
#include "app/RoadCommand.h"
#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/core/CorvelCore.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "road") return RunRoadCommand(args, std::cout, std::cerr);

    auto cl = kestrun_app::CommandLine::Parse(args);
    if (cl.Has("--help") || cl.verb == "help") {
        std::cout << kestrun_app::Help();
        return 0;
    }
    if (!cl.errors.empty()) {
        std::cerr << "kestrun: " << cl.errors.front() << "\n" << kestrun_app::Usage(cl.verb) << "\n";
        return 2;
    }
    if (cl.Has("--debug")) engine::Log::SetEnabled(true);
    if (cl.verb == "play") return kestrun_app::RunPlayCommand(cl, std::cout, std::cerr);

    engine::Engine engine;
    Kestrun::Content::Program::Boot(cl.Get("--data-dir"));
    Kestrun::Content::Program::EnterGameScene();
    engine.RunFrames(1);
    std::printf("kestrun: start-up ran %zu launch initialisers; game scene entered\n",
                Corvel::Scripts::Core::CorvelCore::LastRunOrder().size());
    return 0;
}
