// The plug-in host on the real windows: the test plug-in copied into plugins\ under
// a few names, its log and the menu file showing what each row called and kept.
#include "menu_input_fixture.h"

#include "core/folder_menu.h"
#include "core/motion.h"
#include "core/plugins.h"
#include "core/popup_mode.h"
#include "popups/form2.h"
#include "support/program_folder.h"
#include "ui/files.h"
#include "ui/strings.h"
#include "ui/xml_document.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using menu_input::Row;

// Each byte becomes two lowercase hex digits, so Hex("AB") gives "4142". The cast to unsigned char
// stops bytes above 0x7f from widening to a negative int. The three-character buffer holds the two
// digits and snprintf's terminator.
std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof(pair), "%02x", c);
        text += pair;
    }
    return text;
}

// A short string as a plug-in leaves it: the length byte, then the bytes.
std::string Short(const std::string& text) { return Hex(std::string(1, static_cast<char>(text.size())) + text); }

// prefix + i + suffix, built without operator+ on a literal, which GCC 12 warns about wrongly.
std::string Numbered(const char* prefix, int i, const char* suffix = "") {
    // Numbered("C:\\icons\\", 2, ".png") gives C:\icons\2.png, and Numbered("p", 7, ".dll") gives
    // p7.dll; the suffix is empty by default.
    std::string text(prefix);
    text += std::to_string(i);
    text += suffix;
    return text;
}

// Left, top, right and bottom joined by commas, the form the log lines are compared in; RECT{}
// gives 0,0,0,0.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The menu of the host's table: plug-in rows on every level, a row naming its
// library in other letters, one naming no library, one naming a library without
// "_OnEnter" and "_OnClick", and a plain row naming a plug-in.
std::vector<Row> HostMenu() {
    // Tests address main rows by position: 1 P1, 2 P2, 3 G (opening S1, S2 and H, where H opens
    // T1), 4 Case, 5 None, 6 Leave, 7 Plain. The saved paths {2, 0} and {2, 2, 0} are S1 and T1 in
    // the same order, so reordering these rows breaks the tests.
    return {Row(11, "P1", "A.dll"),
            Row(11, "P2", "B.dll"),
            Row(2, "G", "", "", "",
                {Row(11, "S1", "A.dll"), Row(11, "S2", "B.dll"), Row(2, "H", "", "", "", {Row(11, "T1", "A.dll")})}),
            Row(11, "Case", "a.dll"),
            Row(11, "None", "missing.dll"),
            Row(11, "Leave", "L.dll"),
            Row(0, "Plain", "A.dll")};
}

// Fixture for the plug-in tests: each test starts the real windows through StartHost or StartWith,
// drives them with Hover, HoverSub and Click, and reads back plugins.log and the saved 1.xml.
class PluginHostTest : public MenuInputTest {
protected:
    void SetUp() override {
        MenuInputTest::SetUp();
        // The second clock hook is replaced by one that does nothing; TearDown puts both back to
        // nullptr.
        core::SetMotionClockForTests(nullptr, [](int) {});
    }
    void TearDown() override {
        // Messages a test left posted are handled here, while the test clock hooks are still
        // installed and before the base fixture tears the windows down.
        ui::Application::Instance().ProcessMessages();
        core::SetMotionClockForTests(nullptr, nullptr);
        MenuInputTest::TearDown();
    }

    // One test build serves as many libraries: the copy's file name is the name the host loads it
    // under and, as Script shows, decides which base.txt the plug-in reads.
    void AddPlugin(const std::wstring& name, const std::wstring& build = L"test_plugin.dll") {
        folder.CopyFileIn(testing_support::TestExeDir() + build, L"plugins\\" + name);
    }
    // The lines plug-in `base`.dll runs in its "_OnClick".
    void Script(const std::wstring& base, const std::vector<std::string>& lines) {
        // Every line, the last included, ends with CR LF.
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        folder.WriteFile(L"plugins\\" + base + L".txt", text);
    }
    // A.dll and B.dll are full test plug-ins, and L.dll is the leave_only build. Nothing is copied
    // for missing.dll, and the Case row names a.dll, which differs from A.dll only in letter case;
    // together these give HostMenu's odd rows their meaning.
    void StartHost() {
        AddPlugin(L"A.dll");
        AddPlugin(L"B.dll");
        AddPlugin(L"L.dll", L"test_plugin_leave_only.dll");
        StartWith(HostMenu());
        // Each test clicks once, so the double-click run setting is switched off once the start is
        // done.
        Main().Settings.DoubleClickRun = 0;
    }

