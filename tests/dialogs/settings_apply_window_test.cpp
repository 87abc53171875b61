// What Apply puts into effect: a skin switch (and a broken skin), the index folders,
// the start-with-Windows entry, and the placement of the menu.
#include "form5_fixture.h"

#include "core/search_index.h"
#include "core/startup.h"
#include "popups/form2.h"
#include "popups/zv_hint.h"
#include "support/held_file.h"
#include "ui/cursor.h"
#include "ui/files.h"
#include "ui/strings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace dialogs::form5;

// Each test in this group starts with three skins on disk and alpha stored as the last skin.
// WriteSkin's number is the menu width the tests expect: alpha 50, Beta 70.
class SettingsSkinTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The Autor and Comments lines are what the first test expects in the author label and the
        // memo.
        WriteSkin(L"alpha", 50, true, true, L"Autor=Ann\r\nComments=First skin\r\n");
        WriteSkin(L"Beta", 70, false, false, L"Autor=Bob\r\n");
        WriteSkin(L"gamma", 60, true, false);
        // Gamma's back.png holds bytes that are no image, so loading gamma fails. The broken-skin
        // test picks it for that reason.
        folder.WriteFile(L"Themes\\gamma\\back.png", "not a picture");
        // Start loads the stored skin, which is why the menu is 50 wide before any dialog opens.
        config += L"LastSkin=alpha\r\n";
    }
};

// The expected order alpha, Beta, gamma does not depend on case: a plain ordinal comparison would
// put "Beta" first, because 'B' sorts before 'a'.
TEST_F(SettingsSkinTest, RowsAreSortedWithTheStoredSkinSelectedAndItsDetailsShown) {
    Start();
    ASSERT_EQ(Main().Width(), 50);
    ASSERT_TRUE(RunSettings({[&] {
                                 ASSERT_EQ(ui::ComboCount(Control(kSkinComboBox)), 3);
                                 EXPECT_EQ(ui::ComboItemText(Control(kSkinComboBox), 0), L"alpha");
                                 EXPECT_EQ(ui::ComboItemText(Control(kSkinComboBox), 1), L"Beta");
                                 EXPECT_EQ(ui::ComboItemText(Control(kSkinComboBox), 2), L"gamma");
                                 // Row 0 is selected because LastSkin=alpha matches the first row.
                                 EXPECT_EQ(Index(kSkinComboBox), 0);
                                 EXPECT_TRUE(Dialog().PreviewShown());
                                 EXPECT_EQ(Text(kLBautor), L"Ann");
                                 EXPECT_EQ(Text(kMemo1), L"First skin");
                                 EXPECT_TRUE(Enabled(kCheckBox11));
                                 EXPECT_FALSE(Enabled(kButton3));
                                 // Picking Beta counts as a change, so Button3 turns on. The memo
                                 // is empty because Beta's ini has no Comments line.
                                 Pick(kSkinComboBox, 1);
                                 EXPECT_FALSE(Dialog().PreviewShown());
                                 EXPECT_EQ(Text(kLBautor), L"Bob");
                                 EXPECT_EQ(Text(kMemo1), L"");
                                 EXPECT_FALSE(Enabled(kCheckBox11));
                                 EXPECT_FALSE(Enabled(kColorPanel));
                                 EXPECT_TRUE(Enabled(kButton3));
                                 // With Beta selected, the two clicks open its folder and its
                                 // skin.ini. shellCalls records both, and the end of the test
                                 // checks them.
                                 Notify(kImage_t1, STN_CLICKED);
                                 Notify(kImage8, STN_CLICKED);
                             },
                             [&] { Cancel(); }}));
    // Cancel: the mask-less row's state does not outlive the showing.
    ASSERT_TRUE(RunSettings({[&] { EXPECT_TRUE(Enabled(kCheckBox11)); }, [&] { Cancel(); }}));
    // There are only two calls: the second showing opened nothing.
    EXPECT_EQ(shellCalls, (std::vector<std::wstring>{L"open " + folder.PathOf(L"Themes\\Beta"),
                                                     L"open " + folder.PathOf(L"Themes\\Beta\\skin.ini")}));
}

