/*
 * Drives the main window through the fixture's Start against menu files, settings and arguments
 * written into a temporary folder, then checks the files, message boxes and window state it
 * leaves. Each test first writes any of 1.xml, 1.bak, 1.xml.tmp or config.ini, then calls Start,
 * then reads the window through Main() and the recorded boxes, with answer deciding how a box is
 * answered. Tests that start more than once call core::DestroyForms between runs. Some of them
 * also reset the Application or clear boxes, so that each case counts only its own boxes.
 */
#include "main_window_fixture.h"

#include "support/held_file.h"
#include "ui/files.h"

#include <optional>

namespace {

// Two rows: A with a Run and B without. Later checks find the row order by these captions.
constexpr char kGoodMenu[] =
    "<?xml version=\"1.0\"?>\r\n<Items><item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption></item>"
    "<item><Type>0</Type><Caption>B</Caption></item></Items>\r\n";
// The text stops inside the first item, so the document cannot parse.
constexpr char kMalformedMenu[] = "<?xml version=\"1.0\"?>\r\n<Items><item><Caption>cut off";
// Parses as XML, but the first row's Type is not a number.
constexpr char kBadTypeMenu[] =
    "<?xml version=\"1.0\"?>\r\n<Items><item><Type>abc</Type><Caption>A</Caption></item>"
    "<item><Type>0</Type><Caption>B</Caption></item></Items>\r\n";

TEST_F(MainWindowTest, UnparsedMenuIsNeverWrittenAndTheUserIsToldOnce) {
    folder.WriteFile(L"1.xml", kMalformedMenu);
    folder.WriteFile(L"1.bak", kGoodMenu);
    Start();
    ASSERT_EQ(boxes.size(), 1u);  // the restore question, answered No
    EXPECT_EQ(boxes[0], Main().Messages.LoadProblem);

    // Both moves and the save are refused because the document never loaded. The checks below show
    // that nothing was written and that dragging ended.
    Main().MoveItem(0, 1);
    Main().MoveItem(1, 0);
    Main().SaveMenuAndRebuild(0);
    EXPECT_FALSE(Main().Dragging);
    CloseMainWindow();

    // Counted after the close: the restore question plus one warning, not one warning per refused
    // edit.
    EXPECT_EQ(boxes.size(), 2u) << "one warning for all refused edits";
    EXPECT_EQ(folder.ReadFile(L"1.xml"), kMalformedMenu);
    EXPECT_EQ(folder.ReadFile(L"1.bak"), kGoodMenu);
    EXPECT_TRUE(ui::Application::Instance().Terminated());
}

TEST_F(MainWindowTest, BadTypeKeepsTheBackupAtCloseButEditsStillSave) {
    folder.WriteFile(L"1.xml", kBadTypeMenu);
    folder.WriteFile(L"1.bak", kGoodMenu);
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    // MainItemCount equals the list's size, so the count never reaches past the rows the list
    // holds.
    EXPECT_EQ(Main().MainItemCount, static_cast<int>(Main().ItemLists[1].size()))
        << "rows the list never got are not reachable";
    // Moves A after B. The close then writes the menu with B first, while 1.bak keeps the good
    // copy.
    Main().MoveItem(0, 2);  // the user's content: it may be saved
    CloseMainWindow();
    EXPECT_EQ(folder.ReadFile(L"1.bak"), kGoodMenu);
    const std::string menu = folder.ReadFile(L"1.xml");
    EXPECT_LT(menu.find("<Caption>B</Caption>"), menu.find("<Caption>A</Caption>"));
}

TEST_F(MainWindowTest, RestoreAnsweredYesSwapsInTheBackupAndEndsTheStartUpThere) {
    folder.WriteFile(L"1.xml", kMalformedMenu);
    folder.WriteFile(L"1.bak", kGoodMenu);
    // Every box is answered Yes, so the restore question copies 1.bak in.
    answer = [](const ui::MessageBoxRequest&) { return IDYES; };
    Start();
    ASSERT_EQ(boxes.size(), 2u);
    // The second box asks for a restart, and the start stops there: no window shown, no timer, and
    // the later windows stay null.
    EXPECT_EQ(boxes[1], L"Please, restart program.");
    EXPECT_TRUE(ui::Application::Instance().Terminated());
    EXPECT_EQ(folder.ReadFile(L"1.xml"), kGoodMenu);
    EXPECT_FALSE(IsWindowVisible(Main().Handle())) << "neither painted nor slid in";
    EXPECT_FALSE(Main().TimerRunning(core::TForm1::kTimer1));
    EXPECT_EQ(core::Form2, nullptr) << "no later window is created";
    EXPECT_EQ(core::EditBox, nullptr);
}

TEST_F(MainWindowTest, RestoreWithoutBackupGoesOn) {
    // Without a 1.bak, Yes has nothing to restore: only the question is shown, and the start goes
    // on with the file untouched.
    folder.WriteFile(L"1.xml", kMalformedMenu);
    answer = [](const ui::MessageBoxRequest&) { return IDYES; };
    Start();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(ui::Application::Instance().Terminated());
    EXPECT_EQ(folder.ReadFile(L"1.xml"), kMalformedMenu);
}

TEST_F(MainWindowTest, BuildReadsTypesAndSizesTheWindowByRowKind) {
    // Four items with a comment between them. The comment is skipped and not counted as a row.
    folder.WriteFile(L"1.xml",
                     "<Items><item><Type>0</Type></item><!-- not a row --><item><Type>777</Type></item>"
                     "<item><Type>99</Type></item><item><Type>11</Type></item></Items>");
    Start();
    EXPECT_TRUE(boxes.empty());
    const core::SkinMetrics& skin = Main().Skin;
    EXPECT_EQ(Main().MainItemCount, 4);
    ASSERT_EQ(Main().ItemLists[1].size(), 4u);
    EXPECT_EQ(Main().ItemLists[1][1].Type, 777);
    // The expected height counts two full rows and one separator row for the four items, between
    // the header and the bottom margin.
    const int expected = skin.HeaderSize + 2 * skin.ItemSize + skin.Separatorsize + skin.BottomMargin;
    EXPECT_EQ(Main().MainHeight, expected);
    EXPECT_EQ(Main().Height(), expected);
}

TEST_F(MainWindowTest, NumbersWithBlanksAroundThemStillRead) {
    // Spaces and a line break around the numbers are ignored when Type and Index are read.
    folder.WriteFile(L"1.xml", "<Items><item><Type> 777\r\n</Type><Index> 3 </Index></item></Items>");
    Start();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Main().ItemLists[1].size(), 1u);
    EXPECT_EQ(Main().ItemLists[1][0].Type, 777);
    EXPECT_EQ(Main().ItemLists[1][0].Index, 3);
}