    // Lines of plugins.log as the test plug-ins wrote them since the last ClearLog.
    std::vector<std::string> Log() const { return folder.ReadLines(L"plugins.log"); }
    // The lines of one export (" _OnClick"), or those with this text in them.
    std::vector<std::string> LogWith(const std::string& part) const {
        std::vector<std::string> lines = Log();
        // Lines without part are dropped, so passing " _OnClick " with its spaces keeps that
        // export's lines and not a longer name that merely starts with it.
        std::erase_if(lines, [&](const std::string& line) { return line.find(part) == std::string::npos; });
        return lines;
    }
    // Removing the file makes the next Log hold only the calls made after this point.
    void ClearLog() { folder.Remove(L"plugins.log"); }

    popups::TForm2& Window(int level) {
        // Level 2 is Form2; every other level, 3 in these tests, is Form3 used through the TForm2
        // interface.
        return level == 2 ? *core::Form2 : static_cast<popups::TForm2&>(*core::Form3);
    }
    int SubRowY(int level, int row) const {
        const core::SkinMetrics& skin = Main().Skin;
        // A scrolling window draws one item-high arrow band under its header, before the first
        // row.
        const int band = Main().ScrollMode[level] ? skin.ItemSize : 0;
        // The y lands 3 pixels inside the row. With a header of 16 and items of 36, row 2 of an
        // unscrolled window gives 16 + 0 + 36 + 3 = 55.
        return skin.HeaderSize + band + skin.ItemSize * (row - 1) + 3;
    }
    void HoverSub(int level, int row) {
        popups::TForm2& window = Window(level);
        // The window's own mouse handler selects the row from client coordinates; the assertion
        // checks that the row became the level's selection.
        window.FormMouseMove(0, 10, SubRowY(level, row));
        ASSERT_EQ(Main().SelectedIndex[level], row);
        // The real pointer is then put on the same spot in screen coordinates, for code that reads
        // the cursor rather than the event.
        SetCursorPos(window.Left() + 10, window.Top() + SubRowY(level, row));
    }
    // Level 2 of main row 3 ("G"), and level 3 of its row 3 ("H").
    void OpenLevel(int level) {
        // Main row 3 is G; hovering it opens Form2, and row 3 there, H, opens Form3.
        Hover(3);
        ASSERT_TRUE(core::Form2->Visible());
        if (level == 3) {
            HoverSub(2, 3);
            ASSERT_TRUE(core::Form3->Visible());
        }
    }
    // Row `row` of `level` clicked, the pointer on it; returns the row's screen rectangle.
    RECT Click(int level, int row) {
        // Level 1 rows go through the fixture's Hover and PointAtRow, so the main window has the
        // row selected and the pointer on it before FormClick.
        if (level == 1) {
            Hover(row);
            PointAtRow(row);
            Main().FormClick();
            // The expected rectangle spans the whole window width and one ItemSize down from the
            // row's top, in screen coordinates; the log's _OnClick line must carry exactly this.
            const int top = Main().Top() + Main().ItemTop(1, row - 1);
            return RECT{Main().Left(), top, Main().Left() + Main().Width(), top + Main().Skin.ItemSize};
        }
        popups::TForm2& window = Window(level);
        HoverSub(level, row);
        window.FormClick();
        // DrawnRowTop gives where the row is painted, which on a scrolled sub-menu lies below the
        // arrow band rather than at the row's list position.
        const int top = window.Top() + Main().DrawnRowTop(level, row - 1);
        return RECT{window.Left(), top, window.Left() + window.Width(), top + Main().Skin.ItemSize};
    }
};

