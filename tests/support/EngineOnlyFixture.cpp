/*
 * Surrounds each test with a scratch folder and a new engine over freshly reset statics, then
 * takes them down again.
 */
#include "support/EngineOnlyFixture.h"

#include <atomic>
#include <unistd.h>

#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"

namespace testsupport {
namespace {
void ResetEngineStatics() {
    engine::Statics::ResetAll();
    engine::Resources::ClearCache();
}
} // namespace

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates folders
    // within one: process 812 gets 812-0, then 812-1.
    path_ = std::filesystem::temp_directory_path() /
            ("kestrun-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void EngineOnlyFixture::SetUp() {
    ResetEngineStatics();
    data = std::make_unique<TempDir>();
    engine::SaveStore::OpenDefault(data->Str());
    engine::Screen::SetSize(540, 960);
    engine = std::make_unique<engine::Engine>();
    engine::Random::InitState(12345);
}

void EngineOnlyFixture::TearDown() {
    // The engine goes first, while the save folder still exists.
    engine.reset();
    ResetEngineStatics();
    data.reset();
}

} // namespace testsupport
