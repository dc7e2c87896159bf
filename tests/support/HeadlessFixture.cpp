#include "support/HeadlessFixture.h"

#include <atomic>
#include <random>
#include <unistd.h>

#include "content/Program.h"
#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kestrun-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void EngineFixture::SetUp() {
    Kestrun::Content::Program::ResetServices();
    data = std::make_unique<TempDir>();
    engine::SaveStore::OpenDefault(data->Str());
    engine::Screen::SetSize(540, 960);
    engine = std::make_unique<engine::Engine>();
    engine::Random::InitState(12345);
}

void EngineFixture::TearDown() {
    engine.reset();
    Kestrun::Content::Program::ResetServices();
    data.reset();
}

void EngineFixture::Boot() { Kestrun::Content::Program::Boot(data->Str()); }

void EngineFixture::EnterGame() {
    Boot();
    Kestrun::Content::Program::EnterGameScene();
}

} // namespace testsupport