TEST_F(PluginHostTest, AnExactNameGetsOneClickWithItsRowRectangleAndTheCaptionAndIconItReturns) {
    StartHost();
    struct Case {
        int level;
        int row;
        std::vector<int> path;  // of the row's node in 1.xml
    };
    // Each path indexes 1.xml's item nodes by position: {0} is P1, {2, 0} is S1 inside G, and {2,
    // 2, 0} is T1 inside H. Level 1 runs first, and the later cases open their windows on top of
    // what is already shown.
    for (const Case& c : {Case{1, 1, {0}}, Case{2, 1, {2, 0}}, Case{3, 1, {2, 2, 0}}}) {
        SCOPED_TRACE(c.level);
        if (c.level > 1) OpenLevel(c.level);
        const std::string caption = Numbered("Level ", c.level);
        const std::string icon = Numbered("C:\\icons\\", c.level, ".png");
        // Each case gets its own caption and icon, so a value left from an earlier case cannot
        // pass. Short prefixes the length byte: "Level 1" (7 bytes) becomes 07 followed by its 14
        // hex digits.
        Script(L"A", {"caption " + Short(caption), "icon " + Short(icon)});
        ClearLog();
        const RECT row = Click(c.level, c.row);

        const std::vector<std::string> clicks = LogWith(" _OnClick ");
        ASSERT_EQ(clicks.size(), 1u);
        // The line's last space-separated field, the shared data the plug-in logs, is cut off.
        // What remains must name A.dll, the export and exactly the clicked row's rectangle.
        EXPECT_EQ(clicks[0].substr(0, clicks[0].rfind(' ')), "A.dll _OnClick " + RectText(row));
        if (c.level == 1) {
            // For a main-window row the host also keeps the clicked rectangle in PluginItemRect,
            // which the hover calls of a later test go on to carry.
            EXPECT_TRUE(EqualRect(&Main().PluginItemRect, &row));
        }
        EXPECT_FALSE(Main().PluginBusy);
        ui::XmlDocument document;
        const auto node = menu_input::SavedItem(document, folder.PathOf(L"1.xml"), c.path);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->FindChild(L"Caption")->Text(), ui::Utf8ToWide(caption));
        EXPECT_EQ(node->FindChild(L"ImageFile")->Text(), ui::Utf8ToWide(icon));
        EXPECT_EQ(Main().ItemLists[c.level][0].Caption, ui::Utf8ToWide(caption)) << "the row shows it";
        if (c.level > 1) {
            // The click must not close the sub-menu the row sits in.
            EXPECT_TRUE(Window(c.level).Visible());
        }
    }
}

TEST_F(PluginHostTest, ANameInOtherLettersNoLibraryOrNoClickExportCallsNothingAndWritesNothing) {
    StartHost();
    // If L.dll's _OnClick ran, this script would save the caption "never", so an unchanged 1.xml
    // shows the export was not called.
    Script(L"L", {"caption " + Short("never")});
    // Row 4 names a.dll, row 5 names missing.dll, and row 6 names L.dll, whose build has no
    // _OnClick.
    for (int row : {4, 5, 6}) {
        SCOPED_TRACE(row);
        // The file is read again before each click, so the byte-for-byte comparison covers only
        // that click.
        const std::string menu = folder.ReadFile(L"1.xml");
        ClearLog();
        Click(1, row);
        EXPECT_TRUE(LogWith(" _OnClick ").empty());
        EXPECT_EQ(folder.ReadFile(L"1.xml"), menu);
        EXPECT_FALSE(Main().PluginBusy);
    }
}

