/*
 * Runs the game without a window on a save folder, either the one given or a scratch folder. The
 * constructor clears stale scratch folders, chooses the folder and boots the game into its scene;
 * the caller then advances it with Frame, and End saves once. The destructor calls End if the
 * caller did not, then takes everything down and deletes the folder only if it was a scratch one.
 */
#include "app/HeadlessGame.h"

#include "app/PauseAndSave.h"
#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/save/FileOps.h"
#include "engine/save/Files.h"
#include "engine/save/SaveStore.h"
#include "game/flow/GameData.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrun_app {
namespace fs = std::filesystem;

namespace {
// A folder of this process's own: mkdtemp makes it 0700 under a name nobody else holds.
std::string MakeScratchFolder() {
    std::string pattern = (fs::temp_directory_path() /
                           (std::string(HeadlessGame::ScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
                              .string();
    // mkdtemp writes the final name over the X's in pattern, so it needs a writable buffer. The
    // process id in the name tells a later run whether the owner still lives.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder in " + fs::temp_directory_path().string());
    return pattern;
}
} // namespace

int HeadlessGame::RemoveStaleScratchFolders() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return 0;
    int removed = 0;
    const std::string prefix = ScratchPrefix;
    for (const std::string& name : engine::FileOps::Current().List(temp.string())) {
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        // At most nine digits before the dash keep stol and the cast in range: "4312-a1B2c3" gives
        // 4312, while "12x-a1B2c3" fails the next test.
        if (dash == 0 || dash == std::string::npos || dash > 9) continue;
        if (rest.find_first_not_of("0123456789") != dash) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid == ::getpid() || engine::Files::ProcessAlive(pid)) continue;
        // Only our own folders, never through a link.
        struct stat st {};
        const fs::path path = temp / name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        fs::remove_all(path, ec);
        if (!ec) ++removed;
    }
    return removed;
}

HeadlessGame::HeadlessGame(const std::string& dataDirectory, const int* level) {
    RemoveStaleScratchFolders();
    dataDirectory_ = dataDirectory;
    if (!dataDirectory_.empty() && engine::SaveStore::FolderInUse(dataDirectory_)) {
        notice_ = engine::SaveStore::InUseMessage(dataDirectory_) + "; playing on a scratch store instead";
        dataDirectory_.clear();
    }
    if (dataDirectory_.empty()) {
        dataDirectory_ = MakeScratchFolder();
        ownsDirectory_ = true;
    }
    Kestrun::Content::Program::ResetServices();
    engine::EngineOptions options;
    // The player's own store keeps real moments (offline time); a scratch one stays fully simulated.
    options.systemWallClock = !ownsDirectory_;
    engine_ = std::make_unique<engine::Engine>(options);
    // Seeded before Boot, so random draws made during start-up already follow Seed. The level is
    // set after Boot and before the scene is entered.
    engine::Random::InitState(Seed);
    Kestrun::Content::Program::Boot(dataDirectory_);
    if (level) Kestrun::Scripts::Systems::Gameplay::GameData::CurrentLevel->SetValue(*level);
    Kestrun::Content::Program::EnterGameScene();
}

void HeadlessGame::End() {
    if (ended_) return;
    // Set first, so the destructor's call does not save a second time.
    ended_ = true;
    PauseAndSave(*engine_);
}

bool HeadlessGame::SavedEverything() const { return engine::SaveStore::Default().Healthy(); }

HeadlessGame::~HeadlessGame() {
    End();
    // The engine goes only after End, which passes it to PauseAndSave.
    engine_.reset();
    Kestrun::Content::Program::ResetServices();
    if (ownsDirectory_) {
        engine::SaveStore::CloseDefault(); // let go of the folder before it goes
        std::error_code ec;
        fs::remove_all(dataDirectory_, ec);
    }
}

void HeadlessGame::Frame() {
    // Each call asks for FrameTime of game time, however long the call itself takes.
    engine_->Step(FrameTime);
    ++frames_;
}

} // namespace kestrun_app
