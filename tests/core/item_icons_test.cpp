// Icons into strip cells, the 48-pixel icon loader and the cache writer, without windows.
#include "render/item_icons.h"

#include "core/menu_document.h"
#include "core/startup.h"
#include "render/menu_images.h"
#include "support/png_file.h"
#include "support/temp_folder.h"
#include "ui/files.h"
#include "ui/images.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sixteen one-bit pixels make exactly two bytes, which is the width of each mask row below.
constexpr int kSize = 16;  // test icons; drawn 3 times larger into a 48 cell

// A 32-bit colour icon of one colour (alpha byte included), with the mask's left
// half set (transparent) when asked.
HICON ColorIcon(std::uint32_t argb, bool maskLeftHalf) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    // A negative height makes the section top-down, so the first row in memory is the icon's top
    // row.
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<std::uint32_t*>(bits), kSize * kSize, argb);
    // Every byte starts at zero, which is opaque in an AND mask, so without maskLeftHalf the whole
    // icon is opaque.
    std::vector<BYTE> maskBits(2 * kSize, 0);  // rows of two bytes
    // Only the first byte of each row is set, which covers pixels 0 to 7, the left half.
    for (int y = 0; y < kSize; ++y) maskBits[2 * y] = maskLeftHalf ? 0xFF : 0x00;
    HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskBits.data());
    // The fields in order: an icon rather than a cursor, hotspot 0,0, then the mask and the colour
    // bitmap.
    ICONINFO icon{TRUE, 0, 0, mask, color};
    HICON result = CreateIconIndirect(&icon);
    // CreateIconIndirect makes its own copies of both bitmaps, so the originals are freed here and
    // the caller owns only the icon.
    DeleteObject(color);
    DeleteObject(mask);
    return result;
}

// Monochrome: left half transparent; right half white above, black below.
HICON MonochromeIcon() {
    // Rows of two bytes as in ColorIcon: the AND row makes pixels 0 to 7 transparent and 8 to 15
    // opaque, and the XOR row makes the opaque half white in the top eight rows and black in the
    // bottom eight.
    std::vector<BYTE> andBits(2 * kSize), xorBits(2 * kSize);
    for (int y = 0; y < kSize; ++y) {
        andBits[2 * y] = 0xFF;
        andBits[2 * y + 1] = 0x00;
        xorBits[2 * y] = xorBits[2 * y + 1] = y < kSize / 2 ? 0xFF : 0x00;
    }
    return CreateIcon(nullptr, kSize, kSize, 1, 1, andBits.data(), xorBits.data());
}

Gdiplus::ARGB PixelAt(Gdiplus::Bitmap& image, int x, int y) {
    Gdiplus::Color c;
    image.GetPixel(x, y, &c);
    return c.GetValue();
}

// Compares byte by byte from alpha down to blue, each within 1. A transparent expectation stops
// after the alpha byte, so an expected 0 also matches 0x00123456.
void ExpectColor(Gdiplus::ARGB actual, Gdiplus::ARGB expected) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift < 24 && (expected >> 24) == 0) break;  // a transparent pixel has no colour to compare
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
            << std::hex << "actual " << actual << " expected " << expected;
    }
}

class ItemIconsTest : public ::testing::Test {
protected:
    // The three globals are saved in this order and restored by index in TearDown, so both places
    // must keep the same order. The cache points at this test's folder.
    void SetUp() override {
        saved_ = {core::CacheDir, core::ImageExt, core::SystemDir};
        core::CacheDir = folder.Path();
        core::ImageExt = L".png";
        // The tests' %SYSTEM% paths rely on SystemDir being set here.
        core::SystemDir = core::GetSystemDir();
    }
    void TearDown() override {
        core::CacheDir = saved_[0];
        core::ImageExt = saved_[1];
        core::SystemDir = saved_[2];
    }

