// Pop-up mode in the real Zarvo.exe: the Start button and the Windows key through
// the real zvhook.dll, the notification icon's menu, a missing hook library, a
// hook library that faults, and menu files named by other processes.
#include "support/process.h"
#include "support/program_folder.h"
#include "support/stand_in_taskbar.h"
#include "e2e_helpers.h"
#include "ui/files.h"
#include "ui/strings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace {

using testing_support::ProgramFolder;
using testing_support::StandInTaskbar;
using testing_support::ZarvoProcess;

// A one-row menu; its height is the baseline the atom tests compare the three-row menu against.
constexpr char kMenu[] =
    "<?xml version=\"1.0\"?>\r\n<Items><item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption></item></Items>\r\n";

// Polls `done`, dispatching this thread's messages meanwhile (the stand-in taskbar
// is a window of the test).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    // Messages are pumped before every check. done() is tested once more at the deadline, so with
    // a 1000 ms timeout it runs 51 times: at 0, 20, …, 1000.
    for (DWORD waited = 0;; waited += 20) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (done()) return true;
        if (waited >= timeoutMs) return false;
        Sleep(20);
    }
}

void TapWindowsKey() {
    // The press and the release of the left Windows key go in one SendInput call, so no other
    // input comes between them.
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_LWIN;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// What the pointer is over, for the message of a hide that did not happen.
std::string PointerReport() {
    POINT p{};
    GetCursorPos(&p);
    const HWND under = WindowFromPoint(p);
    const HWND fg = GetForegroundWindow();
    return "pointer at " + std::to_string(p.x) + "," + std::to_string(p.y) + " over " +
           ui::WideToUtf8(under ? testing_support::ClassOf(under) : L"nothing") + ", foreground " +
           ui::WideToUtf8(fg ? testing_support::ClassOf(fg) : L"none");
}

// Null when Wine's standalone tray window is absent. The callers then treat the icon as gone, or
// keep polling.
HWND WineTray() { return FindWindowW(L"__winex11_standalone_tray", nullptr); }

HWND VisibleDialogOf(DWORD pid) {
    // #32770 is the class of standard dialogs and message boxes; only a visible one counts.
    for (HWND w : testing_support::TopLevelWindowsOf(pid))
        if (testing_support::ClassOf(w) == L"#32770" && IsWindowVisible(w)) return w;
    return nullptr;
}

// The program has handled what was sent before: a hang or a modal loop that waits
// for nobody shows as a missed answer.
bool AnswersWithin2s(HWND window) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so only the answer matters. SMTO_ABORTIFHUNG returns at once if the
    // window is already hung, instead of waiting the full 2000 ms.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

int HeightOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

// The one-row menu 1.xml, or the three-row menu shown instead of it.
void ExpectMenuOfRows(HWND main, bool threeRows, int oneRowHeight) {
    // The three-row case is only required to be taller, since no row height is fixed in this file.
    if (threeRows)
        EXPECT_GT(HeightOf(main), oneRowHeight) << "the three-row menu";
    else
        EXPECT_EQ(HeightOf(main), oneRowHeight) << "the one-row menu";
}

constexpr char kThreeRows[] = "<?xml version=\"1.0\"?>\r\n<Items><item><Type>0</Type><Caption>A</Caption></item>"
                              "<item><Type>0</Type><Caption>B</Caption></item>"
                              "<item><Type>0</Type><Caption>C</Caption></item></Items>\r\n";

// Files that are no menu, and names that would open a device or leave the folder.
void WriteHostileMenuFiles(ProgramFolder& folder) {
    // 2.xml is a valid three-row menu. The others fail one way each: the wrong root element, a
    // cut-off document, an empty file, and an item without Type.
    folder.WriteFile(L"2.xml", kThreeRows);
    folder.WriteFile(L"foo.xml", "<foo><item><Type>0</Type><Caption>F</Caption></item></foo>");
    folder.WriteFile(L"cut.xml", "<Items><item><Caption>cut off");
    folder.WriteFile(L"empty.xml", "");
    folder.WriteFile(L"notype.xml", "<Items><item><Caption>no type</Caption></item></Items>");
}

// A menu whose full path is longer than MAX_PATH.
std::wstring WriteLongNamedMenu(const ProgramFolder& folder) {
    const std::wstring name = std::wstring(240, L'x') + L".xml";
    const std::wstring path = L"\\\\?\\" + folder.PathOf(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // sizeof minus one leaves out the string's terminating NUL.
    WriteFile(file, kThreeRows, sizeof(kThreeRows) - 1, &written, nullptr);
    CloseHandle(file);
    EXPECT_GT(folder.PathOf(name).size(), static_cast<size_t>(MAX_PATH));
    return name;
}

class PopupModeE2E : public ::testing::Test {
protected:
    // Every test starts with Position=5 and the one-row 1.xml; tests that need more add files
    // before Start.
    void SetUp() override {
        e2e::MoveTo(640, 600);
        folder.WriteUtf16(L"config.ini", L"[General]\r\nHideSplashScreen=1\r\nPosition=5\r\n");
        folder.WriteFile(L"1.xml", kMenu);
    }
    void TearDown() override {
        e2e::MoveTo(640, 600);
        if (zarvo.IsRunning()) {
            zarvo.Close();
            zarvo.WaitForExit();
        }
    }

    // The shipped hook library is swapped for the test's fake, which logs each Hook(n) call to
    // hook.log. In the fault test, a hook.fault file makes it fault.
    void UseFakeHook() {
        folder.Remove(L"zvhook.dll");
        folder.CopyFileIn(testing_support::TestExeDir() + L"fake_zvhook.dll", L"zvhook.dll");
    }

    std::string HookLog() const { return folder.Exists(L"hook.log") ? folder.ReadFile(L"hook.log") : ""; }

    ProgramFolder folder;
    ZarvoProcess zarvo;
};

TEST_F(PopupModeE2E, StartButtonAndWindowsKeyToggleTheMenuAtThePointer) {
    ASSERT_TRUE(folder.Exists(L"zvhook.dll")) << "the hook library ships beside the program";
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    const HWND menu = zarvo.WaitForWindow(L"TForm1");
    ASSERT_TRUE(menu);
    // Made after the start: Wine's shell sends notify-icon requests to the first
    // taskbar it finds.
    StandInTaskbar taskbar;
    const auto shown = [menu] { return IsWindowVisible(menu) != FALSE; };
    const auto hidden = [menu] { return !IsWindowVisible(menu); };

    // A press on the bar, away from Start, must hide the menu that start-up showed, so the next
    // press starts from hidden.
    testing_support::PressAt(taskbar.OverBar(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil(hidden)) << "a press elsewhere hides the menu that start-up popped up; " << PointerReport();

    const POINT start = taskbar.OverStart();
    // On a press on Start, the menu opens with its left edge at the press's x and its bottom at
    // its y.
    testing_support::PressAt(start, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil(shown));
    RECT r{};
    GetWindowRect(menu, &r);
    EXPECT_EQ(r.left, start.x);
    EXPECT_EQ(r.bottom, start.y) << "below half the screen the menu opens above the pointer";
    EXPECT_EQ(taskbar.StartPresses(), 0);

    testing_support::PressAt(start, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil(hidden)) << "the Start button toggles; " << PointerReport();

    // Above half the screen, the Windows key opens the menu with its top-left corner at the
    // pointer.
    e2e::MoveTo(400, 300);
    TapWindowsKey();
    ASSERT_TRUE(PumpUntil(shown));
    GetWindowRect(menu, &r);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 300);

    testing_support::PressAt(taskbar.OverBar(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil(hidden)) << PointerReport();
    EXPECT_EQ(taskbar.StartPresses(), 0);
}

TEST_F(PopupModeE2E, TrayIconOffersItsMenuOnARightClickAndCloseRemovesHookAndIcon) {
    UseFakeHook();
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    HWND tray = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (tray = WineTray()) && IsWindowVisible(tray); }));
    RECT t{};
    GetWindowRect(tray, &t);
    const POINT icon{t.left + 12, t.top + 31};
    const DWORD pid = zarvo.Pid();

    // The left click comes first for the desktop's sake too: a click activates the tray
    // window, and under X11 the focus change it asks for arrives a moment later. Were
    // the first click a right one, that late focus could take the foreground back from
    // the menu just opened and close it; after a settled left click nothing is left
    // in flight.
    testing_support::PressAt(icon, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    // One second to prove a negative: no menu appears within it after a left click.
    EXPECT_FALSE(PumpUntil([&] { return e2e::ShownMenuOf(pid) != nullptr; }, 1000)) << "a left click opens nothing";
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == tray; }));

    testing_support::PressAt(icon, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = e2e::ShownMenuOf(pid)) != nullptr; }));
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return e2e::ShownMenuOf(pid) == nullptr; }));

    testing_support::PressAt(icon, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(PumpUntil([&] { return (popup = e2e::ShownMenuOf(pid)) != nullptr; }));
    PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);  // from no selection to the last entry, Close
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(zarvo.WaitForExit());
    EXPECT_EQ(zarvo.ExitCode(), 0u);
    // Exactly one install and one removal, in that order.
    EXPECT_EQ(HookLog(), "Hook(1)\r\nHook(0)\r\n");
    // The close keeps the Position setting in config.ini.
    EXPECT_NE(folder.ReadText(L"config.ini").find(L"Position=5"), std::wstring::npos);
    EXPECT_TRUE(PumpUntil([] { return !WineTray() || !IsWindowVisible(WineTray()); }))
        << "the icon went with the program's close";
}

