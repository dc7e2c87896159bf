/*
 * Keeps one screen size for the whole process.
 */
#include "engine/platform/Screen.h"

namespace engine {
namespace {
int width = 540;
int height = 960;
} // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }
void Screen::SetSize(int w, int h) {
    // Each side is checked by itself, so SetSize(0, 800) changes only the height.
    if (w > 0) width = w;
    if (h > 0) height = h;
}

} // namespace engine
