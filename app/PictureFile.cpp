/*
 * Helpers for picture output that report failures as text: size errors collect on the command
 * line, the others go to `err`.
 */
#include "app/PictureFile.h"

namespace kestrun_app {

void CheckPictureSize(CommandLine& cl, std::optional<int> width, std::optional<int> height) {
    // Both limits are allowed, a size not given passes, and two bad sizes add just one error.
    if ((width && (*width < 16 || *width > 8192)) || (height && (*height < 16 || *height > 8192)))
        cl.errors.push_back("--width and --height must be between 16 and 8192");
}

std::unique_ptr<OffscreenView> OpenOffscreen(int width, int height, bool gles, std::ostream& err) {
    std::string error;
    auto view = OffscreenView::Create(width, height, gles, &error);
    if (!view) err << "kestrun: could not render offscreen: " << error << "\n";
    return view;
}

bool WritePicture(const engine::Image& image, const std::string& file, std::ostream& err) {
    // Caught first, so an empty image gets its own message and never reaches the PNG writer.
    if (image.Empty()) {
        err << "kestrun: could not write " << file << ": nothing was rendered\n";
        return false;
    }
    std::string error;
    if (!image.WritePng(file, &error)) {
        err << "kestrun: could not write " << error << "\n";
        return false;
    }
    return true;
}

} // namespace kestrun_app
