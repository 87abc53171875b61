// Real pointer input that names its point. A press sent without one lands where the
// system last saw the pointer, and a program may still be handed a move from before
// the last warp (a window mapped under the old point reports it late): the press
// then goes to that earlier place.
#pragma once

#include <windows.h>

namespace testing_support {

// A mouse event at screen point `at` with the MOUSEEVENTF_* `flags`.
inline INPUT MouseInputAt(POINT at, DWORD flags) {
    const long long width = GetSystemMetrics(SM_CXSCREEN);
    const long long height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // 0 to 65535 across the primary screen, rounded up so that it maps back onto the pixel.
    in.mi.dx = static_cast<LONG>((at.x * 65536LL + width - 1) / width);
    in.mi.dy = static_cast<LONG>((at.y * 65536LL + height - 1) / height);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// The point the test last put the pointer on with MoveTo, which every SendMouse
// names: a test puts the pointer with MoveTo only.
inline POINT& PointerPoint() {
    static POINT point{640, 600};
    return point;
}
inline void MoveTo(int x, int y) {
    PointerPoint() = POINT{x, y};
    SetCursorPos(x, y);
}

// Moves the pointer to `at` and sends a press and release there (MOUSEEVENTF_*
// flags), as real input: low-level hooks see it.
inline void PressAt(POINT at, DWORD down, DWORD up) {
    MoveTo(at.x, at.y);
    INPUT in[2] = {MouseInputAt(at, down), MouseInputAt(at, up)};
    SendInput(2, in, sizeof(INPUT));
}

// One mouse event (a press, a release or a move) at the MoveTo point.
inline void SendMouse(DWORD flags) {
    INPUT in = MouseInputAt(PointerPoint(), flags);
    SendInput(1, &in, sizeof(in));
}

// The pointer put at `at` by a move event there, the move a program is told of.
inline void MovePointerTo(POINT at) {
    MoveTo(at.x, at.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

// The pointer from `from` to `to` in `steps` such moves, `stepMs` apart, as a hand
// moves it.
inline void Glide(POINT from, POINT to, int steps, DWORD stepMs) {
    for (int i = 1; i <= steps; ++i) {
        MovePointerTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Sleep(stepMs);
    }
}

}  // namespace testing_support