// share is the sharing mode the file is held open with. FILE_SHARE_READ lets a reload read it, and
// 0 lets nobody open it.
struct HeldMenuCase {
    const char* menu;
    DWORD share;
};

// A menu that built only in part may still be edited; its reload fails the build
// again, yet the user, told of the failed write, is not asked to restore twice. A
// file nobody may even read cannot be reloaded: the document is then refused as an
// unloaded menu is, and nothing of the edit reaches the file later.
TEST_F(MainWindowTest, AFailedWriteUndoesTheEditWithoutASecondRestoreQuestion) {
    for (const HeldMenuCase c : {HeldMenuCase{kGoodMenu, FILE_SHARE_READ}, HeldMenuCase{kBadTypeMenu, FILE_SHARE_READ},
                                 HeldMenuCase{kGoodMenu, 0}}) {
        const char* menu = c.menu;
        SCOPED_TRACE(testing::Message() << menu << ", share " << c.share);
        folder.WriteFile(L"1.xml", menu);
        folder.WriteFile(L"1.bak", kGoodMenu);
        // boxes is cleared for each case, and asked records the boxes the start raised (0 or 1),
        // so the move must add exactly one.
        boxes.clear();
        Start();
        const size_t asked = boxes.size();
        {
            // The file is held only while MoveItem runs, so its write fails but the save after the
            // block can succeed.
            testing_support::FileHeldOpen held(folder.PathOf(L"1.xml"), c.share);
            ASSERT_TRUE(held.IsOpen());
            Main().MoveItem(0, 2);
        }
        EXPECT_FALSE(Main().Dragging);
        ASSERT_EQ(boxes.size(), asked + 1);
        EXPECT_EQ(boxes.back(), L"The menu file could not be written, so the change was not made.");
        EXPECT_EQ(folder.ReadFile(L"1.xml"), menu);
        if (c.share == 0) {
            // With sharing 0 even the reload cannot read the file, so the store must be left
            // parse-failed.
            EXPECT_EQ(Main().MenuFile.State(), core::MenuStore::LoadState::ParseFailed);
        }
        // Saving now writes the document as it stands. A still before B shows that the failed move
        // never reaches the file.
        Main().SaveMenuAndRebuild(0);  // writes what the document holds now
        const std::string saved = folder.ReadFile(L"1.xml");
        EXPECT_LT(saved.find("<Caption>A</Caption>"), saved.find("<Caption>B</Caption>")) << "the move is undone";
        // Tears the windows down so that the next case starts afresh.
        core::DestroyForms();
    }
}

