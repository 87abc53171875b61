// What a test program sees of the desktop it runs on: who took the activation from
// it, and what a suite without a desktop of its own must never do.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// "class "title" (visible) of thread T of process P (name.exe)"; for null, "none".
std::wstring DescribeWindow(HWND hwnd);
// "thread T of process P (name.exe), windows: ..." with the thread's top-level windows.
std::wstring DescribeThread(DWORD threadId);
// The foreground window and the visible top-level windows of other processes, one per line.
std::wstring DescribeDesktop();

// Installs the watch on the calling thread (the one that runs the tests) and adds a
// GoogleTest listener for it. Every test program calls this once before its tests.
//
// Each WM_ACTIVATEAPP the program's windows get is recorded with where the activation
// went or came from (its lParam names the other application's thread); a failing test
// prints that log and the desktop at the failure, so a lost activation tells its cause.
//
// `ownsDesktop` is false for a suite whose tests run side by side on the default
// desktop: such a suite fails any test that shows or activates a top-level window,
// since that window could take the foreground from a test beside it, and it belongs
// with the tests that get a private desktop each.
void InstallDesktopWatch(bool ownsDesktop);

}  // namespace testing_support
