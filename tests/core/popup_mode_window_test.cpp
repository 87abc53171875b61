// Pop-up mode on the real windows: the fake hook library in the program folder, the
// notification calls recorded, the "Error!" dialog answered through its seams.
#include "main_window_fixture.h"

#include "core/edit_commands.h"
#include "core/motion.h"
#include "core/mouse_input.h"
#include "core/shell_menu.h"
#include "core/popup_mode.h"
#include "dialogs/form5.h"
#include "popups/form2.h"
#include "support/program_folder.h"
#include "ui/files.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Two rows: 36 x (16 + 2 x 36 + 12) = 36 x 100 with the built-in skin; three: 136.
constexpr char kTwoRows[] =
    "<?xml version=\"1.0\"?>\r\n<Items><item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption></item>"
    "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption></item></Items>\r\n";
constexpr char kThreeRows[] =
    "<?xml version=\"1.0\"?>\r\n<Items><item><Type>0</Type><Caption>A</Caption></item>"
    "<item><Type>0</Type><Caption>B</Caption></item><item><Type>0</Type><Caption>C</Caption></item></Items>\r\n";
// Heights of the two menus in the built-in skin, from the sums above; tests tell which file is
// shown from Main().Height().
constexpr int kTwoRowsHeight = 100;
constexpr int kThreeRowsHeight = 136;
// A resting point for the pointer, away from where the tests show the menu (300,200) and Form2
// (900,100).
constexpr POINT kAway{640, 600};

// One call to the notify-icon seam: the message, and the record copied as it was at the call,
// since the program may later change or destroy its icon.
struct Notified {
    DWORD message;
    NOTIFYICONDATAW record;
};

// Whether a popup menu came up while `open` ran; a menu that does is closed again.
bool g_menuSeen = false;
// Thread-timer callback. #32768 is the window class of pop-up menus; a visible one is marked as
// seen and sent Escape, so its modal loop ends and open can return.
void CALLBACK EscapeAnyMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    g_menuSeen = true;
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}
bool MenuShownWhile(const std::function<void()>& open) {
    g_menuSeen = false;
    // A thread timer fires every 30 ms, even inside a menu's modal loop, because that loop
    // dispatches the thread's messages.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, &EscapeAnyMenu);
    open();
    // A menu that was opened without blocking would still be up here.
    for (int i = 0; i < 5; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(30);
    }
    // The timer is killed only after the pumping, so a menu that comes up late is still caught and
    // closed.
    KillTimer(nullptr, timer);
    return g_menuSeen;
}

// Reads an icon's colour bitmap as 32-bit pixels for comparison. GetIconInfo hands over colour and
// mask bitmaps, which are deleted here; an icon that fails GetIconInfo gives an empty vector.
std::vector<uint32_t> IconPixels(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof(bm), &bm);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A positive height asks for rows bottom-up. Both icons compared are read the same way, so the
    // order does not matter; a 16 by 16 icon gives 256 values.
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// GetIconInfo fails on a destroyed icon, which tells the tests whether an old tray picture was
// freed; the bitmaps it creates are deleted at once.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

class PopupModeTest : public MainWindowTest {
protected:
    // The pointer rests away from the menu, and VistaOrLater is forced on, so errors go to the
    // task-dialog seam. Both clock hooks do nothing, 1.xml holds two rows and 2.xml three, and
    // Position=5 selects pop-up mode. Notify calls and task dialogs are recorded, and each dialog
    // is answered IDIGNORE.
    void SetUp() override {
        MainWindowTest::SetUp();
        SetCursorPos(kAway.x, kAway.y);
        // Saved so TearDown can put the global back.
        savedVista = core::VistaOrLater;
        core::VistaOrLater = true;
        core::SetMotionClockForTests([](int) {}, [](int) {});
        folder.WriteFile(L"1.xml", kTwoRows);
        folder.WriteFile(L"2.xml", kThreeRows);
        UseHook(L"fake_zvhook.dll");
        config += L"Position=5\r\n";
        core::SetNotifyIconForTests([this](DWORD message, NOTIFYICONDATAW& record) {
            notified.push_back({message, record});
            return TRUE;
        });
        core::SetTaskDialogHandler([this](const core::TaskDialogRequest& request) {
            dialogs.push_back(request);
            return IDIGNORE;
        });
    }

