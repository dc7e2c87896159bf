/*
 * Draws a level's whole road from above by building it in a headless game and rendering that
 * scene. Take lays out the road, records what stands on each tile as marks, draws the chosen path
 * from RoadAnalysis through those marks, then fits the camera and renders. The marks link the two
 * halves: the analysis knows tiles by index, the scene by position, and the tile number in a mark
 * joins them. ContactSheet calls Take once per level with the same view and copies the results
 * into a grid.
 */
#include "app/RoadPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "app/HeadlessGame.h"
#include "app/OffscreenView.h"
#include "app/RoadAnalysis.h"
#include "content/Build.h"
#include "content/GameScene.h"
#include "content/Palette.h"
#include "content/RoadLayout.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WorldText.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/Giant.h"
#include "game/flow/GameData.h"
#include "game/flow/GameSettings.h"
#include "game/level/Chest.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TileHolderCrowd.h"
#include "game/level/TileHolderFinish.h"
#include "game/level/TileHolderWall.h"
#include "game/level/WallHolder.h"

namespace kestrun_app {
namespace {
using namespace Kestrun::Scripts::Systems;
namespace Build = Kestrun::Content::Build;

// Steep enough to see the whole road at once, tilted enough that the upright gate panels still
// show; a narrow lens keeps near and far tiles nearly the same size.
constexpr float kPitch = 62.0f;
constexpr float kFieldOfView = 18.0f;
// Room kept around the road on the picture, as a share of the frame.
constexpr float kFrameFill = 0.94f;
constexpr float kLabelSize = 3.4f;
constexpr float kRibbonWidth = 1.1f;
const engine::Color kRibbon{1.0f, 0.55f, 0.1f, 1.0f};
const engine::Color kLost{0.9f, 0.15f, 0.15f, 1.0f};

engine::WorldText* Caption(const std::string& text, const glm::vec3& at, float size, const engine::Color& plate,
                           const engine::Color& ink) {
    // Lifted by most of its height: a plate turned to a tilted camera would dip into the road.
    engine::WorldText* t = Build::Label("Preview Label", nullptr, at + glm::vec3(0.0f, size * 0.8f, 0.0f), size, ink);
    t->text = text;
    t->faceCamera = true;
    t->backgroundColor = plate;
    return t;
}

// A flat strip on the road from a to b.
void Ribbon(glm::vec3 a, glm::vec3 b, const engine::Color& color) {
    // Both ends go to the same height, so the strip lies level even when its stops stand at
    // different heights.
    a.y = b.y = 0.12f;
    const glm::vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Two stops at the same spot give no direction to turn the strip to.
    if (length <= 0.0f) return;
    // The strip is longer than the gap by one ribbon width, so that successive strips overlap
    // where the path bends: a distance of 10 gives 11.1.
    auto* strip = Build::Model("Preview Path", nullptr, engine::Meshes::Box(), (a + b) * 0.5f,
                               {kRibbonWidth, 0.08f, length + kRibbonWidth}, color);
    // Turns the strip from the z axis towards x: a step of equal x and z gives 45 degrees.
    strip->Owner().GetTransform().SetLocalRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// Puts the camera where the whole box [lo, hi] fits the picture, looking down the road at kPitch.
void FitCamera(engine::Camera& camera, const glm::vec3& lo, const glm::vec3& hi, float aspect) {
    engine::Transform& t = camera.Owner().GetTransform();
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float pitch = glm::radians(kPitch);
    // Unit vector from the box's centre back to the camera, up and towards the start of the road.
    const glm::vec3 back(0.0f, std::sin(pitch), -std::cos(pitch));
    camera.fieldOfView = kFieldOfView;
    // Moves the camera to the distance it tests and leaves it there, clip planes included.
    // Whichever call comes last therefore decides the final view.
    auto fits = [&](float distance) {
        t.SetPosition(centre + back * distance);
        t.SetRotation(glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f)));
        // The clip planes follow the distance, which keeps depth precision when the camera is far
        // off: at 200 they are 10 and 500.
        camera.nearClip = std::max(0.3f, distance * 0.05f);
        camera.farClip = distance * 2.0f + 100.0f;
        const glm::mat4 vp = camera.ViewProjection(aspect);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the corner: 5, binary 101, is high x, low y, high z.
            const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const glm::vec4 p = vp * glm::vec4(c, 1.0f);
            // A corner with w at or below zero lies behind the camera, and dividing by it would
            // mirror it into the picture.
            if (p.w <= 0.0f || std::fabs(p.x / p.w) > kFrameFill || std::fabs(p.y / p.w) > kFrameFill) return false;
        }
        return true;
    };
    // Doubles the far distance until the box fits, giving the search an upper end. The cap ends
    // the loop at 1048576 for a box that never fits.
    float near = 1.0f, far = 1.0f;
    while (!fits(far) && far < 1e6f) far *= 2.0f;
    // Halves the interval each time: far moves to distances that fit, near to those that do not,
    // so far closes in on the smallest distance that fits.
    for (int i = 0; i < 40; ++i) {
        const float mid = (near + far) * 0.5f;
        (fits(mid) ? far : near) = mid;
    }
    // The last distance tried may have been one that did not fit, so the camera is set once more
    // to the one kept.
    fits(far);
}

