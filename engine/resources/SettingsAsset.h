#pragma once

namespace engine {

class AssetReader;

/// A read-only settings record loaded from a JSON asset. The constructor gives the creation
/// defaults; Read overwrites the fields the asset holds. A field of the wrong type is reported
/// (file and field) and keeps its default.
class SettingsAsset {
public:
    virtual ~SettingsAsset() = default;
    virtual void Read(AssetReader& reader) = 0;
    /// Pushes the record's values to wherever they are mirrored (a material's colour); called
    /// after the record was read again while the game runs, and after a refused edit so the old
    /// values stand again.
    virtual void Apply() const {}
    /// Whether an edit shows at once (colours) rather than from the next level, when settings
    /// are reloaded while the game runs.
    virtual bool AppliesAtOnce() const { return false; }
};

} // namespace engine