// Switching skins must regenerate the cached image but leave the menu file and unrelated files
// byte for byte.
TEST_F(SettingsSkinTest, SwitchingSkinsResizesTheMenuAndRewritesOnlyTheCache) {
    Start();
    // The backup is written only so the test can see that Apply leaves it alone.
    folder.WriteFile(L"1.bak", "backup");
    const std::string menu = folder.ReadFile(L"1.xml");
    ASSERT_TRUE(folder.Exists(L"cache\\main.png"));
    // Overwriting the cache with "stale" lets the test see whether it was rewritten: a regenerated
    // file starts with the PNG signature again.
    folder.WriteFile(L"cache\\main.png", "stale");
    ASSERT_TRUE(RunSettings({[&] {
                                 ShowTab(kAppearanceTab);
                                 Pick(kSkinComboBox, 1);
                             },
                             [&] {
                                 // Once Apply has taken the change there is nothing pending, so
                                 // Button3 is off.
                                 Apply();
                                 EXPECT_FALSE(Enabled(kButton3));
                                 // Shown at the left edge until the closing dialog takes the activation along.
                                 EXPECT_EQ(Main().Left(), -Main().Skin.MainLeftSpace);
                                 Ok();
                             }}));
    // An empty boxes means the switch raised no message box.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Main().Width(), 70);
    EXPECT_EQ(General(L"LastSkin"), L"Beta");
    EXPECT_EQ(Main().Settings.LastSkin, L"Beta");
    // The first four bytes are the PNG file signature, so the cache was written anew.
    EXPECT_EQ(folder.ReadFile(L"cache\\main.png").substr(0, 4), "\x89PNG");
    EXPECT_TRUE(folder.ReadFile(L"1.xml") == menu);
    EXPECT_EQ(folder.ReadFile(L"1.bak"), "backup");
}

// Gamma, row 2, fails to load. The old skin comes back in memory and in config.ini, and a single
// error box is shown.
TEST_F(SettingsSkinTest, BrokenSkinBringsTheOldOneBackAndKeepsLastSkin) {
    Start();
    ASSERT_TRUE(RunSettings({[&] { Pick(kSkinComboBox, 2); }, [&] { Ok(); }}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Error in theme!");
    // Width 50 shows that alpha was loaded again.
    EXPECT_EQ(Main().Width(), 50);
    EXPECT_EQ(Main().Settings.LastSkin, L"alpha");
    EXPECT_EQ(General(L"LastSkin"), L"alpha");
}

// With LastSkin naming a skin that has no folder, no row is selected. Apply reloads that stored
// name and does not write an empty one.
TEST_F(SettingsSkinTest, NoSelectedRowReloadsTheStoredSkinWithoutWritingAnEmptyOne) {
    Start();
    // Only the in-memory setting is changed here, so config.ini still names alpha until Apply
    // writes this value.
    Main().Settings.LastSkin = L"missing";
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_EQ(Index(kSkinComboBox), -1);
                                 EXPECT_EQ(Text(kLBautor), L"---");
                                 // Clicking the image with no row selected must make no shell
                                 // call; shellCalls is checked empty below.
                                 Notify(kImage_t1, STN_CLICKED);
                                 // Moving the transparency bar makes a change, so the Ok below
                                 // really applies.
                                 Slide(kTrackBar1, 50);
                             },
                             [&] { Ok(); }}));
    EXPECT_TRUE(shellCalls.empty());
    // The stored name comes back as "missing", not as an empty value.
    EXPECT_EQ(General(L"LastSkin"), L"missing");
    EXPECT_EQ(Effects(L"BackgroundTransparent"), L"50");
}