    // The foreground holder goes first. Then the seams and globals the tests changed are reset,
    // and the hook library is released.
    void TearDown() override {
        if (holder) DestroyWindow(holder);
        MainWindowTest::TearDown();
        core::SetNotifyIconForTests(nullptr);
        core::SetTaskDialogHandler(nullptr);
        core::SetMotionClockForTests(nullptr, nullptr);
        core::VistaOrLater = savedVista;
        // A test may leave these globals set; the next test must start from false.
        core::ContextMenuOpen = false;
        core::PopupMode = false;
        // The program keeps the library for its life; the test must let the folder go.
        for (int i = 0; i < 16; ++i) {
            HMODULE module = GetModuleHandleW(folder.PathOf(L"zvhook.dll").c_str());
            if (!module) break;
            FreeLibrary(module);
        }
    }

    void UseHook(const std::wstring& library) {
        // The old copy is removed first, so the file in place is the library asked for.
        folder.Remove(L"zvhook.dll");
        folder.CopyFileIn(testing_support::TestExeDir() + library, L"zvhook.dll");
    }

    std::vector<std::string> HookLog() const { return folder.ReadLines(L"hook.log"); }

    // SendMessageW runs the handler before returning, so a check right after sees its effect.
    // wParam is always 0, and lParam carries an atom or 0.
    void Send(UINT msg, LPARAM lp = 0) { SendMessageW(Main().Handle(), msg, 0, lp); }
    // The tray's click gives the shell's foreground to Zarvo. Called straight from a
    // test, the handler would take it from Wine's desktop through the desktop
    // thread's input, and the X11 focus events of that change end the menu at once.
    // A framed window of this thread (Wine gives such windows the X focus) holds the
    // foreground instead, so the handler's call stays within the thread.
    void TakeForegroundAndSettle() {
        holder = CreateWindowExW(0, L"STATIC", L"foreground holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 200,
                                 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(holder);
        // Messages are pumped for about 200 ms so the change has settled before the assertion.
        for (int i = 0; i < 10; ++i) {
            ui::Application::Instance().ProcessMessages();
            Sleep(20);
        }
        ASSERT_EQ(GetForegroundWindow(), holder);
    }
    // Pops the menu up (or leaves it up) with the pointer at `at`.
    void ShowAt(POINT at) {
        SetCursorPos(at.x, at.y);
        // The show message toggles: a menu already up is hidden first, so the second message shows
        // it at the new pointer.
        if (Main().Visible()) Send(core::WM_HOOK_SHOWMENU);
        Send(core::WM_HOOK_SHOWMENU);
    }
    void HideMenu() {
        if (Main().Visible()) Send(core::WM_HOOK_SHOWMENU);
    }

    // savedVista holds the global's value from before SetUp, holder is the window
    // TakeForegroundAndSettle creates, and notified and dialogs collect the seam calls in order.
    bool savedVista = false;
    HWND holder = nullptr;
    std::vector<Notified> notified;
    std::vector<core::TaskDialogRequest> dialogs;
};

TEST_F(PopupModeTest, ShowMessageTogglesTheMenuAtThePointerAboveOrBelowHalfTheScreen) {
    Start();
    ASSERT_TRUE(core::PopupMode);
    ASSERT_TRUE(Main().Visible()) << "start-up pops the menu up";
    Send(core::WM_HOOK_SHOWMENU);
    EXPECT_FALSE(Main().Visible());
    struct Case {
        POINT pointer;
        int top;
    };
    // With the pointer below half the screen, the menu opens above it, its bottom at the pointer:
    // y = half + 100 gives a top of half + 100 - 100 = half. Above half, the top is the pointer's
    // y.
    const int half = GetSystemMetrics(SM_CYSCREEN) / 2;
    for (const Case c : {Case{{300, 200}, 200}, Case{{400, half + 100}, half + 100 - kTwoRowsHeight}}) {
        SCOPED_TRACE(c.pointer.y);
        SetCursorPos(c.pointer.x, c.pointer.y);
        Send(core::WM_HOOK_SHOWMENU);
        ASSERT_TRUE(Main().Visible());
        EXPECT_EQ(Main().Left(), c.pointer.x);
        EXPECT_EQ(Main().Top(), c.top);
        Send(core::WM_HOOK_SHOWMENU);
        EXPECT_FALSE(Main().Visible());
    }
}

TEST_F(PopupModeTest, ShowMessageOutsidePopupModeChangesNothingAndLeavesTheAtom) {
    // Position=0 keeps the program out of pop-up mode. The message then leaves visibility,
    // position, size, menu file and atom as they were, and the hook is never called.
    config = L"[General]\r\nHideSplashScreen=1\r\nPosition=0\r\n";
    Start();
    ASSERT_FALSE(core::PopupMode);
    const bool visible = Main().Visible();
    // Width and Height are stored in right and bottom; only equality is checked.
    const RECT before{Main().Left(), Main().Top(), Main().Width(), Main().Height()};
    const ATOM atom = GlobalAddAtomW(L"2.xml");
    ASSERT_NE(atom, 0);
    SetCursorPos(300, 200);
    Send(core::WM_HOOK_SHOWMENU, atom);
    EXPECT_EQ(Main().Visible(), visible);
    EXPECT_EQ(core::MenuFileName, L"1.xml");
    const RECT after{Main().Left(), Main().Top(), Main().Width(), Main().Height()};
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(GlobalFindAtomW(L"2.xml"), atom) << "outside pop-up mode the message is ignored whole";
    GlobalDeleteAtom(atom);
    EXPECT_TRUE(notified.empty());
    EXPECT_FALSE(folder.Exists(L"hook.log"));
}

// Any process may add the atom: only a menu in a plain relative ".xml" file is taken.
TEST_F(PopupModeTest, AtomNamesSwitchTheMenuOnlyToAPlainRelativeXmlFileThatIsAMenu) {
    // Files that each fail one check: a folder named sub.xml, a root other than Items, an empty
    // file, and an item without Type.
    folder.WriteFile(L"sub.xml\\inside.txt", "");
    folder.WriteFile(L"foo.xml", "<foo><item><Type>0</Type><Caption>F</Caption></item></foo>");
    folder.WriteFile(L"empty.xml", "");
    folder.WriteFile(L"notype.xml", "<Items><item><Caption>no type</Caption></item></Items>");
    const std::wstring outsideName = L"zarvo-outside-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    // A valid menu one folder up, reachable only through a parent step.
    const std::wstring outside = folder.Path() + L"..\\" + outsideName;
    ASSERT_TRUE(ui::WriteFileAtomic(outside, kThreeRows));
    Start();
    struct Case {
        std::wstring name;  // empty: lParam 0
        bool integerAtom;
        const wchar_t* menu;
        int height;
    };
    // Only 2.xml is a plain relative name of a menu in the folder. Every other case, the absolute
    // path of that same file included, keeps 1.xml and its height of 100.
    const Case cases[] = {
        {L"config.ini", false, L"1.xml", kTwoRowsHeight},
        {L"..\\" + outsideName, false, L"1.xml", kTwoRowsHeight},
        {folder.PathOf(L"2.xml"), false, L"1.xml", kTwoRowsHeight},
        {L"sub.xml", false, L"1.xml", kTwoRowsHeight},
        {L"missing.xml", false, L"1.xml", kTwoRowsHeight},
        {L"foo.xml", false, L"1.xml", kTwoRowsHeight},
        {L"empty.xml", false, L"1.xml", kTwoRowsHeight},
        {L"notype.xml", false, L"1.xml", kTwoRowsHeight},
        {L"", false, L"1.xml", kTwoRowsHeight},
        {L"", true, L"1.xml", kTwoRowsHeight},
        {L"2.xml", false, L"2.xml", kThreeRowsHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.integerAtom ? L" (integer atom)" : L""));
        // Each case hides first, so its message shows the menu.
        HideMenu();
        ATOM atom = 0;
        // "#4711" makes an integer atom, which names no file.
        if (c.integerAtom) atom = GlobalAddAtomW(L"#4711");
        else if (!c.name.empty()) atom = GlobalAddAtomW(c.name.c_str());
        const bool named = !c.integerAtom && !c.name.empty();
        if (c.integerAtom || named) {
            ASSERT_NE(atom, 0);
        }
        // An lParam of 0 means no atom at all.
        Send(core::WM_HOOK_SHOWMENU, atom);
        EXPECT_TRUE(Main().Visible()) << "the menu pops up in every case";
        EXPECT_EQ(core::MenuFileName, c.menu);
        EXPECT_EQ(Main().Height(), c.height);
        if (named) {
            EXPECT_EQ(GlobalFindAtomW(c.name.c_str()), 0) << "the atom leaked";
        }
    }
    EXPECT_TRUE(boxes.empty()) << "no question on behalf of another process";
    EXPECT_EQ(Main().ItemLists[1].size(), 3u);
    EXPECT_EQ(Main().XMLDocument1.Root().ElementCount(), 3u) << "the document is the menu shown";

