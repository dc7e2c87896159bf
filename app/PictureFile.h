#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/CommandLine.h"
#include "app/OffscreenView.h"
#include "engine/render/Image.h"

namespace kestrun_app {

/// Records an error on `cl` when --width or --height is outside what a picture may be.
void CheckPictureSize(CommandLine& cl, std::optional<int> width, std::optional<int> height);

/// An offscreen view for a verb, or nullptr after saying on `err` why none could be made.
std::unique_ptr<OffscreenView> OpenOffscreen(int width, int height, bool gles, std::ostream& err);

/// Writes `image` to `file` as PNG; says why on `err` and returns false when it could not.
bool WritePicture(const engine::Image& image, const std::string& file, std::ostream& err);

} // namespace kestrun_app
