// The real Zarvo.exe and real input: a click on a quick-run row opens the box, a
// command typed at once runs on Enter, a command that cannot start brings the box
// back silently, and a search result opens by a double click or from the keyboard.
#include "e2e_helpers.h"
#include "support/marker_log.h"

#include <commctrl.h>

#include <string>

namespace {

void TypeText(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT keys[2] = {};
        for (INPUT& key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
    }
}

void PressKey(WORD virtualKey) {
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = virtualKey;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// The control with the keyboard focus in the program's GUI thread.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::wstring TextOf(HWND control) {
    wchar_t text[256] = {};
    // GetWindowTextW does not ask a window of another process for its text.
    SendMessageW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

void LeftClick() {
    e2e::SendMouse(MOUSEEVENTF_LEFTDOWN);
    e2e::SendMouse(MOUSEEVENTF_LEFTUP);
}

// Types `text` and waits for `rows` results of that whole text. Each key starts a new
// search that clears the list first, so rows of a shorter prefix ("qma") may show for
// a moment and vanish again; only once the edit holds the whole text are the rows it
// brings the last ones.
bool TypeAndWaitForRows(HWND box, const std::wstring& text, int rows) {
    HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
    HWND list = FindWindowExW(box, nullptr, WC_LISTVIEWW, nullptr);
    TypeText(text);
    if (e2e::WaitUntil([&] { return TextOf(edit) == text && ListView_GetItemCount(list) == rows; })) return true;
    ADD_FAILURE() << "the typed text \"" << ui::WideToUtf8(TextOf(edit)) << "\" found " << ListView_GetItemCount(list)
                  << " rows";
    return false;
}

std::string QuickRunItem(const std::string& run, const std::string& params) {
    return "<item><Run>" + run + "</Run><Params>" + params + "</Params><Type>6</Type><Caption>Run</Caption></item>";
}

std::string FileItem(const std::string& caption) {
    return "<item><Run>C:\\none\\" + caption + ".exe</Run><Type>0</Type><Caption>" + caption + "</Caption></item>";
}

class QuickRunE2E : public e2e::ProgramTest {
protected:
    // Starts the program over this menu and waits for it to have slid in.
    HWND StartWithMenu(const std::string& items) {
        folder.WriteFile(L"1.xml", "<?xml version=\"1.0\"?>\r\n<Items>" + items + "</Items>\r\n");
        e2e::WriteRowSkin(folder, L"RunTest");
        zarvo.Start(folder);
        if (!zarvo.WaitForWindow(L"TEditBox")) return nullptr;
        HWND main = zarvo.WaitForWindow(L"TForm1");
        if (!main || !e2e::WaitUntil([&] {
                return IsWindowVisible(main) && e2e::RectOf(main).left == 0 && e2e::RectOf(main).top == e2e::kTop;
            }))
            return nullptr;
        return main;
    }

    // Opens the box over the fourth row, types a search for the marker (two results,
    // the marker first) after an arrow on the hint row, then presses `arrow`. Returns
    // the row selected once the list has the focus, -1 on failure; sets main_ and box_.
    int ArrowIntoResults(WORD arrow) {
        folder.CopyFileIn(testing_support::MarkerExePath(), L"bin\\tools\\zqmark.exe");
        const std::wstring marker = folder.PathOf(L"bin\\tools\\zqmark.exe");
        folder.WriteFile(L"Index.dat", ui::EncodeMarkedText(marker + L"\r\nC:\\none\\zqmark notes.txt\r\n"));
        main_ = StartWithMenu(FileItem("A") + FileItem("B") + FileItem("C") + QuickRunItem("1", ""));
        box_ = main_ ? OpenBoxOnRow(main_, 4) : nullptr;
        if (!box_) return -1;
        HWND edit = FindWindowExW(box_, nullptr, L"Edit", nullptr);
        HWND list = FindWindowExW(box_, nullptr, WC_LISTVIEWW, nullptr);
        // The hint row has nothing to open: the arrow leaves the focus in the edit,
        // so the text typed next still lands there.
        PressKey(VK_DOWN);
        if (!TypeAndWaitForRows(box_, L"qmar", 2)) return -1;
        EXPECT_EQ(FocusOf(box_), edit);
        PressKey(arrow);
        if (!e2e::WaitUntil([&] { return FocusOf(box_) == list; })) {
            ADD_FAILURE() << "the arrow left the focus outside the list";
            return -1;
        }
        return ListView_GetNextItem(list, -1, LVNI_SELECTED);
    }

    // Clicks row `row` (1-based) and waits for the box to show.
    HWND OpenBoxOnRow(HWND main, int row) {
        const RECT m = e2e::RectOf(main);
        e2e::MoveTo(m.left + (m.right - m.left) / 2, e2e::kTop + e2e::kHeader + (row - 1) * e2e::kRow + e2e::kRow / 2);
        Sleep(300);
        LeftClick();
        HWND box = zarvo.WaitForWindow(L"TEditBox");
        if (!box || !e2e::WaitUntil([&] { return IsWindowVisible(box) != FALSE; })) return nullptr;
        return box;
    }

    HWND main_ = nullptr;
    HWND box_ = nullptr;
};

TEST_F(QuickRunE2E, ACommandTypedAtOnceRunsOnEnterThroughTheParams) {
    folder.CopyFileIn(testing_support::MarkerExePath(), L"bin\\marker.exe");
    const std::string params = ui::WideToUtf8(folder.PathOf(L"bin\\")) + "%s";
    HWND main = StartWithMenu(FileItem("A") + QuickRunItem("1", params));
    ASSERT_TRUE(main);
    ASSERT_TRUE(OpenBoxOnRow(main, 2));
    TypeText(L"marker.exe");
    PressKey(VK_RETURN);
    const auto records = testing_support::WaitForMarkerLog(folder.PathOf(L"bin\\marker.log"), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].showWindow, SW_SHOW);
    EXPECT_EQ(e2e::RectOf(main).left, 0) << "the menu stays";
}

TEST_F(QuickRunE2E, ACommandTheShellCannotStartShowsNoMessageAndTheBoxComesBackWithItsText) {
    HWND main = StartWithMenu(FileItem("A") + QuickRunItem("0", ""));
    ASSERT_TRUE(main);
    HWND box = OpenBoxOnRow(main, 2);
    ASSERT_TRUE(box);
    HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    TypeText(L"zq-no-such-command");
    ASSERT_TRUE(e2e::WaitUntil([&] { return TextOf(edit) == L"zq-no-such-command"; }));
    PressKey(VK_RETURN);
    // The box comes back with its whole text selected, as every showing leaves it;
    // a message of the shell would be modal inside the launch and hold it hidden.
    const DWORD whole = MAKELONG(0, 18);
    const bool back = e2e::WaitUntil([&] {
        return IsWindowVisible(box) && static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0)) == whole;
    });
    const HWND message = zarvo.WaitForDialog(back ? 500 : 100);
    EXPECT_FALSE(message) << ui::WideToUtf8(message ? zarvo.DialogText(message) : L"");
    ASSERT_TRUE(back);
    EXPECT_EQ(TextOf(edit), L"zq-no-such-command");
    EXPECT_EQ(FocusOf(box), edit) << "typing goes on in the edit";
    EXPECT_EQ(e2e::RectOf(main).left, 0) << "the menu stays";
}

