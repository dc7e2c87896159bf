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
};

} // namespace engine