    // Two cells, drawn into without smoothing so each icon pixel becomes a 3 x 3 block.
    std::unique_ptr<Gdiplus::Bitmap> Strip() {
        auto strip = std::make_unique<Gdiplus::Bitmap>(2 * core::kIconCell, core::kIconCell, PixelFormat32bppARGB);
        // Cleared to alpha 0, so any pixel the code under test leaves alone reads as transparent.
        Gdiplus::Graphics(strip.get()).Clear(Gdiplus::Color(0, 0, 0, 0));
        return strip;
    }

    testing_support::TempFolder folder;
    std::vector<std::wstring> saved_;
};

// One icon maker and the colours expected at three points of cell 1: its left half, and its right
// half above and below the middle.
struct IconCase {
    const char* name;
    HICON (*make)();
    Gdiplus::ARGB left, rightTop, rightBottom;
};

TEST_F(ItemIconsTest, IconsLandInTheirCellWithTheirOwnAlphaOrTheirMask) {
    const IconCase cases[] = {
        {"monochrome", MonochromeIcon, 0, 0xFFFFFFFF, 0xFF000000},
        {"colour with a mask", [] { return ColorIcon(0x000000FF, true); }, 0, 0xFF0000FF, 0xFF0000FF},
        // An icon with alpha ignores its mask.
        {"colour with alpha", [] { return ColorIcon(0x800000FF, true); }, 0x800000FF, 0x800000FF, 0x800000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HICON icon = c.make();
        ASSERT_TRUE(icon);
        auto strip = Strip();
        {
            // The Graphics lives in its own block, so it is destroyed and its drawing finished
            // before the pixels are read.
            Gdiplus::Graphics surface(strip.get());
            // Nearest-neighbour sampling with a half-pixel offset turns each icon pixel into a
            // sharp 3 x 3 block, so each sample point hits exactly one icon pixel.
            surface.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
            surface.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            // Index 1 puts the icon into the second cell, x 48 to 95.
            core::IconToBitmap(icon, 1, surface);
        }
        // x 54, y 6 is icon pixel (2, 2), in the left and top halves; x 88 at y 6 and at y 40 are
        // icon pixels (13, 2) and (13, 13), on the right.
        ExpectColor(PixelAt(*strip, 48 + 6, 6), c.left);
        ExpectColor(PixelAt(*strip, 48 + 40, 6), c.rightTop);
        ExpectColor(PixelAt(*strip, 48 + 40, 40), c.rightBottom);
        // x 40, y 40 lies in cell 0, which index 1 must not touch.
        EXPECT_EQ(PixelAt(*strip, 40, 40) >> 24, 0u) << "cell 0 stays empty";
        ICONINFO info{};
        // GetIconInfo fails on a destroyed handle, which shows that IconToBitmap took ownership of
        // the icon.
        EXPECT_FALSE(GetIconInfo(icon, &info)) << "the icon is destroyed";
    }
}

TEST_F(ItemIconsTest, NoIconDrawsNothing) {
    auto strip = Strip();
    Gdiplus::Graphics surface(strip.get());
    // A null handle and the value 1 are both passed at cell 0 and must draw nothing.
    core::IconToBitmap(nullptr, 0, surface);
    core::IconToBitmap(reinterpret_cast<HICON>(1), 0, surface);  // ExtractIcon's "no icons"
    folder.WriteFile(L"plain.txt", "no icons in here");
    // A text file has no icon resource, so GetItemIcon must return null here.
    HICON none = core::GetItemIcon(folder.PathOf(L"plain.txt"), 1);
    EXPECT_FALSE(none);
    core::IconToBitmap(none, 0, surface);
    // The Graphics object is still alive, so its pending drawing is flushed synchronously before
    // the pixel is read.
    surface.Flush(Gdiplus::FlushIntentionSync);
    EXPECT_EQ(PixelAt(*strip, 24, 24) >> 24, 0u);
}

TEST_F(ItemIconsTest, NumberedIconOfAFileIsFound) {
    HICON icon = core::GetItemIcon(L"%SYSTEM%shell32.dll", 23);
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    // An icon without a colour bitmap still has a mask of the same width, so the width is read
    // from whichever bitmap exists.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, 48) << "the file's 48-pixel image, not the 32-pixel default";
    // GetIconInfo hands out bitmaps that the caller must delete. The icon itself is destroyed
    // afterwards.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// Every pixel of the image, row by row.
std::vector<Gdiplus::ARGB> Pixels(Gdiplus::Bitmap& image) {
    std::vector<Gdiplus::ARGB> pixels;
    for (UINT y = 0; y < image.GetHeight(); ++y)
        for (UINT x = 0; x < image.GetWidth(); ++x) pixels.push_back(PixelAt(image, static_cast<int>(x), static_cast<int>(y)));
    return pixels;
}

TEST_F(ItemIconsTest, RowsOfOneBuildThatShareAnIconShowItAndTheOthersTheirOwn) {
    folder.WriteFile(L"red.png", testing_support::SolidPng(4, 4, 0xFFFF0000));
    folder.WriteFile(L"blue.png", testing_support::SolidPng(4, 4, 0xFF0000FF));
    // Rows differ only in these three fields.
    auto row = [](const std::wstring& imageFile, int index, const std::wstring& run) {
        core::TLNItem item;
        item.ImageFile = imageFile;
        item.Index = index;
        item.Run = run;
        return item;
    };
    const std::wstring shell32 = L"%SYSTEM%shell32.dll";
    // Pictures, numbered icons of one file, and the shell's icons of programs, each
    // again after another: a row must not get the icon of a row read before it.
    const std::vector<core::TLNItem> rows = {
        row(folder.PathOf(L"red.png"), 0, L""),  row(folder.PathOf(L"blue.png"), 0, L""),
        row(folder.PathOf(L"red.png"), 0, L""),  row(shell32, 23, L""),
        row(shell32, 4, L""),                    row(shell32, 23, L""),
        row(L"", 0, shell32),                    row(L"", 0, folder.PathOf(L"red.png")),
        row(L"", 0, shell32),
    };
    const int cells = static_cast<int>(rows.size());
    // One transparent cell per row, so row u draws into x 48u to 48u + 47.
    auto strip = [&] {
        auto image = std::make_unique<Gdiplus::Bitmap>(cells * core::kIconCell, core::kIconCell, PixelFormat32bppARGB);
        Gdiplus::Graphics(image.get()).Clear(Gdiplus::Color(0, 0, 0, 0));
        return image;
    };
    auto shared = strip();
    auto single = strip();
    {
        Gdiplus::Graphics sharedSurface(shared.get());
        Gdiplus::Graphics singleSurface(single.get());
        // Both strips get the same quality settings, so their pixels can be compared exactly.
        core::SetStripQuality(sharedSurface);
        core::SetStripQuality(singleSurface);
        // One ItemIcons object serves every row, while DrawItemIcon handles each row on its own.
        // Equal strips show that sharing never changes a cell.
        core::ItemIcons icons;
        for (int u = 0; u < cells; ++u) {
            icons.Draw(rows[static_cast<size_t>(u)], u, sharedSurface);
            core::DrawItemIcon(rows[static_cast<size_t>(u)], u, singleSurface);
        }
    }
    // Cell centres x 24, 72 and 120 hold red, blue and red: the third row gets red again after the
    // blue row.
    EXPECT_EQ(PixelAt(*shared, 24, 24), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*shared, 48 + 24, 24), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*shared, 2 * 48 + 24, 24), 0xFFFF0000u);
    EXPECT_TRUE(Pixels(*shared) == Pixels(*single)) << "the shared icons draw what each row's own would";
    // Icons 23 and 4 of shell32 differ: a row keyed without its number shows the other.
    auto cell = [&](int u) {
        // Clone copies one 48 x 48 cell, starting at x 48u, into a bitmap of its own.
        std::unique_ptr<Gdiplus::Bitmap> one(
            shared->Clone(Gdiplus::Rect(u * core::kIconCell, 0, core::kIconCell, core::kIconCell), PixelFormat32bppARGB));
        return Pixels(*one);
    };
    // Rows 3 and 5 both ask for icon 23 and row 4 asks for icon 4, so cell 3 must differ from cell
    // 4 and match cell 5.
    EXPECT_TRUE(cell(3) != cell(4));
    EXPECT_TRUE(cell(3) == cell(5));
}