TEST_F(PluginHostTest, ReturnedStringsAreReadByTheirLengthCutAtNulAndFreeOfControlCharacters) {
    StartHost();
    // Bytes above 0x7f, expected back through ui::AnsiToWide's conversion.
    const std::string ansi = "\xB0\xE9\x80\xFF";
    struct Case {
        const char* name;
        std::string captionHex, iconHex;  // raw bytes from 768 and from 1024
        std::wstring caption, icon;
    };
    const Case cases[] = {
        {"empty", "00", "00", L"", L""},
        // The caption's 255 bytes end just before the icon's length byte, and the
        // icon's before the free bytes at 1280.
        {"255 bytes without a NUL", "ff" + Hex(std::string(255, 'x')), "ff" + Hex(std::string(255, 'y')) + "7a7a",
         std::wstring(255, L'x'), std::wstring(255, L'y')},
        {"a NUL inside", Short(std::string("AB\0CD", 5)), Short(std::string("i.png\0.ico", 10)), L"AB", L"i.png"},
        {"ANSI bytes", Short(ansi), Short("C:\\" + ansi), ui::AnsiToWide(ansi), ui::AnsiToWide("C:\\" + ansi)},
        // Last: the menu must load again after it.
        {"control bytes", Short("A\x01\x08\tB\x0b\x0c\x1b\x1f"), Short("\x7f" "c\x02"), L"A\tB", L"\x7f" L"c"},
    };
    // Every case clicks main row 1 (P1, A.dll) and checks both the saved node and the row in
    // memory, so the file and the display must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(L"A", {"caption " + c.captionHex, "icon " + c.iconHex});
        Click(1, 1);
        ui::XmlDocument document;
        const auto node = menu_input::SavedItem(document, folder.PathOf(L"1.xml"), {0});
        ASSERT_TRUE(node);
        EXPECT_EQ(node->FindChild(L"Caption")->Text(), c.caption);
        EXPECT_EQ(node->FindChild(L"ImageFile")->Text(), c.icon);
        EXPECT_EQ(Main().ItemLists[1][0].Caption, c.caption);
        EXPECT_EQ(Main().ItemLists[1][0].ImageFile, c.icon);
    }
    // The last case wrote a caption holding a tab. Starting again from that file must raise no
    // restore question and must read the tab back.
    core::DestroyForms();
    // Cleared so that only the message boxes of the second start are counted.
    boxes.clear();
    Start();
    EXPECT_TRUE(boxes.empty()) << "no restore question";
    ASSERT_FALSE(Main().ItemLists[1].empty());
    EXPECT_EQ(Main().ItemLists[1][0].Caption, L"A\tB");
}

TEST_F(PluginHostTest, TheBufferIsSharedAndKeptAcrossPlugins) {
    StartHost();
    // The data line puts 16 bytes into the buffer during A's _OnClick; no later step here writes
    // to it.
    Script(L"A", {"data 0102030405060708090a0b0c0d0e0f10"});
    Click(1, 1);
    ClearLog();
    // Hovering row 2 calls B.dll's _OnEnter. Its log line ends with the buffer as 32 hex digits,
    // which must match what A left.
    Hover(2);
    const std::vector<std::string> enters = LogWith("B.dll _OnEnter ");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].substr(enters[0].rfind(' ') + 1), "0102030405060708090a0b0c0d0e0f10");
}

TEST_F(PluginHostTest, HoverCallsCarryTheLastClickedRowAndSkipRowsWithoutThePluginOrExport) {
    StartHost();
    // Before any click the rectangle is RECT{}, logged as 0,0,0,0.
    const std::string zero = RectText(RECT{});
    // Nothing clicked and no sub-menu drawn yet: the zero rectangle.
    Hover(1);
    Hover(2);
    // Moving onto the header leaves row 2, which makes B.dll's _OnLeave the fourth call.
    Main().FormMouseMove(0, 10, 2);  // the header
    // Sixteen zero bytes show as 32 zeros, because nothing has written the buffer yet.
    const std::string none = " " + zero + " " + std::string(32, '0');
    EXPECT_EQ(LogWith(" _On"), (std::vector<std::string>{"A.dll _OnEnter" + none, "A.dll _OnLeave" + none,
                                                         "B.dll _OnEnter" + none, "B.dll _OnLeave" + none}));

    // From here every call carries row 2's rectangle, the last row clicked, whichever row the call
    // is for.
    const RECT clicked = Click(1, 2);
    ClearLog();
    // Leaving row 2 calls B's _OnLeave. Rows 4 and 5 have no matching library and call nothing.
    // Row 6 has no _OnEnter, but its _OnLeave runs on the move to row 7. The plain row 7 calls
    // nothing, and row 1 calls A's _OnEnter.
    for (int row : {4, 5, 6, 7, 1}) Hover(row);
    const std::string rect = RectText(clicked);
    std::vector<std::string> calls = Log();
    // The trailing buffer field is dropped; this test checks only names, exports and rectangles.
    for (std::string& line : calls) line = line.substr(0, line.rfind(' '));
    EXPECT_EQ(calls, (std::vector<std::string>{"B.dll _OnLeave " + rect, "L.dll _OnLeave " + rect,
                                               "A.dll _OnEnter " + rect}))
        << "other letters, no library, no _OnEnter and a plain row call nothing";
}