// The index list is written in the one-byte encoding while every path fits in it. It switches to
// UTF-8 with a byte order mark once one path does not.
TEST_F(SettingsTest, IndexFoldersAreSavedInTheMarkedEncodingOnlyWhenNeeded) {
    Start();
    std::vector<std::wstring> chosen;
    dialogs::ChooserFunctions choosers;
    // The stub hands out the queued paths one per call and returns false, like a cancelled
    // chooser, once the queue is empty.
    choosers.BrowseFolder = [&](HWND, std::wstring& name, std::wstring& path) {
        if (chosen.empty()) return false;
        path = chosen.front();
        name = path;
        chosen.erase(chosen.begin());
        return true;
    };
    dialogs::SetChoosersForTests(choosers);
    // 'é' fits in one byte, so the file gets the single byte E9.
    chosen = {L"C:\\caf\u00e9"};
    ASSERT_TRUE(RunSettings({[&] {
                                 ShowTab(kIndexingTab);
                                 Click(kAddToIndexBtn);
                             },
                             [&] { Ok(); }}));
    EXPECT_EQ(folder.ReadFile(core::kIndexListFile), "C:\\caf\xe9\r\n");
    // These characters have no one-byte form. The whole file, including the earlier café path,
    // must be rewritten as UTF-8 behind EF BB BF.
    chosen = {L"C:\\\u65e5\u672c"};
    ASSERT_TRUE(RunSettings({[&] {
                                 // The folder saved by the first showing is read back as one row.
                                 ASSERT_EQ(SendMessageW(Control(kIndexListBox), LB_GETCOUNT, 0, 0), 1);
                                 Click(kAddToIndexBtn);
                                 // A folder is opened by a double click on its row.
                                 SendMessageW(Control(kIndexListBox), LB_SETCURSEL, 1, 0);
                                 Notify(kIndexListBox, LBN_SELCHANGE);
                                 EXPECT_TRUE(Enabled(kDelIndexBtn));
                                 Notify(kIndexListBox, LBN_DBLCLK);
                             },
                             [&] { Ok(); }}));
    EXPECT_EQ(folder.ReadFile(core::kIndexListFile), "\xEF\xBB\xBF" "C:\\caf\xC3\xA9\r\nC:\\\xE6\x97\xA5\xE6\x9C\xAC\r\n");
    // ReadIndexList must decode the UTF-8 file back to the same two paths.
    EXPECT_EQ(core::ReadIndexList(folder.PathOf(core::kIndexListFile)),
              (std::vector<std::wstring>{L"C:\\caf\u00e9", L"C:\\\u65e5\u672c"}));
    ASSERT_EQ(shellCalls.size(), 1u);
    // One double click means exactly one shell open, for the selected row.
    EXPECT_EQ(shellCalls[0], L"open C:\\\u65e5\u672c");
}