TEST(IconHasAlpha, AnyNonZeroAlphaByteCounts) {
    const struct {
        std::vector<std::uint32_t> pixels;
        int width, height;
        bool expected;
    } cases[] = {
        {{0, 0, 0, 0}, 2, 2, false},
        {{0x00FFFFFF, 0x00123456, 0, 0}, 2, 2, false},  // colour without alpha
        {{0, 0, 0, 0x01000000}, 2, 2, true},            // the last pixel is looked at
        {{0xFF000000}, 1, 1, true},
        {{0x80000000}, 0, 1, false},  // no pixels
    };
    // The last case has a pixel with alpha but width 0, so width x height gives no pixels to read.
    for (const auto& c : cases) EXPECT_EQ(core::IconHasAlpha(c.pixels.data(), c.width, c.height), c.expected);
    // A null buffer is answered false.
    EXPECT_FALSE(core::IconHasAlpha(nullptr, 4, 4));
}

TEST_F(ItemIconsTest, SaveImagePngReplacesANamedFileAndPicksFreshNumbers) {
    Gdiplus::Bitmap image(96, 48, PixelFormat32bppARGB);
    // The pixel (255, 10, 200, 30) reads back as 0xFF0AC81E: alpha FF, red 0A, green C8, blue 1E.
    image.SetPixel(50, 10, Gdiplus::Color(255, 10, 200, 30));
    // A file that is no picture already holds the name, so the load below succeeds only if the
    // save replaced it.
    folder.WriteFile(L"main.png", "not a picture");

    EXPECT_EQ(core::SaveImagePng(L"main", image), L"main");
    auto saved = ui::LoadImageFile(folder.PathOf(L"main.png"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetWidth(), 96u);
    EXPECT_EQ(PixelAt(*saved, 50, 10), 0xFF0AC81Eu);
    EXPECT_FALSE(folder.Exists(L"main.png.tmp"));

    // An empty name asks for a new cache id. Two calls in a row must get different ids, and both
    // files must load.
    const std::wstring first = core::SaveImagePng(L"", image);
    const std::wstring second = core::SaveImagePng(L"", image);
    EXPECT_TRUE(core::IsValidCacheId(first)) << first.c_str();
    EXPECT_TRUE(core::IsValidCacheId(second)) << second.c_str();
    EXPECT_NE(first, second) << "a taken number is never reused";
    EXPECT_TRUE(ui::LoadImageFile(folder.PathOf(first + L".png")));
    EXPECT_TRUE(ui::LoadImageFile(folder.PathOf(second + L".png")));
}

TEST_F(ItemIconsTest, SaveImagePngClaimsNothingItDidNotWrite) {
    Gdiplus::Bitmap image(4, 4, PixelFormat32bppARGB);
    // A name that reaches out of the cache folder is refused with an empty result, and no file
    // appears beside the folder.
    EXPECT_EQ(core::SaveImagePng(L"..\\outside", image), L"");
    EXPECT_FALSE(ui::FileExists(folder.Path() + L"..\\outside.png"));
    // A cache folder that does not exist fails both a named save and an unnamed one. TearDown
    // restores CacheDir afterwards.
    core::CacheDir = folder.Path() + L"no such folder\\";
    EXPECT_EQ(core::SaveImagePng(L"main", image), L"");
    EXPECT_EQ(core::SaveImagePng(L"", image), L"");
}

}  // namespace