TEST_F(PluginHostTest, BothSubMenuLevelsCallTheirRowsPluginWithTheOpeningRowsRectangle) {
    StartHost();
    OpenLevel(2);
    const RECT opener = Main().PluginItemRect;  // of main row 3, as the compositor keeps it
    ClearLog();
    // Row 1 is S1 (A.dll) and row 2 is S2 (B.dll): entering S1 and then leaving it for S2 makes
    // three calls.
    HoverSub(2, 1);
    HoverSub(2, 2);
    EXPECT_EQ(LogWith(" _On").size(), 3u);
    EXPECT_EQ(LogWith("A.dll _OnEnter " + RectText(opener)).size(), 1u);
    EXPECT_EQ(LogWith("A.dll _OnLeave " + RectText(opener)).size(), 1u);
    EXPECT_EQ(LogWith("B.dll _OnEnter " + RectText(opener)).size(), 1u);

    // Hovering H opens level 3 and moves PluginItemRect to the rectangle the level-3 calls must
    // carry. Any call this move causes is cleared with the log.
    HoverSub(2, 3);
    ASSERT_TRUE(core::Form3->Visible());
    const RECT level2Row = Main().PluginItemRect;
    ClearLog();
    HoverSub(3, 1);
    // Moving onto the header leaves T1, which gives A's _OnLeave. No data has been written, so
    // both lines end in 32 zeros.
    Window(3).FormMouseMove(0, 10, 1);  // its header
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.dll _OnEnter " + RectText(level2Row) + " " + std::string(32, '0'),
                                               "A.dll _OnLeave " + RectText(level2Row) + " " + std::string(32, '0')}));
}

// The row under the pointer of a scrolled window is ScrollTop rows further down the
// list; its rectangle is where it is drawn, below the up arrow.
TEST_F(PluginHostTest, OnAScrolledSubMenuTheRowUnderThePointerGetsTheCalls) {
    core::SetKeepListingsForTests(true);
    AddPlugin(L"A.dll");
    AddPlugin(L"B.dll");
    std::vector<Row> entries;
    // Sixteen rows are enough to make Form2 scroll. Only e2 (A.dll) and e7 (B.dll) name libraries
    // that exist; the rest name none.dll.
    for (int i = 0; i < 16; ++i) entries.emplace_back(11, Numbered("e", i), i == 2 ? "A.dll" : i == 7 ? "B.dll" : "none.dll");
    StartWith({Row(1, "Listing", "C:\\", "", "1", entries)});
    core::TForm1& m = Main();
    m.Settings.DoubleClickRun = 0;
    Hover(1);
    ASSERT_TRUE(core::Form2->Visible());
    ASSERT_EQ(m.ScrollMode[2], 1);
    // Five steps down leave ScrollTop at 5. Stopping the scroll timer keeps the list from moving
    // further before the click.
    for (int i = 0; i < 5; ++i) core::ScrollMenu(*core::Form2, false);
    m.StopTimer(core::TForm1::kScrolltimer);
    ASSERT_EQ(m.ScrollTop, 5);
    ClearLog();
    Script(L"B", {"caption " + Short("seven")});
    // Screen row 3 with ScrollTop 5 is list entry 5 + 3 - 1 = 7, which is e7. So B.dll gets the
    // calls, and node {0, 7} gets the caption.
    const RECT row = Click(2, 3);
    const std::vector<std::string> calls = LogWith(" _On");
    ASSERT_EQ(calls.size(), 2u);
    // The hover inside Click gives the _OnEnter first; 15 characters cover "B.dll _OnEnter "
    // exactly.
    EXPECT_EQ(calls[0].substr(0, 15), "B.dll _OnEnter ");
    EXPECT_EQ(calls[1].substr(0, calls[1].rfind(' ')), "B.dll _OnClick " + RectText(row));
    // Above the row lie the header, the arrow band and two rows: HeaderSize + ItemSize + 2 x
    // ItemSize.
    EXPECT_EQ(row.top, core::Form2->Top() + m.Skin.HeaderSize + 3 * m.Skin.ItemSize) << "below the arrow band";
    ui::XmlDocument document;
    const auto node = menu_input::SavedItem(document, folder.PathOf(L"1.xml"), {0, 7});
    ASSERT_TRUE(node);
    EXPECT_EQ(node->FindChild(L"Caption")->Text(), L"seven");
}

