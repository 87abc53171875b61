// The real Zarvo.exe deletes a row of its sub-menu window through the row's context
// menu: real pointer, keys posted to the menu, the menu file checked.
#include "e2e_helpers.h"
#include "support/process.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::kHeader;
using e2e::kRow;
using e2e::kTop;
using e2e::ShownMenuOf;
using e2e::Values;
using e2e::WaitUntil;

constexpr char kMenu[] =
    "<?xml version=\"1.0\"?>\r\n<Items>"
    "<item><Type>2</Type><Caption>Group</Caption><subitem>"
    "<item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption><subitem/></item>"
    "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption><subitem/></item>"
    "<item><Run>c.exe</Run><Type>0</Type><Caption>C</Caption><subitem/></item>"
    "</subitem></item>"
    "<item><Run>z.exe</Run><Type>0</Type><Caption>Z</Caption><subitem/></item></Items>\r\n";

// The Delete entry as the arrow keys reach it in a row's menu (the first Down selects
// the first entry; separators are skipped).
constexpr int kDelete = 9;

class SubMenuDeleteE2E : public e2e::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        e2e::WriteRowSkin(folder, L"DeleteTest", L"HideWarnings=1\r\n");
        folder.WriteFile(L"1.xml", kMenu);
    }

    // Starts the program, opens Group, and chooses Delete in the menu of its row B.
    void ChooseDeleteOnRowB() {
        zarvo.Start(folder);
        main = zarvo.WaitForWindow(L"TForm1");
        form2 = zarvo.WaitForWindow(L"TForm2");
        ASSERT_TRUE(main && form2);
        ASSERT_TRUE(WaitUntil([&] {
            const RECT r = e2e::RectOf(main);
            return IsWindowVisible(main) && r.left == 0 && r.top == kTop;
        })) << "the menu shows at the left edge";
        const RECT m = e2e::RectOf(main);
        e2e::MoveTo(m.left + (m.right - m.left) / 2, kTop + kHeader + kRow / 2);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form2) != FALSE; })) << "the sub-menu opens";
        const RECT s = e2e::RectOf(form2);

        // Row B of the sub-menu, selected by the hover, then its menu.
        e2e::MoveTo(s.left + (s.right - s.left) / 2, s.top + kHeader + kRow + kRow / 2);
        Sleep(300);
        e2e::SendMouse(MOUSEEVENTF_RIGHTDOWN);
        e2e::SendMouse(MOUSEEVENTF_RIGHTUP);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = ShownMenuOf(zarvo.Pid())) != nullptr; })) << "no context menu";
        for (int i = 0; i < kDelete; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    }

    HWND main = nullptr;
    HWND form2 = nullptr;
};

TEST_F(SubMenuDeleteE2E, DeleteFromASubMenuRowsContextMenuRemovesTheRow) {
    ASSERT_NO_FATAL_FAILURE(ChooseDeleteOnRowB());
    const RECT s = e2e::RectOf(form2);

    const std::vector<std::string> expected = {"Group", "A", "C", "Z"};
    std::vector<std::string> captions;
    WaitUntil([&] { return (captions = Values(folder.ReadFile(L"1.xml"), "Caption")) == expected; });
    EXPECT_EQ(captions, expected);
    EXPECT_FALSE(zarvo.WaitForDialog(500)) << "HideWarnings asks nothing";
    EXPECT_TRUE(WaitUntil([&] {
        RECT now{};
        GetWindowRect(form2, &now);
        return (s.bottom - s.top) - (now.bottom - now.top) == kRow;
    })) << "the sub-menu was rebuilt one row shorter";
}

TEST_F(SubMenuDeleteE2E, TheMenuStaysAfterTheDeleteQuestionIsAnswered) {
    e2e::WriteRowSkin(folder, L"DeleteTest");
    ASSERT_NO_FATAL_FAILURE(ChooseDeleteOnRowB());
    HWND question = zarvo.WaitForDialog();
    ASSERT_TRUE(question) << "the delete question";
    HWND no = GetDlgItem(question, IDNO);
    ASSERT_TRUE(no);
    const RECT button = e2e::RectOf(no);
    e2e::MoveTo((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    e2e::SendMouse(MOUSEEVENTF_LEFTDOWN);
    e2e::SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        GUITHREADINFO input{};
        input.cbSize = sizeof(input);
        return GetGUIThreadInfo(thread, &input) && input.hwndActive == main;
    }, 2000)) << "the main window has the activation back";
    // An answer is no switch to another program: the slide-out that such a switch
    // starts takes about a second and a half, and does not come.
    Sleep(3000);
    EXPECT_EQ(e2e::RectOf(main).left, 0) << "the menu left with the question";
    EXPECT_EQ(Values(folder.ReadFile(L"1.xml"), "Caption"), (std::vector<std::string>{"Group", "A", "B", "C", "Z"}));
}

}  // namespace