// Saving index.txt fails while another handle holds it. The error is shown, the rows stay pending,
// and no build runs from the old list.
TEST_F(SettingsTest, AnIndexListThatCannotBeSavedIsReportedAndStaysPendingWithoutABuild) {
    // f.txt is the only file under x, so a build from the new list writes exactly that one line,
    // as checked at the end.
    folder.WriteFile(L"x\\f.txt", "f");
    folder.WriteFile(core::kIndexListFile, "C:\\old\r\n");
    // The old index data gives the test a known content to compare after the failed save.
    folder.WriteFile(core::kIndexDataFile, "C:\\old\\kept.txt\r\n");
    Start();
    dialogs::ChooserFunctions choosers;
    // Every browse returns folder x.
    choosers.BrowseFolder = [&](HWND, std::wstring& name, std::wstring& path) {
        name = path = folder.PathOf(L"x");
        return true;
    };
    dialogs::SetChoosersForTests(choosers);
    // The holder sits in an optional so it can be released partway through the second showing.
    std::optional<testing_support::FileHeldOpen> held;
    const auto rows = [&] { return SendMessageW(Control(kIndexListBox), LB_GETCOUNT, 0, 0); };
    ASSERT_TRUE(RunSettings({[&] {
                                 ASSERT_EQ(rows(), 1);
                                 // The file is taken only after the dialog has read the list,
                                 // which is why the count of one is checked first.
                                 held.emplace(folder.PathOf(core::kIndexListFile), 0);
                                 ASSERT_TRUE(held->IsOpen());
                                 ShowTab(kIndexingTab);
                                 Click(kAddToIndexBtn);
                             },
                             [&] { Ok(); }}));
    // The failure is reported with exactly one box.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Zarvo could not save its index folders to index.txt."});
    // IndexChanged stays set so that a later Apply tries the save again.
    EXPECT_TRUE(Dialog().IndexChanged);
    // With the save failed, the index data must be unchanged and no temporary data file left
    // behind.
    ASSERT_TRUE(core::WaitForIndexBuild(10000));
    EXPECT_EQ(folder.ReadFile(core::kIndexDataFile), "C:\\old\\kept.txt\r\n") << "no build from the old list";
    EXPECT_FALSE(folder.Exists(L"Index.dat.tmp"));

    // Still held at the next showing: the rows are not taken for an empty list, and the
    // next Apply once the file is free saves them and builds.
    ASSERT_TRUE(RunSettings({[&] {
                                 // The two rows are still there, both the old folder and x.
                                 EXPECT_EQ(rows(), 2);
                                 // The file is released before the Ok, so that Apply can write it.
                                 held.reset();
                                 ShowTab(kAdvancedTab);
                                 // Clicking a box on another page makes a change. The pending
                                 // index list is then saved along with it.
                                 Click(kCheckBox1);
                             },
                             [&] { Ok(); }}));
    // No new box is added, so this save succeeded.
    EXPECT_EQ(boxes.size(), 1u);
    // Both paths fit in one byte per character, so there is no byte order mark.
    EXPECT_EQ(folder.ReadFile(core::kIndexListFile), "C:\\old\r\n" + ui::WideToAnsi(folder.PathOf(L"x")) + "\r\n");
    ASSERT_TRUE(core::WaitForIndexBuild(10000));
    EXPECT_EQ(folder.ReadFile(core::kIndexDataFile), ui::WideToAnsi(folder.PathOf(L"x\\f.txt")) + "\r\n");
}

// The start-with-Windows tests use the plain fixture under their own name; runValues maps a
// registry root to the value stored there.
class SettingsRunTest : public SettingsTest {};

TEST_F(SettingsRunTest, CheckedWritesTheQuotedPathAndClearedDeletesIt) {
    Start();
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_FALSE(Checked(kCheckBox1));
                                 ShowTab(kAdvancedTab);
                                 Click(kCheckBox1);
                             },
                             [&] { Ok(); }}));
    ASSERT_EQ(runValues.size(), 1u);
    // The user's entry is the module path wrapped in double quotes.
    EXPECT_EQ(runValues[HKEY_CURRENT_USER], L"\"" + ui::ModuleFileName() + L"\"");
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_TRUE(Checked(kCheckBox1));
                                 Click(kCheckBox1);
                             },
                             [&] { Ok(); }}));
    // Clearing the box deletes the entry instead of writing an empty one.
    EXPECT_TRUE(runValues.empty());
}

// An entry under the machine key is enough to show the box checked. Applying an unrelated change
// must write no user entry, as runWrites of 0 shows.
TEST_F(SettingsRunTest, MachineEntryShowsCheckedAndAddsNoUserEntry) {
    runValues[HKEY_LOCAL_MACHINE] = L"C:\\old\\Zarvo.exe";
    Start();
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_TRUE(Checked(kCheckBox1));
                                 // CheckBox13 only makes a change so that Ok applies.
                                 Click(kCheckBox13);
                             },
                             [&] { Ok(); }}));
    EXPECT_EQ(runValues.size(), 1u);
    EXPECT_EQ(runValues.count(HKEY_CURRENT_USER), 0u);
    EXPECT_EQ(runWrites, 0);
}

