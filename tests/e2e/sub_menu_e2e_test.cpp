// The real Zarvo.exe, driven by the real pointer: pointing at a group row opens its
// sub-menu beside the launcher, a group row in there opens the third level beside it,
// and a plain row closes that again; an ordinary click leaves the group rows theirs.
#include "e2e_helpers.h"
#include "support/process.h"
#include "support/program_folder.h"
#include "support/unix_host.h"
#include "ui/sessions.h"
#include "ui/strings.h"
#include "ui/xml_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using e2e::kHeader;
using e2e::kRow;
using e2e::kTop;
using e2e::RectOf;

// Level 1: a group and a plain row. The group holds a plain row and a group of one.
constexpr char kMenu[] =
    "<?xml version=\"1.0\"?>\r\n<Items>"
    "<item><Type>2</Type><Caption>Group</Caption><subitem>"
    "<item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption><subitem/></item>"
    "<item><Type>2</Type><Caption>Inner</Caption><subitem>"
    "<item><Run>x.exe</Run><Type>0</Type><Caption>X</Caption><subitem/></item>"
    "</subitem></item>"
    "</subitem></item>"
    "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption><subitem/></item></Items>\r\n";

constexpr int kOverlap = 4;  // LeftSpace: each level overlaps the one it opened from
constexpr int kTopSpace = 2;

// Polls until `done` holds of the window's rectangle and visibility, or 10 s passed.
template <class Done>
bool WaitFor(HWND window, Done done) {
    for (int waited = 0; waited < 10000; waited += 50) {
        RECT r{};
        GetWindowRect(window, &r);
        if (done(r, IsWindowVisible(window) != FALSE)) return true;
        Sleep(50);
    }
    return false;
}

class SubMenuE2E : public e2e::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        e2e::WriteRowSkin(folder, L"SubMenuTest", L"", "LeftSpace=4\r\nTopSpace=2\r\n");
        folder.WriteFile(L"1.xml", kMenu);
    }

    // Starts the program and points at the main window's group row until its
    // sub-menu shows; `m` and `s` are then the two windows' rectangles.
    void OpenGroup() {
        zarvo.Start(folder);
        main = zarvo.WaitForWindow(L"TForm1");
        form2 = zarvo.WaitForWindow(L"TForm2");
        form3 = zarvo.WaitForWindow(L"TForm3");
        ASSERT_TRUE(main && form2 && form3);
        ASSERT_TRUE(WaitFor(main, [](const RECT& r, bool visible) { return visible && r.left == 0 && r.top == kTop; }))
            << "the menu shows at the left edge";
        m = RectOf(main);
        e2e::MoveTo(m.left + (m.right - m.left) / 2, kTop + kHeader + kRow / 2);
        ASSERT_TRUE(WaitFor(form2, [](const RECT&, bool visible) { return visible; })) << "the sub-menu opens";
        s = RectOf(form2);
    }

    HWND main = nullptr;
    HWND form2 = nullptr;
    HWND form3 = nullptr;
    RECT m{};
    RECT s{};
};

TEST_F(SubMenuE2E, GroupRowsOpenTheirLevelsBesideTheirRowsAndAPlainRowClosesTheThird) {
    ASSERT_NO_FATAL_FAILURE(OpenGroup());
    EXPECT_EQ(s.left, m.right - kOverlap);
    EXPECT_EQ(s.top, kTop + kTopSpace) << "beside its row: the row's top less the header, plus TopSpace";

    // Its second row is a group: the third level opens beside that row.
    e2e::MoveTo(s.left + (s.right - s.left) / 2, s.top + kHeader + kRow + kRow / 2);
    ASSERT_TRUE(WaitFor(form3, [](const RECT&, bool visible) { return visible; })) << "the third level opens";
    const RECT t = RectOf(form3);
    EXPECT_EQ(t.left, s.right - kOverlap);
    EXPECT_EQ(t.top, s.top + kRow + kTopSpace);
    EXPECT_EQ((s.bottom - s.top) - (t.bottom - t.top), kRow) << "two rows against one, on the same bands";
    EXPECT_TRUE(IsWindowVisible(form2)) << "the second level stays open beside it";

    // Its first row is a plain one: the third level closes, the second stays.
    e2e::MoveTo(s.left + (s.right - s.left) / 2, s.top + kHeader + kRow / 2);
    EXPECT_TRUE(WaitFor(form3, [](const RECT&, bool visible) { return !visible; })) << "a plain row closes it";
    EXPECT_TRUE(IsWindowVisible(form2));
}

