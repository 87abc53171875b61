#include "core/splash.h"

#include "render/skin.h"
#include "ui/files.h"

#include <algorithm>
#include <optional>
#include <string>

namespace core {

std::uint8_t NextSplashFrame(std::uint8_t frame, int width, int height) {
    if (width <= 0) return 0;
    const int frames = std::max(1, height / width);
    return frame >= frames - 1 ? 0 : static_cast<std::uint8_t>(frame + 1);
}

bool SplashFits(SIZE image, SIZE screen) {
    constexpr long long kFrameCounterReach = 256;
    const long long side = image.cx;
    if (side <= 0 || image.cy <= 0) return false;
    return side <= screen.cx && side <= screen.cy && image.cy <= kFrameCounterReach * side;
}

SplashWindow::SplashWindow(const std::wstring& imagePath) {
    Create();
    // The size comes from the header: a picture of 20000 x 20000 pixels took gigabytes
    // to decode and the menu never came.
    const std::optional<std::string> bytes = ui::ReadFileBytes(imagePath);
    if (!bytes) return;
    const std::optional<SIZE> size = ui::PngSize(*bytes);
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!size || !SplashFits(*size, screen)) return;
    image_ = ui::LoadImageBytes(bytes->data(), bytes->size());
    if (!image_) return;  // never painted; every step does nothing
    MakeLayeredToolWindow(*this);
    const int side = static_cast<int>(image_->GetWidth());
    bitmap_.Resize(side, side);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - side) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - side) / 2;
    SetBounds(left, top, side, side);
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    frame_ = 0;
}

void SplashWindow::CreateParams(ui::CreateParams& params) {
    params.className = L"TSplash";
    params.style = WS_POPUP;
    params.exStyle = WS_EX_TOPMOST;
}

void SplashWindow::Step() {
    if (!image_) return;
    const int side = static_cast<int>(image_->GetWidth());
    // Transparent black, not the "transparent white" of old: premultiplied blending
    // adds the colour of an alpha-0 pixel, so rows a short strip leaves uncovered
    // would show white.
    bitmap_.Fill(0);
    {
        Gdiplus::Graphics g(&bitmap_.AsGdiplus());
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.DrawImage(image_.get(), Gdiplus::Rect(0, 0, side, side), 0, side * frame_, side, side,
                    Gdiplus::UnitPixel);
    }
    POINT position{Left(), Top()};
    SIZE size{side, side};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(Handle(), nullptr, &position, &size, bitmap_.Dc(), &source, 0, &blend, ULW_ALPHA);
    Sleep(50);
    frame_ = NextSplashFrame(frame_, side, static_cast<int>(image_->GetHeight()));
}

}  // namespace core