TEST_F(PluginHostTest, ThirtyOfThirtyOneLibrariesLoadAndEachLoadedOneIsUnloadedOnce) {
    // Thirty-one copies, p0.dll to p30.dll. The host takes thirty, and the test does not fix which
    // one is left out.
    std::set<std::string> names;
    for (int i = 0; i < 31; ++i) {
        const std::string name = Numbered("p", i, ".dll");
        names.insert(name);
        AddPlugin(ui::Utf8ToWide(name));
    }
    StartWith({Row(0, "A", "a.exe")});
    const std::vector<std::string> loads = LogWith(" _LoadPlugin");
    ASSERT_EQ(loads.size(), 30u);
    std::set<std::string> loaded;
    for (const std::string& line : loads) loaded.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(loaded.size(), 30u);
    std::vector<std::string> left;
    // Both sets are sorted, as set_difference requires; the one name left over is the library that
    // got no slot.
    std::set_difference(names.begin(), names.end(), loaded.begin(), loaded.end(), std::back_inserter(left));
    ASSERT_EQ(left.size(), 1u);
    // FindPlugin gives 0 for a library without a slot and a nonzero value for each loaded one.
    EXPECT_EQ(Main().FindPlugin(ui::Utf8ToWide(left[0])), 0);
    for (const std::string& name : loaded) EXPECT_NE(Main().FindPlugin(ui::Utf8ToWide(name)), 0) << name;

    ClearLog();
    // Destroying the forms unloads the plug-ins. The log was cleared first, so only unload calls
    // count: one per loaded library, under the same names.
    core::DestroyForms();
    std::set<std::string> unloaded;
    for (const std::string& line : LogWith(" _UnloadPlugin")) unloaded.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(LogWith(" _UnloadPlugin").size(), 30u);
    EXPECT_EQ(unloaded, loaded);
}

TEST_F(PluginHostTest, OnlyLibrariesThatLoadTakeASlotAndMissingExportsAreNeverCalled) {
    // Besides A.dll, the folder holds a directory named like a library, a text file with a .dll
    // name and a real library without the plug-in exports. The directory and the text file must
    // take no slot; the export-less library loads and takes one.
    AddPlugin(L"A.dll");
    folder.WriteFile(L"plugins\\folder.dll\\inside.txt", "");
    folder.WriteFile(L"plugins\\text.dll", "no library");
    // A library without any plug-in export.
    folder.CopyFileIn(testing_support::TestExeDir() + L"fake_zvhook.dll", L"plugins\\hook.dll");
    // The i686 build is added only where it exists, and it must not take a slot either.
    const bool i686 = ui::FileExists(testing_support::I686TestPluginPath());
    if (i686) folder.CopyFileIn(testing_support::I686TestPluginPath(), L"plugins\\i686.dll");
    StartWith({Row(11, "Hook", "hook.dll")});
    std::set<std::wstring> slots;
    // Slots are counted from 1; each loaded slot must hold a handle, and slot 0 stays unused.
    for (int slot = 1; slot <= core::kPluginSlots; ++slot) {
        const core::TPlugin& plugin = Main().Plugins[slot];
        if (!plugin.Loaded) continue;
        EXPECT_TRUE(plugin.Handle);
        slots.insert(plugin.Name);
    }
    EXPECT_EQ(slots, (std::set<std::wstring>{L"A.dll", L"hook.dll"}));
    EXPECT_FALSE(Main().Plugins[0].Loaded);
    if (!i686) std::printf("[  NOTE    ] no i686 test plug-in at %ls; its row is skipped\n",
                           testing_support::I686TestPluginPath().c_str());

    // Hovering, clicking and leaving the Hook row call nothing in hook.dll, since it has none of
    // the plug-in exports. A.dll is loaded but sits on no row, so it logs only its load and
    // unload.
    Hover(1);
    Click(1, 1);
    Main().FormMouseMove(0, 10, 2);
    core::DestroyForms();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.dll _LoadPlugin", "A.dll _UnloadPlugin"}));
    EXPECT_FALSE(folder.Exists(L"plugins\\hook.log")) << "the library's own export was never called";
}

