/*
 * Watches the desktop around each gtest test and explains failures that involve windows or
 * activation. InstallDesktopWatch stores in one process-wide Watch whether the suite has a desktop
 * of its own, hooks the calling thread's sent window messages (and, on a shared desktop, its CBT
 * activations), and appends a listener. The hooks log each WM_ACTIVATEAPP change, and on a shared
 * desktop they add a failure when a top-level window is shown or activated. The listener clears
 * the log at each test start, checks that an owned desktop shows no other program's window,
 * snapshots the desktop at the first failing part, and prints that snapshot and the log to stdout
 * for a failed test. Both hooks are bound to the installing thread, so it must be the thread that
 * drives the test windows.
 */
#include "support/desktop_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {
namespace {

// Returns only the image file name, or "?" when the process cannot be opened or queried. Without
// any separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
std::wstring ProcessName(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return L"?";
    std::wstring path(1024, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const bool ok = QueryFullProcessImageNameW(process, 0, path.data(), &size) != FALSE;
    CloseHandle(process);
    if (!ok) return L"?";
    // On success, size holds the characters written without the terminator, so this trims the
    // 1024-character buffer to the path.
    path.resize(size);
    return path.substr(path.find_last_of(L"\\/") + 1);
}

std::wstring ThreadAndProcess(DWORD tid, DWORD pid) {
    std::wstring text = L"thread " + std::to_wstring(tid) + L" of process " + std::to_wstring(pid) + L" (" +
                        ProcessName(pid) + L")";
    if (pid == GetCurrentProcessId()) text += L" = this test program";
    return text;
}

// Class, title and state only: InternalGetWindowText sends nothing, so describing a
// window of a busy or hung process cannot block the test.
std::wstring WindowOnly(HWND hwnd) {
    // A longer title is cut to fit 128 characters with its terminator.
    wchar_t name[257] = {};
    GetClassNameW(hwnd, name, 257);
    wchar_t title[128] = {};
    InternalGetWindowText(hwnd, title, 128);
    std::wstring text = std::wstring(name) + L" \"" + title + L"\"";
    if (IsWindowVisible(hwnd)) text += L" visible";
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) text += L" topmost";
    RECT r{};
    if (GetWindowRect(hwnd, &r))
        text += L" at (" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) +
                L"," + std::to_wstring(r.bottom) + L")";
    return text;
}

// Shared callback for EnumWindows and EnumThreadWindows: lp must point to a std::vector<HWND>, and
// returning TRUE keeps enumerating, so every window is collected in enumeration order.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// The first call only measures the UTF-8 byte count and the second fills the buffer; a failed
// measure gives n == 0 and so an empty string.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The strings are built when the message arrives, because the windows or thread they name may be
// gone by the time the test ends.
struct ActivationRecord {
    ULONGLONG at;
    bool active;
    DWORD otherThread;  // WM_ACTIVATEAPP's lParam
    std::wstring receiver;
    std::wstring other;
    std::wstring foreground;
};

// An empty desktopAtFailure means no part of the current test has failed yet; testStart is the
// base of the millisecond offsets in the report.
struct Watch {
    bool ownsDesktop = true;
    ULONGLONG testStart = 0;
    std::vector<ActivationRecord> activations;
    std::wstring desktopAtFailure;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

void RecordActivateApp(HWND receiver, bool active, DWORD otherThread) {
    Watch& watch = TheWatch();
    const ULONGLONG now = GetTickCount64();
    // Every top-level window of the thread gets the message: one record per change.
    if (!watch.activations.empty()) {
        const ActivationRecord& last = watch.activations.back();
        // Example: WM_ACTIVATEAPP(FALSE, thread 42) reaching two windows at 1000 and 1030 ms gives
        // one record; the same message at 1300 ms gives a second one.
        if (last.active == active && last.otherThread == otherThread && now - last.at < 200) return;
    }
    watch.activations.push_back(ActivationRecord{now, active, otherThread, WindowOnly(receiver),
                                                 otherThread ? DescribeThread(otherThread) : L"no thread (lParam 0)",
                                                 DescribeWindow(GetForegroundWindow())});
}

// Only a window whose parent is the desktop counts, so showing a child control inside a dialog
// does not fail a shared-desktop suite.
bool IsTopLevel(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(); }

void FailWithoutOwnDesktop(const char* what, HWND hwnd) {
    ADD_FAILURE() << "this suite runs side by side on a shared desktop (it has none of its own) and " << what << " "
                  << Narrow(DescribeWindow(hwnd))
                  << ": a test that shows or activates a window belongs in a *_window_test.cpp file";
}

// Sees each message sent to a window of this thread before its window procedure handles it.
LRESULT CALLBACK CallWndProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (call->message == WM_ACTIVATEAPP) RecordActivateApp(call->hwnd, call->wParam != 0, static_cast<DWORD>(call->lParam));
        if (!TheWatch().ownsDesktop && call->message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_SHOWWINDOW) && IsTopLevel(call->hwnd))
            FailWithoutOwnDesktop("showed", call->hwnd);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
    // wp is the window about to be activated; the next hook's result is returned, so this hook
    // reports the activation without blocking it.
    if (code == HCBT_ACTIVATE) FailWithoutOwnDesktop("activated", reinterpret_cast<HWND>(wp));
    return CallNextHookEx(nullptr, code, wp, lp);
}

