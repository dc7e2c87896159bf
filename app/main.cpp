#include <cstdio>

#include "content/Program.h"
#include "engine/core/Engine.h"
#include "framework/core/CorvelCore.h"

int main() {
    engine::Engine engine;
    Kestrun::Content::Program::Boot();
    Kestrun::Content::Program::EnterGameScene();
    engine.RunFrames(1);
    std::printf("kestrun: start-up ran %zu launch initialisers; game scene entered\n",
                Corvel::Scripts::Core::CorvelCore::LastRunOrder().size());
    return 0;
}
