// Holds the test run's desktop. Wine starts the desktop process for the first program
// that asks for it and ends it a while after the last one has gone: a test that
// started it would hand it its output pipes, which keep ctest waiting, and the first
// tests started side by side would race to set up the display. Started once before
// the tests, this program asks for the desktop, writes its size ("1280x1024") to the
// file named by its argument, and waits until the run's wine server ends it. Meanwhile
// it says on its standard error when the desktop window changes its process or its
// size, which no test expects: the tests then meet another desktop than the one the
// run checked.
#include <windows.h>

#include <cstdio>

namespace {

struct DesktopState {
    HWND window = nullptr;
    DWORD process = 0;
    RECT rect{};

    bool operator==(const DesktopState& other) const {
        return window == other.window && process == other.process && EqualRect(&rect, &other.rect);
    }
};

DesktopState Current() {
    DesktopState state;
    state.window = GetDesktopWindow();
    if (state.window) {
        GetWindowThreadProcessId(state.window, &state.process);
        GetWindowRect(state.window, &state.rect);
    }
    return state;
}

void Report(const DesktopState& state) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(stderr, "%02u:%02u:%02u.%03u desktop window %p of process %lu at (%ld,%ld)-(%ld,%ld)\n", now.wHour,
                 now.wMinute, now.wSecond, now.wMilliseconds, static_cast<void*>(state.window),
                 static_cast<unsigned long>(state.process), state.rect.left, state.rect.top, state.rect.right,
                 state.rect.bottom);
    std::fflush(stderr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR readyFile, int) {
    // Returns once the desktop window exists, so the display is set up.
    DesktopState seen = Current();
    if (!seen.window) return 1;
    Report(seen);
    HANDLE ready = CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    char size[32];
    const int length = std::snprintf(size, sizeof(size), "%ldx%ld", seen.rect.right - seen.rect.left,
                                     seen.rect.bottom - seen.rect.top);
    DWORD written = 0;
    const bool wrote = WriteFile(ready, size, static_cast<DWORD>(length), &written, nullptr) &&
                       written == static_cast<DWORD>(length);
    CloseHandle(ready);
    if (!wrote) return 1;
    for (;;) {
        Sleep(500);
        const DesktopState now = Current();
        if (!(now == seen)) {
            Report(now);
            seen = now;
        }
    }
}