// What a start that ended inside a library's loading leaves behind: the marker
// still naming it, beside a stale entry and a line that does not parse.
TEST_F(PluginHostTest, ALibraryStillNamedInTheLoadMarkerIsSkippedWithAMessageAndStaysNamed) {
    AddPlugin(L"A.dll");
    AddPlugin(L"B.dll");
    const std::wstring plugins = folder.PathOf(L"plugins\\");
    // A's mark matches its file on disk, so a marker holding it says A's load never finished.
    const std::optional<core::PluginLoadMark> a = core::CurrentPluginMark(plugins, L"A.dll");
    ASSERT_TRUE(a);
    core::PluginLoadMark changed = *core::CurrentPluginMark(plugins, L"B.dll");
    changed.Size += 1;  // B was replaced since it failed
    // An entry for a name not in the folder, with non-ASCII letters to test the marker's text
    // round trip.
    const core::PluginLoadMark unicode{L"\u00DCber \u03A9.dll", 12, 34};
    const std::wstring marker = folder.PathOf(core::kPluginLoadMarkerFile);
    // Writing and reading the three marks must give them back in order, before the hand-made lines
    // are appended.
    core::WritePluginLoadMarks(marker, {changed, *a, unicode});
    EXPECT_EQ(core::ReadPluginLoadMarks(marker), (std::vector<core::PluginLoadMark>{changed, *a, unicode}));
    folder.WriteFile(core::kPluginLoadMarkerFile, folder.ReadFile(core::kPluginLoadMarkerFile) + "12 x y.dll\r\n7\r\n");

    folder.WriteFile(L"1.xml", menu_input::MenuXml({Row(11, "A", "A.dll")}));
    // The start reads the marker. A still matches and is skipped with the message; B's mark no
    // longer matches its file, so B is loaded.
    Start();
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"The plug-in \"A.dll\" stopped Zarvo while loading and was not loaded."});
    EXPECT_EQ(Main().FindPlugin(L"A.dll"), 0);
    EXPECT_NE(Main().FindPlugin(L"B.dll"), 0) << "a replaced library is tried again";
    // No line names A.dll, not even _LoadPlugin, so the library was never loaded.
    EXPECT_EQ(LogWith("A.dll"), std::vector<std::string>{});
    EXPECT_EQ(core::ReadPluginLoadMarks(marker), std::vector<core::PluginLoadMark>{*a})
        << "only the library that still fails stays named";
}

// --- a plug-in that dispatches messages in "_OnClick"

TEST_F(PluginHostTest, AClickOnAnotherPluginRowWhileOnClickRunsDoesNothing) {
    StartHost();
    // During its _OnClick the plug-in posts a click at main row 2, the B.dll row, pumps messages,
    // and then sets its own caption.
    Script(L"A", {"click 10 " + std::to_string(RowY(2)), "pump 300", "caption " + Short("done")});
    Click(1, 1);
    // Only A's click is logged: the posted pointer entered B's row, but B's _OnClick did not run
    // while A's was still running.
    EXPECT_EQ(LogWith(" _OnClick ").size(), 1u);
    EXPECT_EQ(LogWith("B.dll _OnEnter ").size(), 1u) << "the posted pointer reached the window";
    EXPECT_FALSE(Main().PluginBusy);
    ui::XmlDocument document;
    // A's row still saves its caption after the nested messages.
    EXPECT_EQ(menu_input::SavedItem(document, folder.PathOf(L"1.xml"), {0})->FindChild(L"Caption")->Text(), L"done");
}

