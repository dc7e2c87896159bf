#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// An RGBA8 picture, top row first (frame captures, test references).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    const std::uint8_t* Pixel(int x, int y) const {
        return pixels.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
    Color At(int x, int y) const;
    /// The picture as PNG bytes; empty when it is empty.
    std::string EncodePng() const;
    /// Writes a PNG atomically (old file or whole new one); false, with the reason in `error`
    /// when given, when the file cannot be written.
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
    /// Reads a picture file (PNG and the like) as RGBA8; empty when it cannot be read.
    static Image Read(const std::string& path);
};

} // namespace engine