    // Hiding takes the atom too, and keeps the menu.
    const ATOM atom = GlobalAddAtomW(L"1.xml");
    Send(core::WM_HOOK_SHOWMENU, atom);
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(core::MenuFileName, L"2.xml");
    // The atom is deleted even though the message only hid the menu.
    EXPECT_EQ(GlobalFindAtomW(L"1.xml"), 0);
    DeleteFileW(outside.c_str());
}

// The restore question dispatches messages: a switch from there would pull the
// document from under the build and stack a question for every post.
TEST_F(PopupModeTest, AMenuFileMessageDuringAQuestionIsDroppedWithItsAtom) {
    Start();
    HideMenu();
    // A cut-off file makes BuildMainMenu ask the restore question.
    folder.WriteFile(L"1.xml", "<Items><item><Caption>cut off");
    int questions = 0;
    answer = [&](const ui::MessageBoxRequest&) {
        ++questions;
        // Two show messages, each with a fresh atom, arrive while the question is open; answering
        // No then leaves the build on 1.xml.
        for (int i = 0; i < 2; ++i) Send(core::WM_HOOK_SHOWMENU, GlobalAddAtomW(L"2.xml"));
        return IDNO;
    };
    Main().BuildMainMenu();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(core::MenuFileName, L"1.xml");
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(GlobalFindAtomW(L"2.xml"), 0) << "the atom still goes";

    // Any message box of the program, not only the build's.
    answer = [&](const ui::MessageBoxRequest&) {
        Send(core::WM_HOOK_SHOWMENU, GlobalAddAtomW(L"2.xml"));
        return IDOK;
    };
    ui::ShowMessageBox(Main().Handle(), L"text", L"Zarvo", MB_OK);
    EXPECT_EQ(core::MenuFileName, L"1.xml");
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(GlobalFindAtomW(L"2.xml"), 0);

    // With no box open, the same message switches the menu and shows it.
    Send(core::WM_HOOK_SHOWMENU, GlobalAddAtomW(L"2.xml"));
    EXPECT_EQ(core::MenuFileName, L"2.xml") << "afterwards the message acts";
    EXPECT_TRUE(Main().Visible());
}

