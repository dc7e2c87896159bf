#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/Resources.h"
#include "support/EngineOnlyFixture.h"

namespace testsupport {

/// A temporary assets folder that engine::Resources reads from while alive; the previous root
/// (and an empty cache) come back afterwards.
class AssetDir {
public:
    AssetDir() : previous_(engine::Resources::Root()) { engine::Resources::SetRoot(dir_.Str()); }
    ~AssetDir() { engine::Resources::SetRoot(previous_); }
    AssetDir(const AssetDir&) = delete;
    AssetDir& operator=(const AssetDir&) = delete;

    /// Writes the asset of a resource path ("Folder/Name" becomes "Folder/Name.json").
    std::string Write(const std::string& resourcePath, const std::string& text) const {
        const std::filesystem::path file = dir_.Path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file.string();
    }
    std::string FileOf(const std::string& resourcePath) const {
        return (dir_.Path() / (resourcePath + ".json")).string();
    }

private:
    TempDir dir_;
    std::string previous_;
};

} // namespace testsupport