std::wstring DescribeActivations(const Watch& watch) {
    std::wstring text;
    for (const ActivationRecord& r : watch.activations) {
        // Signed milliseconds since OnTestStart, e.g. a record at tick 6250 with testStart 5000
        // prints "at 1250 ms".
        const long long ms = static_cast<long long>(r.at) - static_cast<long long>(watch.testStart);
        text += L"  at " + std::to_wstring(ms) + L" ms: WM_ACTIVATEAPP(" + (r.active ? L"TRUE" : L"FALSE") + L") to " +
                r.receiver + L"\n    " + (r.active ? L"taken from " : L"given to ") + r.other +
                L"\n    foreground then: " + r.foreground + L"\n";
    }
    // An empty log prints "none", so the report section is never blank.
    return text.empty() ? L"  none\n" : text;
}

// Visible top-level windows of other programs than this one and Wine's own shell.
std::vector<HWND> ForeignWindows() {
    std::vector<HWND> all;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> foreign;
    for (HWND w : all) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // _wcsicmp is nonzero on a mismatch, so any process not named explorer.exe (in any case)
        // counts, including one whose name could not be read ("?").
        if (IsWindowVisible(w) && pid != GetCurrentProcessId() && _wcsicmp(ProcessName(pid).c_str(), L"explorer.exe"))
            foreign.push_back(w);
    }
    return foreign;
}

// A test that drives the desktop starts on one where no other program shows a window:
// a visible window of another program can take the activation (Wine hands it to the
// next visible window when the active one goes) or the press meant for ours. A
// program an earlier test started is given a moment to end.
void ExpectCleanDesktop() {
    // Rechecks every 50 ms for up to 5 s: a window that closes after 300 ms passes after about six
    // checks, while one still shown at 5 s gives a single failure listing every remaining window.
    constexpr ULONGLONG kGraceMs = 5000;
    const ULONGLONG start = GetTickCount64();
    std::vector<HWND> foreign = ForeignWindows();
    while (!foreign.empty() && GetTickCount64() - start < kGraceMs) {
        Sleep(50);
        foreign = ForeignWindows();
    }
    if (foreign.empty()) return;
    std::wstring list;
    for (HWND w : foreign) list += L"\n  " + DescribeWindow(w);
    ADD_FAILURE() << "another program shows windows on the desktop this test drives (left behind by an earlier test "
                     "on this desktop):"
                  << Narrow(list);
}

class DesktopListener : public ::testing::EmptyTestEventListener {
public:
    // The desktop check runs only when the suite owns the desktop; on a shared one, other suites'
    // windows are expected.
    void OnTestStart(const ::testing::TestInfo&) override {
        Watch& watch = TheWatch();
        watch.testStart = GetTickCount64();
        watch.activations.clear();
        watch.desktopAtFailure.clear();
        if (watch.ownsDesktop) ExpectCleanDesktop();
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        Watch& watch = TheWatch();
        // Only the first failing part is captured, so the snapshot shows the desktop as that
        // failure met it, not after later steps changed it.
        if (result.failed() && watch.desktopAtFailure.empty()) watch.desktopAtFailure = DescribeDesktop();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (!info.result()->Failed()) return;
        const Watch& watch = TheWatch();
        const std::wstring report = L"Desktop at the first failure:\n" + watch.desktopAtFailure +
                                    L"Activation changes of this program during the test:\n" +
                                    DescribeActivations(watch);
        std::fputs(Narrow(report).c_str(), stdout);
        std::fflush(stdout);
    }
};

}  // namespace

// Accepts null, which GetForegroundWindow can return, and then gives "none".
std::wstring DescribeWindow(HWND hwnd) {
    if (!hwnd) return L"none";
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    return WindowOnly(hwnd) + L" of " + ThreadAndProcess(tid, pid);
}

std::wstring DescribeThread(DWORD threadId) {
    DWORD pid = 0;
    // The process id comes from the thread handle, or else from one of the thread's windows; with
    // neither, the thread is reported as ended.
    if (HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId)) {
        pid = GetProcessIdOfThread(thread);
        CloseHandle(thread);
    }
    std::vector<HWND> windows;
    EnumThreadWindows(threadId, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    if (!pid && !windows.empty()) GetWindowThreadProcessId(windows.front(), &pid);
    std::wstring text = pid ? ThreadAndProcess(threadId, pid) : L"thread " + std::to_wstring(threadId) + L" (ended)";
    text += L", windows:";
    if (windows.empty()) text += L" none";
    for (HWND w : windows) text += L" [" + WindowOnly(w) + L"]";
    return text;
}

std::wstring DescribeDesktop() {
    std::wstring text = L"  foreground: " + DescribeWindow(GetForegroundWindow()) + L"\n";
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    text += L"  visible top-level windows, top first:\n";
    for (HWND w : windows)
        if (IsWindowVisible(w)) text += L"    " + DescribeWindow(w) + L"\n";
    return text;
}

// Meant to run once: each call sets further hooks and appends another listener, which would print
// the report again.
void InstallDesktopWatch(bool ownsDesktop) {
    TheWatch().ownsDesktop = ownsDesktop;
    // Hooks of this thread only: the tests drive their windows from it, and a hook
    // of the whole desktop would reach into the other test programs.
    SetWindowsHookExW(WH_CALLWNDPROC, CallWndProc, nullptr, GetCurrentThreadId());
    // The CBT hook's only job is failing on activation, so it is set just for a shared desktop.
    if (!ownsDesktop) SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    ::testing::UnitTest::GetInstance()->listeners().Append(new DesktopListener);
}

}  // namespace testing_support