TEST_F(PopupModeTest, HideMessageLeavesTheMenuUpWhileAGuardHolds) {
    Start();
    auto& main = Main();
    struct Guard {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Guard guards[] = {
        {"pointer over the main window",
         [&] { SetCursorPos(main.Left() + main.Width() / 2, main.Top() + main.Height() / 2); },
         [] { SetCursorPos(kAway.x, kAway.y); }},
        {"pointer over TForm2",
         [] {
             // Form2 is moved clear of the main window, so the pointer is over a menu window only
             // through this guard.
             core::Form2->SetBounds(900, 100, 60, 60);
             core::Form2->Show();
             SetCursorPos(930, 130);
         },
         [] {
             core::Form2->Hide();
             SetCursorPos(kAway.x, kAway.y);
         }},
        {"settings dialog visible", [] { core::Form5->Show(); }, [] { core::Form5->Hide(); }},
        {"plug-in busy", [&] { main.PluginBusy = true; }, [&] { main.PluginBusy = false; }},
        {"context menu's end hook set",
         [&] { main.WinEventHook = reinterpret_cast<HWINEVENTHOOK>(1); }, [&] { main.WinEventHook = nullptr; }},
        {"shell context menu open", [] { core::ContextMenuOpen = true; }, [] { core::ContextMenuOpen = false; }},
    };
    // For each guard the menu is shown at 300,200, the guard is applied, the hide message is sent,
    // and the guard is undone, so no guard's state carries into the next case.
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.name);
        ShowAt(POINT{300, 200});
        ASSERT_TRUE(main.Visible());
        g.apply();
        Send(core::WM_HOOK_HIDEMENU);
        EXPECT_TRUE(main.Visible());
        g.undo();
    }
    // Every guard is undone and the pointer is away.
    SetCursorPos(kAway.x, kAway.y);
    Send(core::WM_HOOK_HIDEMENU);
    EXPECT_FALSE(main.Visible()) << "no guard: the menu hides";
}