std::string Count(int units) { return std::to_string(units); }
} // namespace

// Leaves out untouched on an unknown word, so the caller's default survives.
bool RoadPreview::ParsePath(const std::string& text, Path& out) {
    if (text == "best")
        out = Path::Best;
    else if (text == "greedy")
        out = Path::Greedy;
    else if (text == "none")
        out = Path::None;
    else
        return false;
    return true;
}

// Works in a fixed order: the marks need the laid-out tiles, the ribbon needs the marks, and the
// screen positions need the fitted camera.
RoadPreview::Shot RoadPreview::Take(OffscreenView& view, int level, Path path) {
    Shot shot;
    HeadlessGame game({}, &level);
    // Read back from the game, so the label and the caller show the level actually built.
    shot.levelNumber = Gameplay::GameData::CurrentLevel->Value();
    game.Frame();
    const auto& scene = Kestrun::Content::GameScene::Current();
    LevelGeneration::LevelGenerator& generator = *scene.levelGenerator;
    generator.LayOutWholeRoad();
    // Two frames let the new tiles wake, place their crowds and write their counts.
    game.Frame();
    game.Frame();
    // Hides the game's interface, which would otherwise cover the road.
    if (scene.canvas) scene.canvas->SetActive(false);

    const auto& road = generator.CurrentRoad();
    const auto& generation = Gameplay::GameData::GameSettings().LevelGenerationSettings();
    const float tileLength = generation.TileLength();
    const float roadEnd = tileLength * static_cast<float>(road ? road->tiles.size() : 0);

    // What each tile shows, in road order.
    shot.marks.push_back({"start", 0, "Level " + std::to_string(shot.levelNumber), {0.0f, 0.0f, 0.0f}, {}});
    for (const auto& ref : generator.ActiveTiles()) {
        auto* holder = ref.Get();
        if (!holder) continue;
        // Rounding absorbs small position errors: z 29.99 with tiles of length 10 is tile 3. The
        // result must match the index in road->tiles, as the path below looks marks up by it.
        const int tile = static_cast<int>(std::lround(holder->Owner().GetTransform().Position().z / tileLength));
        // The order of the gate marks matters: the path below uses a choice of 0 or 1 as an index
        // into them.
        if (auto* walls = dynamic_cast<LevelGeneration::TileHolderWall*>(holder)) {
            for (auto* gate : walls->wallHolders)
                shot.marks.push_back({"gate",
                                      tile,
                                      gate->GetWall() ? gate->GetWall()->GetDisplayString() : std::string(),
                                      gate->Owner().GetTransform().Position(),
                                      {}});
        } else if (auto* crowd = dynamic_cast<LevelGeneration::TileHolderCrowd*>(holder)) {
            if (crowd->crowd)
                shot.marks.push_back({"enemy",
                                      tile,
                                      Count(crowd->crowd->UnitCount()),
                                      crowd->crowd->Owner().GetTransform().Position(),
                                      {}});
        } else if (auto* finish = dynamic_cast<LevelGeneration::TileHolderFinish*>(holder)) {
            if (finish->giant)
                shot.marks.push_back({"giant",
                                      tile,
                                      Count(finish->giant->UnitCount()),
                                      finish->giant->Owner().GetTransform().Position(),
                                      {}});
            if (finish->chest)
                shot.marks.push_back({"chest", tile, "", finish->chest->Owner().GetTransform().Position(), {}});
        }
    }

    // The game's own labels turn to this camera; gate labels stand up from the gate so they
    // read from above.
    for (engine::WorldText* text : engine::WorldText::All()) {
        text->faceCamera = true;
        // Enlarged by half but never below 3.06: a size of 1 becomes 3.06, a size of 4 becomes 6.
        // The preview's own captions are added after this loop and keep the sizes they ask for.
        text->size = std::max(text->size * 1.5f, kLabelSize * 0.9f);
    }
    Caption(shot.marks.front().label, {0.0f, 0.5f, -9.0f}, kLabelSize * 1.4f, {0.1f, 0.1f, 0.15f, 0.85f},
            engine::Color::White());

    if (path != Path::None && road) {
        // The analysis gets the game's own crowd limit, so its counts follow the same cap.
        const int maxUnits = Gameplay::GameData::GameSettings().CrowdSettings().MaxUnitCount();
        const RoadAnalysis analysis = RoadAnalysis::Of(*road, maxUnits);
        const RoadPath& way = path == Path::Best ? analysis.best : analysis.greedy;
        glm::vec3 at(0.0f, 0.0f, 0.0f);
        Caption("1", at + glm::vec3(0.0f, 0.5f, 5.0f), kLabelSize, kRibbon, engine::Color::Black());
        // Counts the gate pairs passed, because choices has one entry per pair while sizes has one
        // per tile.
        std::size_t pair = 0;
        for (std::size_t i = 0; i < road->tiles.size() && i < way.sizes.size(); ++i) {
            const int tile = static_cast<int>(i);
            // Points into shot.marks, which must not grow while the path is drawn.
            const Mark* stop = nullptr;
            std::vector<const Mark*> gates;
            for (const Mark& m : shot.marks)
                if (m.tile == tile && (m.what == "gate" || m.what == "enemy" || m.what == "giant")) {
                    if (m.what == "gate")
                        gates.push_back(&m);
                    else
                        stop = &m;
                }
            if (!gates.empty()) {
                const std::size_t choice = pair < way.choices.size() ? static_cast<std::size_t>(way.choices[pair]) : 0;
                // The index is held to the gates present, so a tile with a single gate mark still
                // gives a stop.
                stop = gates[std::min(choice, gates.size() - 1)];
                ++pair;
            }
            // A tile with nothing to meet is skipped, and the next strip runs straight across it.
            if (!stop) continue;
            // A size of 0 marks the tile where the crowd was lost; the strip leading there is red
            // and the path ends.
            const bool lost = way.sizes[i] == 0;
            Ribbon(at, stop->world, lost ? kLost : kRibbon);
            at = stop->world;
            // The giant ends the path without a size caption. A win is captioned after the loop, a
            // loss here shows only in the red strip.
            if (stop->what == "giant") break;
            // The crowd's size once past this tile, halfway to the next stop so it clears the labels.
            Caption(lost ? "lost" : Count(way.sizes[i]), at + glm::vec3(0.0f, 0.5f, tileLength * 0.5f), kLabelSize,
                    lost ? kLost : kRibbon, lost ? engine::Color::White() : engine::Color::Black());
            if (lost) break;
        }
        if (way.wins)
            Caption(Count(way.survivors) + " win", glm::vec3(0.0f, 0.5f, roadEnd - tileLength * 0.05f), kLabelSize,
                    kRibbon, engine::Color::Black());
    }

    engine::Camera& camera = *scene.camera;
    const float margin = 4.0f;
    const float half = Kestrun::Content::RoadLayout::Width * 0.5f + margin;
    // The box starts at z -14 to take in the level caption at -9 and is 6 high to leave room for
    // upright panels and labels.
    FitCamera(camera, {-half, 0.0f, -14.0f}, {half, 6.0f, roadEnd + margin},
              static_cast<float>(view.Width()) / static_cast<float>(view.Height()));
    const glm::vec2 size(static_cast<float>(view.Width()), static_cast<float>(view.Height()));
    // Done after the camera is fitted, since an earlier projection would belong to another view.
    for (Mark& m : shot.marks) m.screen = glm::vec2(camera.WorldToScreenPoint(m.world, size));
    // Distance fog is tuned for the player's camera a few tiles back; from up here it would hide
    // the whole road. Height fog goes with it, which only lightens the ground below the road.
    engine::RenderSettings& look = engine::RenderSettings::Active();
    // The settings are shared, so the fog switch is put back after the render.
    const bool fog = look.fogEnabled;
    look.fogEnabled = false;
    shot.image = view.Render();
    look.fogEnabled = fog;
    return shot;
}

