/*
 * Converts pictures between RGBA8 memory and image files through stb. Writing encodes the whole
 * PNG in memory before AtomicFile touches the disk.
 */
#include "engine/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/platform/AtomicFile.h"

namespace engine {

// x and y must lie inside the picture, as neither is checked.
Color Image::At(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::string Image::EncodePng() const {
    std::string png;
    if (Empty()) return png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // Rows are packed without gaps, hence the stride of width * 4. A failed encode drops the bytes
    // already appended.
    if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) png.clear();
    return png;
}

bool Image::WritePng(const std::string& path, std::string* error) const {
    // stb's own file writer checks none of its writes: a full disk left a cut PNG reported as written.
    const std::string png = EncodePng();
    if (png.empty()) {
        if (error) *error = "the picture is empty";
        return false;
    }
    return AtomicFile::Write(path, png, error);
}

Image Image::Read(const std::string& path) {
    Image image;
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb expand any file to RGBA, whatever channel count it reports, which fixes the
    // buffer size copied below.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

} // namespace engine