TEST_F(PopupModeTest, HideMessageOutsidePopupModeSlidesTheMenuOut) {
    // With OpenOnClick=1 and Position=0 the program is out of pop-up mode; there the hide message
    // sets MenuHidden instead of hiding the window.
    config = L"[General]\r\nHideSplashScreen=1\r\nPosition=0\r\nOpenOnClick=1\r\n";
    Start();
    ASSERT_FALSE(core::PopupMode);
    Main().SlideIn();
    ASSERT_FALSE(Main().MenuHidden);
    Send(core::WM_HOOK_HIDEMENU);
    EXPECT_TRUE(Main().MenuHidden);
}

TEST_F(PopupModeTest, PluginDoneEnablesTheThreeWindowsAndClearsBusy) {
    Start();
    // The three windows are disabled by hand and busy is set; the done message must undo both.
    for (HWND w : {Main().Handle(), core::Form2->Handle(), core::Form3->Handle()}) EnableWindow(w, FALSE);
    Main().PluginBusy = true;
    Send(core::WM_PLUGIN_DONE);
    for (HWND w : {Main().Handle(), core::Form2->Handle(), core::Form3->Handle()}) EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_FALSE(Main().PluginBusy);
}

// A start-up dialog dispatches messages before the menu and the later windows exist.
TEST_F(PopupModeTest, MessagesFromOutsideWaitForTheEndOfStartUp) {
    // The cut-off file makes start-up stop at the restore question, whose message loop is where
    // the posted messages would be handled.
    folder.WriteFile(L"1.xml", "<Items><item><Caption>cut off");
    bool shownDuringStartUp = true;
    bool menuDuringStartUp = true;
    answer = [&](const ui::MessageBoxRequest&) {
        // Show, tray right-release and hide are posted from inside the question and dispatched
        // there; none of them may show the menu or open the tray menu.
        menuDuringStartUp = MenuShownWhile([&] {
            PostMessageW(Main().Handle(), core::WM_HOOK_SHOWMENU, 0, 0);
            PostMessageW(Main().Handle(), core::WM_TRAYNOTIFY, 1, WM_RBUTTONUP);
            PostMessageW(Main().Handle(), core::WM_HOOK_HIDEMENU, 0, 0);
            ui::Application::Instance().ProcessMessages();
        });
        shownDuringStartUp = Main().Visible();
        return IDNO;
    };
    Start();
    ASSERT_EQ(boxes.size(), 1u) << "the restore question";
    EXPECT_FALSE(shownDuringStartUp);
    EXPECT_FALSE(menuDuringStartUp);

    // After the question, start-up ends with the menu popped up. The first show message toggles it
    // down, and a tray right-release then opens the menu.
    ASSERT_TRUE(Main().Visible());
    Send(core::WM_HOOK_SHOWMENU);
    EXPECT_FALSE(Main().Visible()) << "after start-up the messages act";
    TakeForegroundAndSettle();
    EXPECT_TRUE(MenuShownWhile([&] { Send(core::WM_TRAYNOTIFY, WM_RBUTTONUP); }));
}