TEST_F(PluginHostTest, TheHideMessageWaitsForTheClickUnlessThePluginSaysItIsDone) {
    StartHost();
    core::TForm1& m = Main();
    struct Case {
        std::vector<std::string> script;
        bool hides;
    };
    // The first script only posts 1102 and pumps; the second posts 1112 before it. Only the second
    // case ends with the menu hidden.
    for (const Case& c : {Case{{"post 1102", "pump 200"}, false}, Case{{"post 1112", "post 1102", "pump 200"}, true}}) {
        SCOPED_TRACE(c.hides);
        // SlideIn brings the menu back after a case that hid it, so each case starts with the menu
        // shown.
        if (m.MenuHidden) m.SlideIn();
        ASSERT_FALSE(m.MenuHidden);
        Script(L"A", c.script);
        ClearLog();
        Hover(1);
        // Beside the menu at the row's height: the click's header test reads only y,
        // and the hide message's guard of the pointer in a menu window stays out.
        SetCursorPos(m.Left() + m.Width() + 300, m.Top() + RowY(1));
        m.FormClick();
        EXPECT_EQ(LogWith(" _OnClick ").size(), 1u);
        EXPECT_EQ(m.MenuHidden, c.hides);
        EXPECT_FALSE(m.PluginBusy);
    }
}

// Pop-up mode with the fake hook library and the notification calls recorded.
class PluginPopupTest : public PluginHostTest {
protected:
    // The fake hook is copied in under the hook library's name, and Position=5 is added to the
    // config; the start then runs in pop-up mode, as the test below asserts. The notify-icon seam
    // answers TRUE without reaching the real tray.
    void SetUp() override {
        PluginHostTest::SetUp();
        folder.CopyFileIn(testing_support::TestExeDir() + L"fake_zvhook.dll", L"zvhook.dll");
        config += L"Position=5\r\n";
        core::SetNotifyIconForTests([](DWORD, NOTIFYICONDATAW&) { return TRUE; });
    }
    void TearDown() override {
        PluginHostTest::TearDown();
        core::SetNotifyIconForTests(nullptr);
        core::PopupMode = false;
        // The program keeps the hook library for its life; the test must let the folder go.
        for (int i = 0; i < 16; ++i) {
            // At most 16 releases, stopping as soon as the module is no longer loaded.
            HMODULE module = GetModuleHandleW(folder.PathOf(L"zvhook.dll").c_str());
            if (!module) break;
            FreeLibrary(module);
        }
    }
};

TEST_F(PluginPopupTest, AMenuSwitchWhileOnClickRunsWritesIntoNeitherFile) {
    // The other menu holds a row of the same library at the same place.
    folder.WriteFile(L"2.xml", menu_input::MenuXml({Row(11, "Other", "A.dll"), Row(0, "X", "x.exe")}));
    StartHost();
    ASSERT_TRUE(core::PopupMode);
    ASSERT_TRUE(Main().Visible());
    // The script's messages, pumped inside _OnClick, switch the menu to 2.xml, as MenuFileName
    // shows afterwards. The caption "lost" must reach neither file.
    Script(L"A", {"post 1101", "atom 1101 2.xml", "pump 300", "caption " + Short("lost")});
    // Both files are read before the click and compared byte for byte after it.
    const std::string one = folder.ReadFile(L"1.xml");
    const std::string two = folder.ReadFile(L"2.xml");
    Click(1, 1);
    EXPECT_EQ(LogWith(" _OnClick ").size(), 1u);
    EXPECT_EQ(core::MenuFileName, L"2.xml") << "hidden, then switched and shown";
    EXPECT_TRUE(Main().Visible());
    EXPECT_EQ(folder.ReadFile(L"1.xml"), one);
    EXPECT_EQ(folder.ReadFile(L"2.xml"), two);
    // The row shown is 2.xml's, untouched by the caption A's click tried to write.
    EXPECT_EQ(Main().ItemLists[1][0].Caption, L"Other");
    EXPECT_FALSE(Main().PluginBusy);
}

}  // namespace
