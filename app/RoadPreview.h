#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Image.h"

namespace kestrun_app {

class OffscreenView;

/// A picture of a whole level's road from high above, drawn by the game's own renderer: every
/// tile laid out at once, gate, crowd and giant labels turned to the camera, and one way through
/// the gates drawn as a ribbon with the crowd's size written along it.
class RoadPreview {
public:
    /// Which way through the gates is drawn.
    enum class Path { Best, Greedy, None };
    static bool ParsePath(const std::string& text, Path& out);

    /// Where a laid-out object stands: in the world and on the picture (pixels, top-left origin).
    struct Mark {
        std::string what; // "gate", "enemy", "giant", "chest", "start"
        int tile = 0;     // index of its road tile
        std::string label;
        glm::vec3 world{0.0f};
        glm::vec2 screen{0.0f};
    };

    struct Shot {
        engine::Image image;
        std::vector<Mark> marks;
        int levelNumber = 0;
    };

    /// Boots the game at `level` on a scratch store and renders its road into the view's size.
    static Shot Take(OffscreenView& view, int level, Path path);
    /// Levels `from` to `to` side by side, one panel the view's size each, in rows of `columns`
    /// on a dark ground; each panel is a preview with its level number written at the start.
    static engine::Image ContactSheet(OffscreenView& view, int from, int to, int columns, Path path);
};

} // namespace kestrun_app
