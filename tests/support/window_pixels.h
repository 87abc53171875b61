// What a shown window's client area looks like once it and its controls are painted:
// a copy of its pixels taken from the window's own surface.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace testing_support {

class ClientPixels {
public:
    // Paints the window and its controls at once (erase included), then copies them.
    explicit ClientPixels(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GetClientRect(window, &client_);
        HDC screen = GetDC(window);
        memory_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, client_.right, client_.bottom);
        old_ = SelectObject(memory_, bitmap_);
        BitBlt(memory_, 0, 0, client_.right, client_.bottom, screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    }
    ~ClientPixels() {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
    }
    ClientPixels(const ClientPixels&) = delete;
    ClientPixels& operator=(const ClientPixels&) = delete;

    COLORREF At(int x, int y) const { return GetPixel(memory_, x, y); }
    // "x,y: RRGGBB" for a failure message.
    std::string Describe(int x, int y) const {
        const COLORREF c = At(x, y);
        char text[48];
        std::snprintf(text, sizeof text, "%d,%d: %02X%02X%02X", x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        return text;
    }

private:
    RECT client_{};
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace testing_support
