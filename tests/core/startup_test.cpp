#include "core/splash.h"
#include "core/startup.h"
#include "ui/files.h"
#include "ui/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<int> FramesShown(int width, int height, int steps) {
    std::vector<int> shown;
    std::uint8_t frame = 0;
    for (int i = 0; i < steps; ++i) {
        shown.push_back(frame);
        frame = core::NextSplashFrame(frame, width, height);
    }
    return shown;
}

TEST(Splash, StripOfSquareFramesLoopsWithoutReadingPastTheEnd) {
    EXPECT_EQ(FramesShown(100, 500, 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(FramesShown(100, 100, 3), (std::vector<int>{0, 0, 0}));
    // 2.5 frames: the half frame at the bottom is never shown
    EXPECT_EQ(FramesShown(100, 250, 4), (std::vector<int>{0, 1, 0, 1}));
    // shorter than wide: one frame, not zero
    EXPECT_EQ(FramesShown(100, 50, 2), (std::vector<int>{0, 0}));
}

std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(v >> shift);
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

TEST(Splash, ThePicturesSizeIsReadFromItsHeaderBeforeAnythingIsDecoded) {
    const auto size = ui::PngSize(PngHeader(20000, 30000));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->cx, 20000);
    EXPECT_EQ(size->cy, 30000);
    EXPECT_FALSE(ui::PngSize(PngHeader(0, 10))) << "no pixels";
    EXPECT_FALSE(ui::PngSize(PngHeader(0x80000000u, 10))) << "beyond what the format allows";
    EXPECT_FALSE(ui::PngSize(PngHeader(10, 10).substr(0, 23))) << "cut short";
    EXPECT_FALSE(ui::PngSize("\xFF\xD8\xFF\xE0 a JPEG named splash.png ...")) << "not a PNG";
}

TEST(Splash, OnlyAStripWhoseFramesFitTheScreenIsShown) {
    const SIZE screen{1280, 1024};
    struct Case {
        SIZE image;
        bool shown;
    };
    const Case cases[] = {
        {{128, 1024}, true},        // the shipped strip: taller than the screen, frames fit
        {{1024, 1024}, true},       // one frame as large as the screen allows
        {{1025, 1025}, false},      // a frame taller than the screen
        {{1281, 10}, false},        // wider than the screen
        {{20000, 20000}, false},
        {{100, 25600}, true},       // 256 frames: as many as the frame counter reaches
        {{100, 25700}, false},      // frames it never reaches would still be decoded
        {{0, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::SplashFits(c.image, screen), c.shown) << c.image.cx << " x " << c.image.cy;
}

TEST(VersionString, ReadsFileVersionOfOwnResource) {
    EXPECT_EQ(core::GetFileVersionString(ui::ModuleFileName(), L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(core::GetFileVersionString(ui::ModuleFileName(), L"NoSuchValue"), L"");
    EXPECT_EQ(core::GetFileVersionString(L"C:\\no\\such\\file.exe", L"FileVersion"), L"");
}

TEST(Folders, SystemAndTempFoldersEndWithBackslash) {
    EXPECT_EQ(core::GetSystemDir().back(), L'\\');
    EXPECT_TRUE(ui::DirectoryExists(core::GetSystemDir()));
    EXPECT_EQ(core::GetTempDir().back(), L'\\');
}

}  // namespace
