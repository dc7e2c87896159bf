#include "app/PauseAndSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/save/SaveStore.h"
#include "support/EngineOnlyFixture.h"

namespace {
namespace fs = std::filesystem;
using testsupport::TempDir;
using Values = std::map<std::string, engine::SaveStore::Value>;

// Going away saves several services' values (the time, the balances): in one write, so the copy
// the store keeps of the file before its last write is the store as it was before the pause.
TEST(PauseAndSave, WhatTheServicesSaveOnPausingIsOneWrite) {
    TempDir data;
    Values before, after;
    {
        kestrun_app::HeadlessGame game(data.Str());
        for (int i = 0; i < 30; ++i) game.Frame();
        before = engine::SaveStore::Default().Values();
        game.End(); // goes through PauseAndSave
        after = engine::SaveStore::Default().Values();
        EXPECT_TRUE(game.SavedEverything());
    }
    int changed = 0;
    for (const auto& [key, value] : after)
        if (auto it = before.find(key); it == before.end() || !(it->second == value)) ++changed;
    ASSERT_GE(changed, 2) << "the pause saves several values, or there is no write to coalesce";

    TempDir copy;
    fs::copy_file(data.Path() / (std::string(engine::SaveStore::FileName) + engine::SaveStore::PreviousSuffix),
                  copy.Path() / engine::SaveStore::FileName);
    engine::SaveStore previous(copy.Str());
    EXPECT_EQ(previous.Values(), before);
    engine::SaveStore last(data.Str());
    EXPECT_EQ(last.Values(), after);
}

} // namespace