TEST_F(PopupModeTest, TrayRightReleaseOpensTheShortMenuUnlessAModalFormIsUp) {
    Start();
    // A left release and a right press open nothing; the right release is what opens the menu
    // below.
    EXPECT_FALSE(MenuShownWhile([&] { Send(core::WM_TRAYNOTIFY, WM_LBUTTONUP); }));
    EXPECT_FALSE(MenuShownWhile([&] { Send(core::WM_TRAYNOTIFY, WM_RBUTTONDOWN); }));
    // The icon is the way to the commands while the menu is down. (With the menu up,
    // Wine cannot give the layered main window the X focus here, and the desktop
    // takes the foreground back; the end-to-end test right-clicks the real icon.)
    HideMenu();
    TakeForegroundAndSettle();
    EXPECT_TRUE(MenuShownWhile([&] { Send(core::WM_TRAYNOTIFY, WM_RBUTTONUP); }));
    // The tray menu is the short one: the editing commands are hidden, and settings, about and
    // close are shown.
    for (const wchar_t* name : {L"NewMI", L"DelMI", L"FindMI"}) EXPECT_FALSE(Main().PopupMenu1.Item(name).Visible) << name;
    for (const wchar_t* name : {L"SettingsMI", L"AboutMI", L"CloseMI"}) EXPECT_TRUE(Main().PopupMenu1.Item(name).Visible) << name;

    // With Form5 up, the right release opens no menu and brings Form5 forward instead.
    core::Form5->Show();
    EXPECT_FALSE(MenuShownWhile([&] { Send(core::WM_TRAYNOTIFY, WM_RBUTTONUP); }))
        << "a visible modal form is never re-entered";
    EXPECT_EQ(GetForegroundWindow(), core::Form5->Handle());
    core::Form5->Hide();
}

TEST_F(PopupModeTest, HookIsInstalledOnceAndRemovedAtCloseWithTheIcon) {
    Start();
    // Start installs the hook once through the library's export, logged as Hook(1).
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"Hook(1)"}));
    EXPECT_TRUE(Main().HookInstalled);
    const HMODULE module = Main().HookModule;
    // A second install with the hook in place calls nothing.
    Main().InstallHook();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"Hook(1)"}));
    // Only the first of the two removals calls Hook(0). Reinstalling calls Hook(1) again from the
    // same module handle, so the library was not loaded a second time.
    Main().RemoveHook();
    Main().RemoveHook();
    Main().InstallHook();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"Hook(1)", "Hook(0)", "Hook(1)"}));
    EXPECT_EQ(Main().HookModule, module);
    EXPECT_TRUE(dialogs.empty());

    notified.clear();
    // Closing removes the hook, deletes the tray icon with one NIM_DELETE, and leaves Position=5
    // in config.ini.
    CloseMainWindow();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"Hook(1)", "Hook(0)", "Hook(1)", "Hook(0)"}));
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_NE(folder.ReadText(L"config.ini").find(L"Position=5"), std::wstring::npos);

    // One load, one reference: the library goes with a single release.
    core::DestroyForms();
    const HMODULE loaded = GetModuleHandleW(folder.PathOf(L"zvhook.dll").c_str());
    ASSERT_EQ(loaded, module);
    // A single FreeLibrary unloading it shows the program held exactly one reference after
    // DestroyForms.
    FreeLibrary(loaded);
    EXPECT_EQ(GetModuleHandleW(folder.PathOf(L"zvhook.dll").c_str()), nullptr);
}

