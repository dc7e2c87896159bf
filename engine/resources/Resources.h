#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {

/// Loads resources by path from the assets folder: "Game Settings" is "assets/Game Settings.json".
/// Settings assets are loaded once and shared; a missing or malformed asset is reported and the
/// record keeps its creation defaults.
class Resources {
public:
    /// The assets folder: $KESTRUN_ASSETS, else the one beside the executable, else the source tree's.
    static const std::string& Root();
    static void SetRoot(std::string root);
    /// Full file name of a resource path with an extension.
    static std::string FilePath(const std::string& path, const std::string& extension);

    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        auto key = std::make_pair(path, std::type_index(typeid(T)));
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<const T>(it->second.record);
        auto asset = std::make_shared<T>();
        Fill(path, *asset);
        Entry entry{asset, {}};
        // Read again into a fresh record; the shared one takes its values only when asked to.
        if constexpr (std::is_copy_assignable_v<T>)
            entry.readAgain = [asset](Reload& reload) {
                auto fresh = std::make_shared<T>();
                if (!FillChecked(*fresh, reload)) return;
                reload.atOnce = reload.atOnce || fresh->AppliesAtOnce();
                reload.swaps.push_back([asset, fresh] {
                    *asset = *fresh;
                    asset->Apply();
                });
            };
        cache[key] = std::move(entry);
        return asset;
    }

    /// An edited asset read again: what was wrong with it, and how to put its values in place.
    struct Reload {
        std::string path;
        std::string file;
        /// Each "<file>: field '<name>' <problem>"; any problem means the edit is refused.
        std::vector<std::string> problems;
        /// Whether the edit shows at once rather than from the next level.
        bool atOnce = false;
        /// Copies the fresh values into the shared records (every holder sees them); empty when
        /// nothing loaded has this path or the edit was refused.
        std::vector<std::function<void()>> swaps;
        bool Refused() const { return !problems.empty(); }
        void Swap() const {
            for (const auto& swap : swaps) swap();
        }
    };
    /// Reads the asset at a path again into fresh records of every type it was loaded as. The
    /// shared records are untouched until Swap; a refused edit re-applies the old values.
    static Reload ReadAgain(const std::string& path);
    /// A new record filled from the asset, not cached or shared: for records that carry run-time
    /// state owned by one service (a currency's balance, an upgrade's level).
    template <class T>
    static std::shared_ptr<T> LoadInstance(const std::string& path) {
        auto asset = std::make_shared<T>();
        Fill(path, *asset);
        return asset;
    }

    /// Resource paths, in path order, of the assets under `folder` (recursively; the empty path is
    /// the whole root) whose "$type" field names `type`. Files that are not JSON objects are reported.
    static std::vector<std::string> FindAll(const std::string& folder, const std::string& type);
    /// The same, for the class T (its short name is the "$type" written in the asset).
    template <class T>
    static std::vector<std::string> FindAll(const std::string& folder) {
        return FindAll(folder, ShortTypeName<T>());
    }
    /// The "$type" field of the asset at a path, or empty when it has none or cannot be read.
    static std::string TypeOf(const std::string& path);

    /// Fills a record from the text of an asset, as loading does; `file` names it in reports.
    static void ReadText(const std::string& file, const std::string& text, SettingsAsset& asset);

    /// True when a settings asset exists at the path.
    static bool Exists(const std::string& path);
    /// Forgets loaded assets (tests that write their own).
    static void ClearCache();

private:
    struct Entry {
        std::shared_ptr<SettingsAsset> record;
        std::function<void(Reload&)> readAgain;
    };
    static void Fill(const std::string& path, SettingsAsset& asset);
    // Fill, with every problem collected into `reload` instead of logged; false when any.
    // A field the record does not read counts as a problem too (a misspelt name would quietly
    // put the default back).
    static bool FillChecked(SettingsAsset& asset, Reload& reload);
    static std::map<std::pair<std::string, std::type_index>, Entry>& Cache();
};

} // namespace engine