// The box closed by Esc, and by Enter running the typed command, leaves the menu
// there and its row as clickable as before: a later real click opens the box again.
TEST_F(QuickRunE2E, TheRowOpensTheBoxAgainAfterEscAndAfterACommandRan) {
    folder.CopyFileIn(testing_support::MarkerExePath(), L"bin\\marker.exe");
    const std::string params = ui::WideToUtf8(folder.PathOf(L"bin\\")) + "%s";
    HWND main = StartWithMenu(FileItem("A") + QuickRunItem("1", params));
    ASSERT_TRUE(main);
    HWND box = OpenBoxOnRow(main, 2);
    ASSERT_TRUE(box);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(box); }));
    // Past the double-click time, which would make the next press a double click.
    Sleep(GetDoubleClickTime());
    ASSERT_TRUE(OpenBoxOnRow(main, 2)) << "the click after Esc opened no box";
    TypeText(L"marker.exe");
    PressKey(VK_RETURN);
    ASSERT_EQ(testing_support::WaitForMarkerLog(folder.PathOf(L"bin\\marker.log"), 1).size(), 1u);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(box); }));
    ASSERT_EQ(e2e::RectOf(main).left, 0) << "the menu stays";
    Sleep(GetDoubleClickTime());
    EXPECT_TRUE(OpenBoxOnRow(main, 2)) << "the click after the command ran opened no box";
}

TEST_F(QuickRunE2E, UpFromTheEditSelectsTheLastResultAndEscInTheListClosesTheBox) {
    // The list lies above the edit: Up enters it at its last row.
    ASSERT_EQ(ArrowIntoResults(VK_UP), 1);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(box_); }));
    EXPECT_EQ(e2e::RectOf(main_).left, 0) << "the menu stays";
    EXPECT_FALSE(folder.Exists(L"bin\\tools\\marker.log")) << "nothing was opened";
}

TEST_F(QuickRunE2E, DownFromTheEditSelectsTheFirstResultAndEnterOpensIt) {
    ASSERT_EQ(ArrowIntoResults(VK_DOWN), 0);
    PressKey(VK_RETURN);
    const auto records = testing_support::WaitForMarkerLog(folder.PathOf(L"bin\\tools\\marker.log"), 1);
    ASSERT_EQ(records.size(), 1u) << "Enter opens the selected row as a double click does";
    EXPECT_EQ(records[0].showWindow, SW_SHOWNORMAL);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(box_); }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::RectOf(main_).left < 0; })) << "the menu slides out";
}

TEST_F(QuickRunE2E, ADoubleClickOnASearchResultOpensItNormally) {
    folder.CopyFileIn(testing_support::MarkerExePath(), L"bin\\tools\\zqmark.exe");
    const std::wstring marker = folder.PathOf(L"bin\\tools\\zqmark.exe");
    // A second match after it: the list of two rows has replaced the hint row.
    folder.WriteFile(L"Index.dat", ui::EncodeMarkedText(L"C:\\none\\other.txt\r\n" + marker +
                                                        L"\r\nC:\\none\\zqmark notes.txt\r\n"));
    // Three rows above the quick-run row make room for the list.
    HWND main = StartWithMenu(FileItem("A") + FileItem("B") + FileItem("C") + QuickRunItem("1", ""));
    ASSERT_TRUE(main);
    HWND box = OpenBoxOnRow(main, 4);
    ASSERT_TRUE(box);
    HWND list = FindWindowExW(box, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_TRUE(list && IsWindowVisible(list));
    ASSERT_TRUE(TypeAndWaitForRows(box, L"qmar", 2));
    POINT first{20, 6};
    ClientToScreen(list, &first);
    e2e::MoveTo(first.x, first.y);
    Sleep(100);
    LeftClick();
    LeftClick();
    const auto records = testing_support::WaitForMarkerLog(folder.PathOf(L"bin\\tools\\marker.log"), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].showWindow, SW_SHOWNORMAL);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::RectOf(main).left < 0; })) << "the menu slides out";
}

}  // namespace