// The captions a folder row's listing left in a menu file, sorted; nothing when the
// file does not load as a menu.
std::optional<std::vector<std::wstring>> ListedCaptions(const std::wstring& path) {
    ui::ComSession com(COINIT_APARTMENTTHREADED);
    ui::XmlDocument doc;
    if (!doc.Load(path) || doc.Root().Name() != L"Items") return std::nullopt;
    std::vector<std::wstring> captions;
    for (auto& item : doc.Root().ElementAt(0).Child(L"subitem").ElementChildren())
        captions.push_back(item.Child(L"Caption").Text());
    std::sort(captions.begin(), captions.end());
    return captions;
}

// Names another system put into a folder that XML cannot hold stay out of its
// listing, so the menu file and its backup load at the next start.
TEST_F(SubMenuE2E, AFolderWithNamesXmlCannotHoldLeavesTheMenuFileLoadable) {
    folder.WriteFile(L"listed\\kept.txt", "x");
    ASSERT_TRUE(testing_support::TouchOnHost(folder.PathOf(L"listed"),
                                             "$'end\\357\\277\\277.txt' $'start\\001.txt' $'line\\nfeed.txt'"))
        << "the names are made on the Linux host under Wine";
    folder.WriteFile(L"1.xml", "<?xml version=\"1.0\"?>\r\n<Items><item><Run>" + ui::WideToUtf8(folder.PathOf(L"listed")) +
                                   "</Run><Type>1</Type><Param1>1</Param1><Caption>Listed</Caption><subitem/></item>"
                                   "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption><subitem/></item></Items>\r\n");
    const std::vector<std::wstring> storable = {L"kept.txt", L"line\nfeed.txt"};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "restart");
        testing_support::ZarvoProcess run;  // one process per start
        run.Start(folder);
        HWND shownMain = run.WaitForWindow(L"TForm1");
        HWND listing = run.WaitForWindow(L"TForm2");
        ASSERT_TRUE(shownMain && listing);
        ASSERT_TRUE(WaitFor(shownMain, [](const RECT& r, bool visible) { return visible && r.left == 0 && r.top == kTop; }))
            << "the menu loaded and shows";
        const RECT shown = RectOf(shownMain);
        e2e::MoveTo(shown.left + (shown.right - shown.left) / 2, kTop + kHeader + kRow / 2);
        ASSERT_TRUE(WaitFor(listing, [](const RECT&, bool visible) { return visible; })) << "the listing opens";
        EXPECT_EQ(ListedCaptions(folder.PathOf(L"1.xml")), storable);
        e2e::MoveTo(640, 600);
        ASSERT_TRUE(run.Close());
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(ListedCaptions(folder.PathOf(L"1.bak")), storable);
    }
}

TEST_F(SubMenuE2E, AfterALeftClickOnLevelTwoAGroupRowTakesTheRightClickAndReopensFromItsCache) {
    ASSERT_NO_FATAL_FAILURE(OpenGroup());
    const int x = (s.left + s.right) / 2;
    const int plainY = s.top + kHeader + kRow / 2;
    const int groupY = s.top + kHeader + kRow + kRow / 2;

    // One ordinary click on the plain row (the default launch needs a double click),
    // then time for the housekeeping timer to look at the button more than once.
    e2e::MoveTo(x, plainY);
    Sleep(300);
    e2e::SendMouse(MOUSEEVENTF_LEFTDOWN);
    e2e::SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(1000);

    // A warp to where the pointer already is still queues a move, with the old
    // position; warped on at once, the program may be handed only that stale move
    // and never the one onto the group row. Before the first hover the pointer is
    // still on the clicked row.
    auto pointAt = [](int px, int py) {
        POINT at{};
        GetCursorPos(&at);
        if (at.x != px || at.y != py) e2e::MoveTo(px, py);
    };
    auto hoverGroup = [&] {
        pointAt(x, plainY);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(form3); })) << "the plain row closes the third level";
        e2e::MoveTo(x, groupY);
        EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(form3) != FALSE; })) << "the group opens it";
        Sleep(700);  // two timer ticks over the group row
    };
    hoverGroup();
    // The first opening may give the group its cache name; from then on it is reused.
    const std::string afterFirst = folder.ReadFile(L"1.xml");
    hoverGroup();
    hoverGroup();
    EXPECT_EQ(folder.ReadFile(L"1.xml"), afterFirst) << "the level was rebuilt without its cache";

    e2e::SendMouse(MOUSEEVENTF_RIGHTDOWN);
    e2e::SendMouse(MOUSEEVENTF_RIGHTUP);
    HWND menu = nullptr;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (menu = e2e::ShownMenuOf(zarvo.Pid())) != nullptr; }, 5000))
        << "the group row's context menu opens";
    if (menu) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

}  // namespace