// A failed Run write gives one box, and the language, the skin and the slide-in after it still
// take place.
TEST_F(SettingsRunTest, FailedWriteIsReportedOnceAndTheOtherStepsStillRun) {
    WriteSkin(L"alpha", 50, true, false);
    WriteSkin(L"beta", 64, true, false);
    folder.WriteUtf16(L"Languages\\Deutsch.ini", L"[Info]\r\nAutor=Dora\r\n");
    // The empty notes.INI gives no language row, as the count of one below shows.
    folder.WriteUtf16(L"Languages\\notes.INI", L"");
    // The slide-in at the end of Apply waits for no pointer over the menu.
    config += L"LastSkin=alpha\r\nOpenOnClick=1\r\n";
    Start();
    // From here on, every write to the Run entry fails.
    failRunWrites = true;
    // The menu is hidden first, so the test can see the slide-in that comes at the end of Apply.
    Main().SlideOut();
    ASSERT_TRUE(Main().MenuHidden);
    ASSERT_TRUE(RunSettings({[&] {
                                 ASSERT_EQ(ui::ComboCount(Control(kLangComboBox)), 1);
                                 EXPECT_EQ(ui::ComboItemText(Control(kLangComboBox), 0), L"Deutsch");
                                 Pick(kLangComboBox, 0);
                                 Pick(kSkinComboBox, 1);
                                 Click(kCheckBox1);
                             },
                             [&] {
                                 Apply();
                                 EXPECT_FALSE(Main().MenuHidden);
                                 // No screen cursor is left set once Apply returns.
                                 EXPECT_EQ(ui::ScreenCursorName(), nullptr);
                                 Cancel();
                             }}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Zarvo could not change its start with Windows.");
    // Language and skin were stored even though the Run write failed before the dialog closed.
    EXPECT_EQ(General(L"Language"), L"Deutsch");
    EXPECT_EQ(General(L"LastSkin"), L"beta");
}

// Every case that applies the pop-up branch sits here: the hook's own messages
// are answered through the task-dialog seam.
class SettingsPlacementTest : public SettingsTest {
protected:
    // Every task dialog is answered with IDOK, so the pop-up branch never waits for input.
    void SetUp() override {
        SettingsTest::SetUp();
        core::SetTaskDialogHandler([](const core::TaskDialogRequest&) { return IDOK; });
    }
    // The handler is removed before the base teardown, so it does not carry into later tests.
    void TearDown() override {
        core::SetTaskDialogHandler(nullptr);
        SettingsTest::TearDown();
    }
    bool Topmost() { return (GetWindowLongW(Main().Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    // The menu counts as last when no visible window follows it in the z-order.
    bool LastInZOrder() {
        for (HWND below = GetWindow(Main().Handle(), GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
            if (IsWindowVisible(below)) return false;
        return true;
    }
    static int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
};

// Each position button is applied in turn, and the menu's place, topmost state and desktop mode
// are checked while the dialog is still open.
TEST_F(SettingsPlacementTest, EachEdgeAndTheDesktopPlaceTheMenu) {
    Start();
    // The value is centred and rounded to nearest, ties to even. For example, 1080/2 − 301/2 =
    // 389.5 rounds to 390.
    const int middle = static_cast<int>(std::nearbyint(ScreenHeight() / 2.0 - Main().Height() / 2.0));
    // left, when empty, stands for the right edge, computed from the screen width. position is the
    // value stored under Position.
    struct Case {
        int button;
        int position;
        std::optional<int> left;
        int top;
        bool desktop;
    };
    const Case cases[] = {{kRadioButton2, 1, std::nullopt, middle, false},
                          {kRadioButton4, 3, 200, 0, false},
                          {kRadioButton7, 0, 100, 100, true},
                          {kRadioButton1, 0, -Main().Skin.MainLeftSpace, middle, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Checked inside the loop: the closing dialog takes the activation along, and
        // the menu slides out.
        ASSERT_TRUE(RunSettings({[&] {
                                     ShowTab(kPositionTab);
                                     Click(c.button);
                                 },
                                 [&] {
                                     Apply();
                                     EXPECT_EQ(Main().Settings.Position, c.position);
                                     // For the right edge the menu is pushed past the screen by
                                     // RightEdgeSize. With a width of 1920, a menu of 70 and a
                                     // size of 4, left is 1854.
                                     const int left = c.left ? *c.left
                                                             : GetSystemMetrics(SM_CXSCREEN) - Main().Width() +
                                                                   Main().Skin.RightEdgeSize;
                                     EXPECT_EQ(Main().Left(), left);
                                     EXPECT_EQ(Main().Top(), c.top);
                                     EXPECT_EQ(core::DesktopMode, c.desktop);
                                     // On the desktop the menu is not topmost and must sit below
                                     // every visible window.
                                     EXPECT_EQ(Topmost(), !c.desktop);
                                     if (c.desktop) {
                                         EXPECT_TRUE(LastInZOrder());
                                     }
                                     Cancel();
                                 }}));
        // Each showing's Position and desktop flag reach config.ini even though the dialog closed
        // with Cancel.
        EXPECT_EQ(General(L"Position"), std::to_wstring(c.position));
        EXPECT_EQ(General(L"PlaceZVOnDesktop"), c.desktop ? L"1" : L"0");
    }
}

TEST_F(SettingsPlacementTest, PopupModeAddsTheIconAndShowsTheCentredMessage) {
    // The pop-up button is enabled only when Vista is reported as absent.
    UseVista(false);
    Start();
    ASSERT_TRUE(RunSettings({[&] {
                                 ShowTab(kPositionTab);
                                 ASSERT_TRUE(Enabled(kRadioButton3));
                                 Click(kRadioButton3);
                             },
                             [&] {
                                 Apply();
                                 // The message is up while the dialog is still open.
                                 ASSERT_TRUE(core::ZVHint->Visible());
                                 // The hint is centred across the screen with the same rounding as
                                 // above, and its top is at half the screen height.
                                 const int width = core::ZVHint->Width();
                                 EXPECT_EQ(core::ZVHint->Left(),
                                           static_cast<int>(std::nearbyint(GetSystemMetrics(SM_CXSCREEN) / 2.0 - width / 2.0)));
                                 EXPECT_EQ(core::ZVHint->Top(), static_cast<int>(std::nearbyint(ScreenHeight() / 2.0)));
                             },
                             [&] { Cancel(); }}));
    EXPECT_TRUE(core::PopupMode);
    // Pop-up mode stores position 0.
    EXPECT_EQ(Main().Settings.Position, 0);
    EXPECT_EQ(General(L"Position"), L"0");
    // sleeps records each wait; this branch makes exactly two of 1000.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 1000), 2);
}

TEST_F(SettingsPlacementTest, PopupButtonIsDisabledFromVistaOn) {
    UseVista(true);
    Start();
    ASSERT_TRUE(RunSettings({[&] { EXPECT_FALSE(Enabled(kRadioButton3)); }, [&] { Cancel(); }}));
}

// With a first argument set, Apply moves nothing, and neither Position nor pop-up mode changes.
TEST_F(SettingsPlacementTest, OneShotModeLeavesThePlacementAlone) {
    Start();
    core::SetFirstArgumentForTests(L"other.xml");
    POINT before{};
    ASSERT_TRUE(RunSettings({[&] {
                                 // The place is recorded before the click, so the check after
                                 // Apply compares against the menu as it stood.
                                 before = {Main().Left(), Main().Top()};
                                 ShowTab(kPositionTab);
                                 Click(kRadioButton4);
                             },
                             [&] {
                                 Apply();
                                 EXPECT_EQ(Main().Left(), before.x);
                                 EXPECT_EQ(Main().Top(), before.y);
                                 Cancel();
                             }}));
    // The argument is set back to empty before the checks that follow.
    core::SetFirstArgumentForTests(std::wstring());
    EXPECT_EQ(Main().Settings.Position, 0);
    EXPECT_FALSE(core::PopupMode);
}

}  // namespace