TEST_F(PopupModeE2E, MissingHookLibraryShowsErrorAndTheProgramGoesOn) {
    folder.Remove(L"zvhook.dll");
    zarvo.Start(folder);
    const HWND dialog = zarvo.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ZarvoProcess::ClassOf(dialog), L"#32770");
    wchar_t title[64] = L"";
    GetWindowTextW(dialog, title, 64);
    EXPECT_STREQ(title, L"Error");
    EXPECT_NE(zarvo.DialogText(dialog).find(L"Error!"), std::wstring::npos);
    // IGNORE lets the program go on without the hook; the test then expects a normal start and a
    // zero exit code.
    zarvo.ClickDialogButton(dialog, IDIGNORE);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    zarvo.Close();
    ASSERT_TRUE(zarvo.WaitForExit());
    EXPECT_EQ(zarvo.ExitCode(), 0u);
}

TEST_F(PopupModeE2E, AFaultingHookLibraryEndsTheProgramWithAFailureAndNoDialog) {
    UseFakeHook();
    folder.WriteFile(L"hook.fault", "");
    zarvo.Start(folder);
    EXPECT_EQ(zarvo.WaitForDialog(10000), nullptr) << "neither a message nor a crash dialog";
    ASSERT_TRUE(zarvo.WaitForExit(10000));
    EXPECT_NE(zarvo.ExitCode(), 0u);
    // The log stops at the install: the process ended before any removal was logged.
    EXPECT_EQ(HookLog(), "Hook(1)\r\n");
}

