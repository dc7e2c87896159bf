#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "support/EngineOnlyFixture.h"

namespace {

TEST(Image, ReadsBackWhatItWrote) {
    testsupport::TempDir dir;
    engine::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i)
        image.pixels.insert(image.pixels.end(), {std::uint8_t(40 * i), 200, 7, std::uint8_t(255 - i)});
    ASSERT_TRUE(image.WritePng(dir.Str() + "/a.png"));
    const engine::Image read = engine::Image::Read(dir.Str() + "/a.png");
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, image.pixels);
    EXPECT_TRUE(engine::Image::Read(dir.Str() + "/missing.png").Empty());
}

TEST(Window, ShowsItsIconWhenItCanReadIt) {
    testsupport::TempDir dir;
    engine::Image icon;
    icon.width = icon.height = 16;
    icon.pixels.assign(16 * 16 * 4, 255);
    ASSERT_TRUE(icon.WritePng(dir.Str() + "/icon.png"));
    struct Case {
        std::string path;
        bool shown;
    };
    for (const Case& c : {Case{dir.Str() + "/icon.png", true}, Case{dir.Str() + "/none.png", false}, Case{"", false}}) {
        engine::WindowOptions options;
        options.offscreen = true;
        options.hidden = true;
        options.iconPath = c.path;
        std::string error;
        auto window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        EXPECT_EQ(window->HasIcon(), c.shown) << c.path;
    }
}

} // namespace
