#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

/// Which pictures an atlas of equal cells holds, by key, and which cells must be baked before
/// they are drawn. A key asked for takes a free cell; when none is left, the cells no frame has
/// asked for lately are freed, then those not asked for this frame; a key that still finds no
/// cell is drawn some other way this frame. Holds no GL state.
class ImpostorAtlas {
public:
    explicit ImpostorAtlas(int cells);

    /// Cells asked for from here on are in use this frame.
    void BeginFrame() {
        ++frame_;
        reclaimed_ = false;
    }
    /// The cell holding `key`'s picture, with `fresh` set when the picture is still to be baked;
    /// -1 when every cell is in use this frame.
    int Find(std::uint64_t key, bool& fresh);
    /// Forgets every picture.
    void Clear();

    int Capacity() const { return static_cast<int>(keyOf_.size()); }
    int Used() const { return static_cast<int>(cellOf_.size()); }

    /// A cell not asked for in this many frames is free to take before one asked for lately.
    static constexpr std::uint32_t kIdleFrames = 30;

private:
    void Reclaim();

    std::unordered_map<std::uint64_t, int> cellOf_;
    std::vector<std::uint64_t> keyOf_;
    std::vector<std::uint32_t> lastUsed_;
    std::vector<bool> held_;
    std::vector<int> free_;
    std::uint32_t frame_ = kIdleFrames + 1;
    bool reclaimed_ = false;
};

} // namespace engine