TEST_F(MainWindowTest, EmptyTypeFailsTheBuild) {
    // An empty Type fails the build, and the start shows the load problem box.
    folder.WriteFile(L"1.xml", "<Items><item><Type></Type></item></Items>");
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], Main().Messages.LoadProblem);
}

// Left or top at the screen's right or bottom edge, the skin's edge size inside it.
constexpr int kFarEdge = INT_MIN;

// The settings lines that follow [General], and the expected Left, Top, topmost style and hidden
// state. kFarEdge stands for the screen size minus the skin's edge size.
struct PlacementCase {
    const wchar_t* settings;
    int left;
    int top;
    bool topmost;
    bool hidden;  // slid into its edge, its strip on the screen
};

TEST_F(MainWindowTest, InitialPlacementFollowsPositionModeAndClamp) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Without Position the window takes x 0 and keeps Y. Positions 1 and 2 slide it hidden into
    // the right or bottom edge. Position 3 keeps X and takes top 0. A Y off either end of the
    // screen becomes 0. PlaceZVOnDesktop places it at X and Y, neither topmost nor hidden.
    const PlacementCase cases[] = {
        {L"X=300\r\nY=40\r\n", 0, 40, true, false},                   // left edge
        {L"Position=1\r\nX=300\r\nY=40\r\n", kFarEdge, 40, true, true},  // right edge
        {L"Position=2\r\nX=300\r\nY=40\r\n", 300, kFarEdge, true, true},  // bottom edge
        {L"Position=3\r\nY=400\r\nX=300\r\n", 300, 0, true, false},   // top edge
        {L"Y=-5\r\n", 0, 0, true, false},                                // above the screen
        {L"Y=99999\r\n", 0, 0, true, false},                             // below the screen
        {L"PlaceZVOnDesktop=1\r\nPosition=1\r\nX=300\r\nY=40\r\n", 300, 40, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // HideSplashScreen=1 comes first in each config, followed by the case's keys.
        config = std::wstring(L"[General]\r\nHideSplashScreen=1\r\n") + c.settings;
        Start();
        const core::SkinMetrics& skin = Main().Skin;
        EXPECT_EQ(Main().Left(), c.left == kFarEdge ? screenWidth - skin.RightEdgeSize : c.left);
        EXPECT_EQ(Main().Top(), c.top == kFarEdge ? screenHeight - skin.BottomEdgeSize : c.top);
        EXPECT_EQ(Main().MenuHidden, c.hidden);
        // WS_EX_TOPMOST in the extended style shows whether the window was made topmost.
        const bool topmost = (GetWindowLongPtrW(Main().Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        EXPECT_EQ(topmost, c.topmost);
        core::DestroyForms();
    }
}

// The first command-line argument, the menu file expected to be used, and whether popup mode is
// expected.
struct ArgumentCase {
    const wchar_t* argument;
    const wchar_t* menuFile;
    bool popup;
};

TEST_F(MainWindowTest, FirstArgumentSelectsAnExistingXmlMenuExactly) {
    folder.WriteFile(L"other.xml", kGoodMenu);
    folder.WriteFile(L"UPPER.XML", kGoodMenu);
    folder.WriteFile(L"foo.xml", "<foo><item><Type>0</Type><Caption>F</Caption></item></foo>");
    folder.WriteFile(L"sub\\in.xml", kGoodMenu);
    // Only an existing file with a lowercase .xml ending and an Items root, reached without .., is
    // taken, and it turns popup mode on. Every other argument, the empty one included, falls back
    // to 1.xml without popup mode.
    const ArgumentCase cases[] = {
        {L"other.xml", L"other.xml", true},
        {L"sub\\in.xml", L"sub\\in.xml", true},
        {L"UPPER.XML", L"1.xml", false},   // the extension is compared case-sensitively
        {L"missing.xml", L"1.xml", false},
        {L"foo.xml", L"1.xml", false},     // no menu: it would start without one
        {L"sub\\..\\other.xml", L"1.xml", false},
        {L"aux.xml", L"1.xml", false},
        {L"", L"1.xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        core::SetFirstArgumentForTests(std::wstring(c.argument));
        Start();
        EXPECT_EQ(core::MenuFileName, c.menuFile);
        EXPECT_EQ(core::PopupMode, c.popup);
        core::DestroyForms();
    }
}

TEST_F(MainWindowTest, MissingMenuIsRecoveredFromACompleteTemporaryFile) {
    // Only the temporary file exists. After the start, 1.xml holds its text and both rows are
    // loaded.
    folder.WriteFile(L"1.xml.tmp", kGoodMenu);
    Start();
    EXPECT_EQ(folder.ReadFile(L"1.xml"), kGoodMenu);
    EXPECT_EQ(Main().ItemLists[1].size(), 2u);
}

// The loader takes only a menu: a document of another kind gets the restore question
// and is never copied over the good backup at the close.
TEST_F(MainWindowTest, AMenuFileWithAnotherRootIsRefusedAndNeverBecomesTheBackup) {
    constexpr char kOtherRoot[] = "<?xml version=\"1.0\"?>\r\n<Menu><item><Type>0</Type><Caption>A</Caption></item></Menu>\r\n";
    // Well-formed and with item rows, but the root is Menu rather than Items.
    folder.WriteFile(L"1.xml", kOtherRoot);
    folder.WriteFile(L"1.bak", kGoodMenu);
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], Main().Messages.LoadProblem);
    CloseMainWindow();
    // The close leaves the backup as it was, and it does not rewrite the refused file either.
    EXPECT_EQ(folder.ReadFile(L"1.bak"), kGoodMenu);
    EXPECT_EQ(folder.ReadFile(L"1.xml"), kOtherRoot);
}

// A crashed save leaves its temporary file: taken when the menu is missing, removed
// once the menu loads, and never overwritten while a later start may still take it.
TEST_F(MainWindowTest, ATemporaryFileBesideTheMenuAtStartUp) {
    // Stops inside an item, so a temporary file with this text cannot be used.
    constexpr char kCut[] = "<?xml version=\"1.0\"?>\r\n<Items><item><Caption>cut";
    struct Case {
        const char* name;
        const char* menu;  // nullptr: missing
        const char* temp;
        bool held;              // open in another program, without sharing
        const char* menuAfter;  // nullptr: missing
        const char* tempAfter;  // nullptr: removed
        size_t boxes;
    };
    // In order: the menu loads, so the leftover is removed without a box; the menu fails, so the
    // leftover is kept beside the restore question; the leftover is unusable, so the default menu
    // is written and the leftover removed; the leftover cannot be opened, so no menu is written,
    // it stays, and one box is shown.
    const Case cases[] = {
        {"left beside a menu that loads", kGoodMenu, kCut, false, kGoodMenu, nullptr, 0},
        {"left beside a menu that does not parse", kMalformedMenu, kGoodMenu, false, kMalformedMenu, kGoodMenu, 1},
        {"unusable with the menu missing", nullptr, kCut, false, core::DefaultMenuText, nullptr, 0},
        {"held open with the menu missing", nullptr, kGoodMenu, true, nullptr, kGoodMenu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without 1.xml, so a missing menu is really missing.
        folder.Remove(L"1.xml");
        if (c.menu) folder.WriteFile(L"1.xml", c.menu);
        folder.WriteFile(L"1.xml.tmp", c.temp);
        boxes.clear();
        {
            // The optional holds the temporary file without sharing only during Start, and
            // releases it before the files are checked.
            std::optional<testing_support::FileHeldOpen> held;
            if (c.held) held.emplace(folder.PathOf(L"1.xml.tmp"), 0);
            Start();
        }
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(folder.Exists(L"1.xml"), c.menuAfter != nullptr);
        if (c.menuAfter) {
            EXPECT_EQ(folder.ReadFile(L"1.xml"), c.menuAfter);
        }
        EXPECT_EQ(folder.Exists(L"1.xml.tmp"), c.tempAfter != nullptr);
        if (c.tempAfter) {
            EXPECT_EQ(folder.ReadFile(L"1.xml.tmp"), c.tempAfter);
        }
        core::DestroyForms();
        // Resets the Application for the next case's start.
        ui::Application::Instance().ResetForTests();
        folder.Remove(L"1.xml.tmp");
    }
}

TEST_F(MainWindowTest, LockSettingTicksTheLockEntry) {
    // Appended to the fixture's config, so the other settings stay.
    config += L"lock=1\r\n";
    Start();
    // A checked Lock1 shows the opposite action as its caption.
    EXPECT_TRUE(Main().Lock1.Checked);
    EXPECT_EQ(Main().Lock1.Caption, L"Unlock");
}

}  // namespace

namespace {

// kind goes to SetMediaKindForTests. writes says whether the close is expected to write the backup
// and the settings.
struct MediaCase {
    std::uint8_t kind;
    bool writes;
};

// Off fixed drives the cache lies in the temporary folder; a CD-ROM takes no
// writes at close, yet the one-shot mode still clears its cache there.
TEST_F(MainWindowTest, CloseOnRemovableMediaWritesExceptOnCdRomAndOneShotClearsItsCache) {
    // The id follows the process id. For example, process 123456 gives 123456 % 90000 + 1 = 33457,
    // and the result always lies within 1 to 90000.
    const std::wstring id = std::to_wstring(GetCurrentProcessId() % 90000 + 1);
    const std::string menu = "<Items><item><Type>0</Type><Caption>G</Caption><ID>" +
                             std::string(id.begin(), id.end()) + "</ID></item></Items>";
    folder.WriteFile(L"once.xml", menu);
    for (const MediaCase c : {MediaCase{1, true}, MediaCase{2, false}}) {
        SCOPED_TRACE(c.kind);
        core::SetMediaKindForTests(c.kind);
        core::SetFirstArgumentForTests(std::wstring(L"once.xml"));
        Start();
        ASSERT_EQ(core::CacheDir, core::GetTempDir());
        ASSERT_TRUE(core::PopupMode);
        // The two cache names for this menu: the strip as id.png and the captions as s followed by
        // the id.
        const std::wstring strip = core::CacheDir + id + L".png";
        const std::wstring captions = core::CacheDir + L"s" + id + L".png";
        // Creates both as empty files, so the close has something to remove.
        for (const auto& path : {strip, captions}) CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        CloseMainWindow();
        // Both files are gone after the close, whatever the kind.
        EXPECT_FALSE(ui::FileExists(strip));
        EXPECT_FALSE(ui::FileExists(captions));
        // Only a kind that writes leaves once.bak and a lock= line in config.ini.
        EXPECT_EQ(folder.Exists(L"once.bak"), c.writes);
        EXPECT_EQ(folder.ReadText(L"config.ini").find(L"lock=") != std::wstring::npos, c.writes);
        core::DestroyForms();
        ui::Application::Instance().ResetForTests();
        // Restores config.ini and removes once.bak, so the next case begins from the same files.
        folder.WriteUtf16(L"config.ini", config);
        DeleteFileW((folder.Path() + L"once.bak").c_str());
    }
}

}  // namespace

namespace {

LRESULT CALLBACK RefuseCreation(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Refusing WM_NCCREATE makes creation fail for every window of this class.
    if (msg == WM_NCCREATE) return FALSE;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The splash is decoration: a splash window that cannot be made leaves the start alone.
TEST_F(MainWindowTest, ASplashThatCannotBeCreatedDoesNotStopTheStart) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The existing class is removed first, because registering a name that is already taken fails.
    UnregisterClassW(L"TSplash", instance);
    WNDCLASSEXW refusing{};
    refusing.cbSize = sizeof(refusing);
    refusing.lpfnWndProc = &RefuseCreation;
    refusing.hInstance = instance;
    refusing.lpszClassName = L"TSplash";
    ASSERT_TRUE(RegisterClassExW(&refusing));
    folder.WriteFile(L"1.xml", kGoodMenu);
    // No HideSplashScreen, so the start tries to make the splash.
    config = L"[General]\r\n";
    Start();
    // The refusing class is dropped right after the start.
    UnregisterClassW(L"TSplash", instance);
    EXPECT_FALSE(ui::Application::Instance().Terminated());
    // The start went on: the rows loaded and kTimer1 is running.
    EXPECT_EQ(Main().ItemLists[1].size(), 2u);
    EXPECT_TRUE(Main().TimerRunning(core::TForm1::kTimer1));
}

}  // namespace
