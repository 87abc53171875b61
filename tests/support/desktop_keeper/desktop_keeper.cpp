// Holds the test run's desktop. Wine starts the desktop process for the first program
// that asks for it and ends it a while after the last one has gone: a test that
// started it would hand it its output pipes, which keep ctest waiting, and the first
// tests started side by side would race to set up the display. Started once before
// the tests, this program asks for the desktop, says so in the file named by its
// argument, and waits until the run's wine server ends it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR readyFile, int) {
    // Returns once the desktop window exists, so the display is set up.
    if (!GetDesktopWindow()) return 1;
    HANDLE ready = CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    for (;;) Sleep(INFINITE);
}
