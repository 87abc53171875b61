// The real Zarvo.exe, dragged with the real pointer from its main window: the header
// carried across the screen takes the launcher to the other edge, and a row held and
// carried into the group that the carrying opens lands in that group, the first time.
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::kHeader;
using e2e::kTop;
using e2e::MiddleX;
using e2e::RectOf;
using e2e::RowY;
using e2e::SendMouse;
using e2e::WaitUntil;

// Moves in steps, as a hand does, so that every step is a move the program sees.
void GlideTo(POINT from, POINT to, int steps = 12) {
    testing_support::Glide(from, to, steps, 40);
    Sleep(150);
}

// Which window of the program's GUI thread holds the capture and the activation: the
// first thing to look at when a drag ends before its release.
std::string InputState(HWND main) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info);
    auto describe = [main](HWND window) {
        return window == main ? std::string("main") : window ? std::string("other") : std::string("none");
    };
    return "capture " + describe(info.hwndCapture) + ", active " + describe(info.hwndActive) + ", foreground " +
           describe(GetForegroundWindow());
}

class MainWindowDragE2E : public e2e::ProgramTest {
protected:
    void TearDown() override {
        if (buttonDown) SendMouse(MOUSEEVENTF_LEFTUP);
        ProgramTest::TearDown();
    }
    void Press() {
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        buttonDown = true;
    }
    void Release() {
        SendMouse(MOUSEEVENTF_LEFTUP);
        buttonDown = false;
    }
    std::wstring IniValue(const wchar_t* key) {
        wchar_t buffer[64] = L"";
        GetPrivateProfileStringW(L"General", key, L"<missing>", buffer, 64, (folder.Path() + L"config.ini").c_str());
        return buffer;
    }

    bool buttonDown = false;
};

TEST_F(MainWindowDragE2E, HeaderCarriedToTheRightEdgeMovesTheLauncherThereAndTheCloseStoresIt) {
    e2e::WriteRowSkin(folder, L"DragTest");
    folder.WriteFile(L"1.xml", "<?xml version=\"1.0\"?>\r\n<Items><item><Run>a.exe</Run><Type>0</Type>"
                               "<Caption>A</Caption><subitem/></item></Items>\r\n");
    zarvo.Start(folder);
    HWND main = zarvo.WaitForWindow(L"TForm1");
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) && RectOf(main).top == kTop; })) << "the menu shows";
    const RECT before = RectOf(main);
    const int width = before.right - before.left;
    const int screen = GetSystemMetrics(SM_CXSCREEN);

    const POINT grip{MiddleX(before), before.top + kHeader / 2};
    e2e::MoveTo(grip.x, grip.y);
    SendMouse(MOUSEEVENTF_MOVE);
    Sleep(200);
    Press();
    Sleep(100);
    // Down the edge first: the window follows the pointer along its edge.
    GlideTo(grip, {grip.x, grip.y + 60}, 4);
    EXPECT_TRUE(WaitUntil([&] { return RectOf(main).top == kTop + 60; }, 2000))
        << "the window follows the header to " << RectOf(main).top << "; " << InputState(main);
    const std::string afterFirstSteps = InputState(main);
    GlideTo({grip.x, grip.y + 60}, {screen - 20, grip.y + 60});
    Release();

    EXPECT_TRUE(WaitUntil([&] { return RectOf(main).right == screen && IsWindowVisible(main); }))
        << "the launcher shows at the right edge; after the first steps: " << afterFirstSteps << "; left "
        << RectOf(main).left << " of " << screen;
    EXPECT_EQ(RectOf(main).right - RectOf(main).left, width);

    ASSERT_TRUE(zarvo.Close());
    ASSERT_TRUE(zarvo.WaitForExit());
    EXPECT_EQ(IniValue(L"Position"), L"1");
}

TEST_F(MainWindowDragE2E, RowCarriedIntoTheGroupItOpensLandsThereOnTheFirstDrag) {
    e2e::WriteRowSkin(folder, L"DragTest", L"HideWarnings=1\r\n", "LeftSpace=4\r\nTopSpace=2\r\n");
    folder.WriteFile(L"1.xml",
                     "<?xml version=\"1.0\"?>\r\n<Items>"
                     "<item><Type>2</Type><Caption>Group</Caption><subitem>"
                     "<item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption><subitem/></item>"
                     "</subitem></item>"
                     "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption><subitem/></item></Items>\r\n");
    zarvo.Start(folder);
    HWND main = zarvo.WaitForWindow(L"TForm1");
    HWND form2 = zarvo.WaitForWindow(L"TForm2");
    ASSERT_TRUE(main && form2);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) && RectOf(main).top == kTop; })) << "the menu shows";
    const RECT m = RectOf(main);

    // B is held until its drag starts; carried up over Group's row, which opens the
    // group for the first time since the start, and on into the group.
    const POINT b{MiddleX(m), RowY(m, 2)};
    e2e::MoveTo(b.x, b.y);
    SendMouse(MOUSEEVENTF_MOVE);
    Sleep(300);
    Press();
    Sleep(700);  // the drag starts 400 ms after the press
    const POINT group{MiddleX(m), RowY(m, 1)};
    GlideTo(b, group, 4);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form2) != FALSE; })) << "the group opens";
    const RECT s = RectOf(form2);
    GlideTo(group, {MiddleX(s), RowY(s, 1)}, 6);
    const std::string beforeRelease = InputState(main);
    Release();

    EXPECT_TRUE(WaitUntil([&] {
        return e2e::Values(folder.ReadFile(L"1.xml"), "Caption") == std::vector<std::string>{"Group", "B", "A"};
    })) << "B lands first in Group; before the release: " << beforeRelease << "\n" << folder.ReadFile(L"1.xml");
}

}  // namespace