TEST_F(PopupModeE2E, MenuFilesNamedByAnotherProcessAreTakenOnlyWhenTheyAreMenusInTheProgramFolder) {
    UseFakeHook();
    WriteHostileMenuFiles(folder);
    const std::wstring longName = WriteLongNamedMenu(folder);
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    const HWND main = zarvo.WaitForWindow(L"TForm1");
    ASSERT_TRUE(main);
    ASSERT_TRUE(e2e::WaitUntil([main] { return IsWindowVisible(main) != FALSE; }));
    // Taken before any atom is sent, while 1.xml is shown; each case compares against it.
    const int oneRow = HeightOf(main);
    struct Case {
        std::wstring name;
        bool threeRows;  // which menu shows afterwards
    };
    // Every rejected name leaves the menu that was already shown. Up to 2.xml that is the one-row
    // menu. After 2.xml is taken, foo.xml and aux.xml leave the three-row menu up, until 1.xml
    // brings the one-row menu back.
    const Case cases[] = {
        {L"aux.xml", false},     {L"com1.xml", false},  {L"CON.xml", false},     {L"nul.xml", false},
        {L"lpt1.xml", false},    {L"conin$.xml", false}, {L"sub\\aux.xml", false}, {L"foo.xml", false},
        {L"cut.xml", false},     {L"empty.xml", false}, {L"notype.xml", false},  {longName, false},
        {L"2.xml", true},        {L"foo.xml", true},    {L"aux.xml", true},      {L"1.xml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::WideToUtf8(c.name));
        DWORD_PTR result = 0;
        // Sent with no atom while the menu is shown, the message hides it, as the next assertion
        // requires, so each case starts hidden.
        if (IsWindowVisible(main)) {
            ASSERT_TRUE(SendMessageTimeoutW(main, WM_USER + 77, 0, 0, SMTO_ABORTIFHUNG, 10000, &result));
        }
        ASSERT_FALSE(IsWindowVisible(main));
        // A global atom carries the name across processes; the program is expected to delete it
        // once read, which the wait below watches for.
        const ATOM atom = GlobalAddAtomW(c.name.c_str());
        ASSERT_NE(atom, 0);
        ASSERT_TRUE(PostMessageW(main, WM_USER + 77, 0, atom));
        // The handler takes the atom first; what it does afterwards must end.
        ASSERT_TRUE(e2e::WaitUntil([&] { return GlobalFindAtomW(c.name.c_str()) == 0; }));
        ASSERT_TRUE(AnswersWithin2s(main));
        // Even a rejected name must raise no dialog, since the request came from another process.
        EXPECT_EQ(VisibleDialogOf(zarvo.Pid()), nullptr) << "no question on behalf of another process";
        EXPECT_TRUE(IsWindowVisible(main)) << "the menu pops up";
        ExpectMenuOfRows(main, c.threeRows, oneRow);
    }
    ASSERT_TRUE(zarvo.Close());
    ASSERT_TRUE(zarvo.WaitForExit());
    EXPECT_EQ(zarvo.ExitCode(), 0u);
}

TEST_F(PopupModeE2E, AMenuFileOnTheCommandLineFollowsTheRuleOfTheAtom) {
    UseFakeHook();
    WriteHostileMenuFiles(folder);
    // The process id in the name keeps parallel runs from sharing the file one folder above the
    // program folder.
    const std::wstring outsideName = L"zarvo-outside-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    const std::wstring outside = folder.Path() + L"..\\" + outsideName;
    ASSERT_TRUE(CopyFileW(folder.PathOf(L"2.xml").c_str(), outside.c_str(), FALSE));
    const std::wstring outsideBackup = ui::ChangeFileExt(outside, L".bak");
    // Set by the first case, which has no argument, so that case must stay first.
    int oneRow = 0;
    struct Case {
        std::wstring argument;  // empty: none
        bool threeRows;
    };
    const Case cases[] = {
        {L"", false},         {L"aux.xml", false},   {L"com1.xml", false}, {L"foo.xml", false},
        {L"empty.xml", false}, {L"..\\" + outsideName, false}, {L"2.xml", true},
    };
    // Each case is a fresh start, since a command-line argument is read only at start-up.
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::WideToUtf8(c.argument));
        ZarvoProcess program;
        if (c.argument.empty())
            program.Start(folder);
        else
            program.Start(folder, {c.argument});
        ASSERT_TRUE(program.WaitForWindow(L"TEditBox")) << "the start-up ends";
        const HWND main = program.WaitForWindow(L"TForm1");
        ASSERT_TRUE(main);
        ASSERT_TRUE(AnswersWithin2s(main));
        EXPECT_EQ(VisibleDialogOf(program.Pid()), nullptr) << "no question";
        EXPECT_TRUE(e2e::WaitUntil([main] { return IsWindowVisible(main) != FALSE; }));
        if (c.argument.empty()) oneRow = HeightOf(main);
        ExpectMenuOfRows(main, c.threeRows, oneRow);
        ASSERT_TRUE(program.Close());
        ASSERT_TRUE(program.WaitForExit());
    }
    // No backup appears beside the outside file, so the program wrote nothing there.
    EXPECT_EQ(GetFileAttributesW(outsideBackup.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written outside";
    // foo.xml, rejected as a menu, is left byte for byte as it was written.
    EXPECT_EQ(folder.ReadFile(L"foo.xml"), "<foo><item><Type>0</Type><Caption>F</Caption></item></foo>");
    DeleteFileW(outside.c_str());
    DeleteFileW(outsideBackup.c_str());
}

}  // namespace