// Returns the panels in reading order, or an empty image as soon as one panel comes out empty.
engine::Image RoadPreview::ContactSheet(OffscreenView& view, int from, int to, int columns, Path path) {
    const int count = std::max(0, to - from + 1);
    // No more columns than levels, so 3 levels with 10 columns asked for make a sheet 3 wide with
    // no blank cells beside them.
    columns = std::clamp(columns, 1, std::max(1, count));
    const int rows = (count + columns - 1) / columns;
    constexpr int kGap = 6;
    engine::Image sheet;
    // A gap goes around and between the panels, hence one more gap than columns: 3 panels of 160
    // need 480 + 4 * 6 = 504 pixels.
    sheet.width = columns * view.Width() + (columns + 1) * kGap;
    sheet.height = rows * view.Height() + (rows + 1) * kGap;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 0);
    // Four bytes a pixel: an opaque dark background that shows in the gaps and in unfilled cells
    // of the last row.
    for (std::size_t i = 0; i < sheet.pixels.size(); i += 4) {
        sheet.pixels[i] = sheet.pixels[i + 1] = 24;
        sheet.pixels[i + 2] = 30;
        sheet.pixels[i + 3] = 255;
    }
    for (int k = 0; k < count; ++k) {
        const engine::Image panel = Take(view, from + k, path).image;
        if (panel.Empty()) return {};
        // With 10 columns of 160 by 900 panels, k = 13 is column 3, row 1: x0 = 6 + 3 * 166 = 504
        // and y0 = 6 + 906 = 912.
        const int x0 = kGap + (k % columns) * (view.Width() + kGap);
        const int y0 = kGap + (k / columns) * (view.Height() + kGap);
        // Copied row by row because a sheet row is longer than a panel row. The panel must have
        // the view's size, or it would run over its cell.
        for (int y = 0; y < panel.height; ++y)
            std::memcpy(sheet.pixels.data() +
                            (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(sheet.width) +
                             static_cast<std::size_t>(x0)) *
                                4,
                        panel.Pixel(0, y), static_cast<std::size_t>(panel.width) * 4);
    }
    return sheet;
}

} // namespace kestrun_app
