/*
 * Decodes images from a file, an executable resource or memory into GDI+ bitmaps that hold their
 * own 32-bit ARGB pixels, reads a PNG's size from its header, and manages a top-down 32-bit DIB
 * section. The file and resource loaders both pass their bytes to LoadImageBytes, which decodes
 * through a memory stream and copies the pixels into a new bitmap. Dib shares one pixel buffer
 * between its bitmap, a memory DC made on demand and a GDI+ wrapper made on demand, and Reset
 * tears these down wrapper first.
 */
#include "ui/images.h"

#include "ui/files.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ui {

std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const std::wstring& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return nullptr;
    return LoadImageBytes(bytes->data(), bytes->size());
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageResource(const wchar_t* name) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    return LoadImageBytes(bytes, SizeofResource(module, found));
}

std::optional<SIZE> PngSize(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature, the IHDR chunk's length and type, then width and height big-endian.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const auto be32 = [bytes](size_t at) {
        std::uint32_t value = 0;
        // Bytes are read most significant first: 00 00 01 00 gives 256.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    // The format allows up to 2^31 - 1 each way; zero is no image.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    // After the check above, each value fits in a LONG.
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageBytes(const void* data, size_t size) {
    // SHCreateMemStream takes a UINT size, so larger buffers are refused rather than truncated.
    if (!data || size == 0 || size > UINT_MAX) return nullptr;
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size));
    if (!stream) return nullptr;
    // Declared before source, so the decoded bitmap is destroyed while the stream still exists;
    // the release runs on every return below.
    ScopeExit releaseStream([stream] { stream->Release(); });
    std::unique_ptr<Gdiplus::Bitmap> source(Gdiplus::Bitmap::FromStream(stream));
    if (!source || source->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const UINT width = source->GetWidth();
    const UINT height = source->GetHeight();
    if (width == 0 || height == 0) return nullptr;
    // The copy allocates its own pixels, so nothing of the stream or the input bytes is needed
    // once this returns.
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                  PixelFormat32bppARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData target{};
    if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &target) != Gdiplus::Ok)
        return nullptr;
    // Decode straight into the copy's pixels: the source converts as it reads.
    Gdiplus::BitmapData into = target;
    // UserInputBuf makes the source write its converted pixels into the copy's locked buffer,
    // using that buffer's stride.
    Gdiplus::Status status = source->LockBits(
        &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB, &into);
    // The source is unlocked only if its lock succeeded; the copy is unlocked in either case
    // before the status decides the result.
    if (status == Gdiplus::Ok) source->UnlockBits(&into);
    copy->UnlockBits(&target);
    if (status != Gdiplus::Ok) return nullptr;
    return copy;
}

void Dib::Resize(int width, int height) {
    Reset();
    // A zero or negative size becomes 1, so the DIB always has at least one pixel.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down, so row 0 is the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    if (!bits_) {
        // On failure the Dib reads as empty, and Fill sees a null pointer and does nothing.
        width_ = height_ = 0;
        return;
    }
    // Zero in every channel is fully transparent in premultiplied BGRA.
    std::fill_n(bits_, static_cast<size_t>(width_) * height_, 0u);
}

void Dib::Reset() {
    wrapper_.reset();
    // The original bitmap goes back into the DC first, so the DIB is no longer selected when the
    // DC and then the bitmap are freed.
    if (dc_ && oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
    oldBitmap_ = nullptr;
    dc_.Reset();
    bitmap_.Reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

void Dib::Fill(std::uint32_t bgra) {
    if (!bits_) return;
    // Pending GDI drawing into these bits finishes before the CPU overwrites them.
    GdiFlush();
    std::fill_n(bits_, static_cast<size_t>(width_) * height_, bgra);
}

HDC Dib::Dc() {
    if (!dc_) {
        dc_.Reset(CreateCompatibleDC(nullptr));
        // Kept so Reset can restore it before deleting the DC.
        oldBitmap_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    return dc_.Get();
}

Gdiplus::Bitmap& Dib::AsGdiplus() {
    // The wrapper points at bits_ with a stride of width * 4 and does not own them; Resize and
    // Reset drop it before the bits go.
    if (!wrapper_)
        wrapper_ = std::make_unique<Gdiplus::Bitmap>(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                                     reinterpret_cast<BYTE*>(bits_));
    return *wrapper_;
}

}  // namespace ui
