/*
 * Turns the preview options into one picture: a single level's road, or a grid of roads for a
 * range of levels. Argument faults are gathered first and reported together, so nothing is opened
 * or written for a bad command line. The asset folder is switched before the view opens and before
 * a road is built, because RoadPreview works from whatever the resources then give. Bad arguments
 * return 2, a failed view, picture or output returns 1.
 */
#include "app/PreviewCommand.h"

#include <filesystem>
#include <optional>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/OffscreenView.h"
#include "app/PictureFile.h"
#include "app/RoadPreview.h"
#include "engine/render/Image.h"
#include "engine/resources/Resources.h"

namespace kestrun_app {
namespace {
// A sheet of more levels would be a picture nobody can read.
constexpr int kMaxSheetLevels = 200;
} // namespace

int RunPreviewCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    const std::optional<int> level = cl.Int("--level"), from = cl.Int("--from"), to = cl.Int("--to");
    const std::optional<int> width = cl.Int("--width"), height = cl.Int("--height"), columns = cl.Int("--columns");
    const std::string outFile = cl.Get("--out");
    RoadPreview::Path path = RoadPreview::Path::Best;
    if (cl.Has("--path") && !RoadPreview::ParsePath(cl.Get("--path"), path))
        cl.errors.push_back("--path must be best, greedy or none");
    // The two forms exclude each other: --level together with --from or --to fits neither and is
    // refused.
    const bool single = level && !from && !to;
    const bool sheet = !level && from && to;
    if (!single && !sheet) cl.errors.push_back("preview needs --level N, or --from A --to B");
    if (sheet && *from > *to) cl.errors.push_back("--from must not be after --to");
    // Subtracts in 64 bits because two far-apart ints would overflow. Levels 1 to 200 differ by
    // 199 and pass; 1 to 201 differ by 200 and are refused.
    if (sheet && *from <= *to && static_cast<long long>(*to) - *from >= kMaxSheetLevels)
        cl.errors.push_back("a contact sheet holds at most " + std::to_string(kMaxSheetLevels) + " levels");
    if (outFile.empty()) cl.errors.push_back("preview needs --out FILE.png");
    CheckPictureSize(cl, width, height);
    if (columns && (*columns < 1 || *columns > 100)) cl.errors.push_back("--columns must be between 1 and 100");
    if (cl.ReportErrors(err)) return 2;
    // A single road gets a tall picture; a sheet's panels are narrow so many fit side by side.
    const int w = width.value_or(single ? 400 : 160), h = height.value_or(single ? 1600 : 900);
    const int count = single ? 1 : *to - *from + 1;
    const int cols = columns.value_or(std::min(count, 10));
    // The row count rounds up: 25 levels in 10 columns give (25 + 9) / 10 = 3 rows.
    if (sheet &&
        (static_cast<long long>(w) * cols > 16384 || static_cast<long long>(h) * ((count + cols - 1) / cols) > 16384)) {
        err << "kestrun: the contact sheet would be larger than 16384 pixels a side; use smaller panels or "
               "other --columns -- "
            << Usage("preview") << "\n";
        return 2;
    }

    if (cl.Has("--assets")) {
        // With an error code the check answers false for an unreadable path instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(cl.Get("--assets"), ec)) {
            err << "kestrun: --assets " << cl.Get("--assets") << " is not a folder -- " << Usage("preview") << "\n";
            return 2;
        }
        // The roads and their look as another tuning makes them.
        engine::Resources::SetRoot(cl.Get("--assets"));
    }

    auto view = OpenOffscreen(w, h, cl.Has("--gles"), err);
    if (!view) return 1;
    engine::Image image;
    // Holds the level the game reported, which is printed in place of the number asked for.
    int shownLevel = 0;
    if (single) {
        RoadPreview::Shot shot = RoadPreview::Take(*view, *level, path);
        image = std::move(shot.image);
        shownLevel = shot.levelNumber;
    } else {
        image = RoadPreview::ContactSheet(*view, *from, *to, cols, path);
    }
    if (!WritePicture(image, outFile, err)) return 1;
    out << "kestrun: wrote " << outFile << " (" << image.width << "x" << image.height << ", ";
    if (single)
        out << "level " << shownLevel << ")\n";
    else
        out << "levels " << *from << " to " << *to << ")\n";
    return FlushOutput(out, err) ? 0 : 1;
}

} // namespace kestrun_app