TEST_F(PopupModeTest, MissingLibraryOrExportShowsErrorAndLeavesNothingToRemove) {
    struct Case {
        const wchar_t* library;  // null: none in the folder
        bool vista;
    };
    // No library with Vista, a library lacking the hook export, and no library without Vista; each
    // case starts, checks and closes a whole program.
    for (const Case c : {Case{nullptr, true}, Case{L"fake_zvhook_without_export.dll", true}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.library ? c.library : L"no library");
        SCOPED_TRACE(c.vista);
        folder.Remove(L"zvhook.dll");
        if (c.library) UseHook(c.library);
        core::VistaOrLater = c.vista;
        dialogs.clear();
        boxes.clear();
        Start();
        EXPECT_FALSE(Main().HookInstalled);
        // Vista or later reports through the task-dialog seam; otherwise the same text comes in a
        // message box.
        if (c.vista) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].title, L"Error");
            EXPECT_EQ(dialogs[0].content, L"Error!");
            EXPECT_EQ(dialogs[0].icon, core::kIconError);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(dialogs.empty());
            EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Error!"}));
        }
        EXPECT_TRUE(Main().Visible()) << "the program goes on";
        // RemoveHook runs with nothing installed, and hook.log must still not exist afterwards.
        Main().RemoveHook();
        CloseMainWindow();
        EXPECT_FALSE(folder.Exists(L"hook.log")) << "nothing was called";
        // Each case tears down its forms and application state and frees any loaded copy, so the
        // next case's Start begins afresh.
        core::DestroyForms();
        ui::Application::Instance().ResetForTests();
        for (int i = 0; i < 4; ++i)
            if (HMODULE m = GetModuleHandleW(folder.PathOf(L"zvhook.dll").c_str())) FreeLibrary(m);
    }
}

TEST_F(PopupModeTest, TrayIconSendsTheRecordWithAPictureAndDestroysTheOldOne) {
    Start();
    // Start adds the icon with one call, and the record's fields are then compared one by one.
    ASSERT_EQ(notified.size(), 1u);
    const Notified& added = notified[0];
    EXPECT_EQ(added.message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(added.record.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V2_SIZE));
    EXPECT_EQ(added.record.hWnd, Main().Handle());
    EXPECT_EQ(added.record.uID, 1u);
    EXPECT_EQ(added.record.uFlags, 7u);
    EXPECT_EQ(added.record.uCallbackMessage, 1025u);
    EXPECT_STREQ(added.record.szTip, L"Zarvo");
    EXPECT_TRUE(IconAlive(added.record.hIcon)) << "no tray.ico: the program's icon";

    for (int operation : {0, 4}) Main().TrayIcon(operation);
    EXPECT_EQ(notified.size(), 1u) << "other operations send nothing";

    // From here on, the picture comes from tray.ico in the folder.
    folder.CopyFileIn(testing_support::DistDir() + L"tray.ico", L"tray.ico");
    const struct {
        int operation;
        DWORD message;
    } cases[] = {{3, NIM_MODIFY}, {2, NIM_DELETE}, {1, NIM_ADD}};
    // Operation 3 modifies, 2 deletes and 1 adds. Each of them sends a new picture and destroys
    // the one sent before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        const HICON previous = notified.back().record.hIcon;
        Main().TrayIcon(c.operation);
        ASSERT_EQ(notified.back().message, c.message);
        const HICON icon = notified.back().record.hIcon;
        EXPECT_TRUE(IconAlive(icon));
        EXPECT_FALSE(IconAlive(previous)) << "the previous picture is destroyed";
        // The file is loaded at the small-icon size for the pixel comparison and destroyed
        // afterwards.
        const HICON fromFile = static_cast<HICON>(LoadImageW(nullptr, folder.PathOf(L"tray.ico").c_str(), IMAGE_ICON,
                                                             GetSystemMetrics(SM_CXSMICON),
                                                             GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
        EXPECT_EQ(IconPixels(icon), IconPixels(fromFile)) << "tray.ico at the small-icon size";
        DestroyIcon(fromFile);
    }
}

}  // namespace
