// The sub-menu renderer over the real windows: rows, scrolling, sizes, panels, the
// icon strip and caption image, the image cache and the one-row scroll step.
#include "core/menu_input_fixture.h"

#include "core/hot_zones.h"
#include "render/item_icons.h"
#include "core/motion.h"
#include "core/startup.h"
#include "popups/form2.h"
#include "support/pixels.h"
#include "support/png_file.h"
#include "ui/files.h"
#include "ui/strings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using menu_input::Row;
using testing_support::Band;
using testing_support::CountInk;
using testing_support::PixelAt;
using testing_support::PixelNear;

::testing::AssertionResult BandsNear(const std::vector<Gdiplus::ARGB>& actual,
                                     const std::vector<Gdiplus::ARGB>& expected) {
    // A length mismatch is reported first, so the loop below can index both vectors by the same i
    // without running past the shorter one.
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    // Stops at the first pixel outside PixelNear's tolerance and appends its index to PixelNear's
    // own failure message, so one bad pixel names where it is.
    for (size_t i = 0; i < actual.size(); ++i)
        if (auto close = PixelNear(actual[i], expected[i]); !close) return close << " at pixel " << i;
    // Reached only when every pixel pair passed.
    return ::testing::AssertionSuccess();
}

// The centre of cell u of a strip.
Gdiplus::ARGB CellColor(Gdiplus::Bitmap& strip, int u) { return PixelAt(strip, 48 * u + 24, 24); }

// A distinct opaque colour per row.
Gdiplus::ARGB RowColor(int j) {
    // Red grows by 17, green falls by 13 and blue grows by 5 per row, so for the twelve rows used
    // (j 0..11) each channel stays within 0..255 and never carries into the next; j = 1 gives
    // 0xFF25BB41, and red alone keeps any two rows apart.
    return 0xFF000000u | (static_cast<Gdiplus::ARGB>(20 + 17 * j) << 16) | (static_cast<Gdiplus::ARGB>(200 - 13 * j) << 8) |
           static_cast<Gdiplus::ARGB>(60 + 5 * j);
}

// Fixture over MenuInputTest for the renderer: helpers open level 2 with the scroll mode the hover
// would choose, write solid PNGs as item images, read item IDs back out of the saved menu file and
// name or time-stamp the cache files those IDs select.
class SubMenuRenderTest : public MenuInputTest {
protected:
    // RedrawOnly is a global flag of the renderer; it is cleared before the base teardown so a
    // value one test leaves does not change how the next one draws.
    void TearDown() override {
        core::RedrawOnly = false;
        MenuInputTest::TearDown();
    }

    // Each shorthand dereferences the global window pointer without a check, so it is only usable
    // after the fixture has started the program.
    popups::TForm2& Form2() { return *core::Form2; }
    popups::TForm3& Form3() { return *core::Form3; }

    // Prepares level 2 for main row `row` (1-based) as the hover does: the caller's
    // scroll mode from the row's Type.
    void OpenLevel2(int row, bool useCache = true) {
        // `row` is 1-based: row 0 or a row past the main list would index outside ItemLists[1] on
        // the next line.
        Main().SelectedIndex[1] = row;
        // Only a Type 1 row (a folder shown as its contents) asks for scrolling; every other Type
        // asks for none, which the renderer may still override.
        Main().ScrollMode[2] = Main().ItemLists[1][static_cast<size_t>(row - 1)].Type == 1 ? 1 : 0;
        // useCache false makes the renderer draw the strip and captions afresh instead of loading
        // the cached images named by the group's ID.
        Form2().RenderSubMenu(useCache, Form2());
    }

    // The returned full path is what the tests write into an item's ImageFile element.
    std::wstring WritePng(const std::wstring& name, Gdiplus::ARGB color, int width = 16, int height = 16) {
        folder.WriteFile(name, testing_support::SolidPng(width, height, color));
        return folder.PathOf(name);
    }

    // The text of the first ID element after the item `caption` in the saved menu
    // file (the fixtures' rows below it have none).
    std::string SavedId(const std::string& caption) {
        // Reads the file on disk, not the document in memory, so the result is the ID the program
        // actually saved.
        const std::string xml = folder.ReadFile(L"1.xml");
        const size_t at = xml.find("<Caption>" + caption + "</Caption>");
        // "(no item)" keeps a missing caption apart from an item that has no ID, which yields an
        // empty string.
        if (at == std::string::npos) return "(no item)";
        // The search starts at the caption, so it finds the first ID after it, which can belong to
        // a later item when this one has none.
        const size_t id = xml.find("<ID>", at);
        if (id == std::string::npos) return "";
        // The 4 skips "<ID>": for "<ID>42</ID>" starting at id, the substring starts at id + 4 and
        // is 2 characters long, giving "42".
        return xml.substr(id + 4, xml.find("</ID>", id) - id - 4);
    }

    std::wstring CacheFile(const std::string& prefix, const std::string& id) {
        // With prefix "" the name is the file read back as the icon strip, as the cache test shows
        // by painting it; "s" names the companion file kept beside it.
        return core::CacheDir + ui::Utf8ToWide(prefix + id) + L".png";
    }

    // The result of GetFileAttributesExW is ignored and data is zero-filled, so a missing file
    // yields a zero time; two missing files therefore compare as the same time.
    static FILETIME WriteTime(const std::wstring& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }
    // CompareFileTime returns 0 only for equal times.
    static bool SameTime(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }

    std::vector<Row> Children(int count, int type = 55) {
        std::vector<Row> rows;
        // Captions run "Entry 0" .. "Entry count-1"; the default type 55 is the type the listing
        // tests use for their entries.
        for (int j = 0; j < count; ++j) rows.emplace_back(type, "Entry " + std::to_string(j));
        return rows;
    }
};

// --- the renderer

struct ScrollCase {
    const char* name;
    // The Type of the main row: 1 for a folder, 2 for a user group.
    int parentType;
    // "1" with parentType 1 makes the row a listing; empty leaves a folder with sub-items treated
    // as a group.
    const char* param1;
    int children;
    std::uint8_t callerMode;  // set after the hover's own choice, as another caller would
    // Whether ScrollMode[2] is expected to be non-zero after the preparation.
    bool scrolls;
};

TEST_F(SubMenuRenderTest, ScrollDecisionAndWindowHeight) {
    // With ShowCount 8, nine rows fit in less height than eight rows plus the two arrow bands, so
    // a listing of 9 shows whole even though its caller asked to scroll, while 10 scroll even
    // though the caller asked for none: for a listing the renderer decides, for a group the
    // caller's mode stands.
    const ScrollCase cases[] = {
        {"ShowCount + 1 rows of a listing are shown whole", 1, "1", 9, 1, false},
        {"ShowCount + 2 rows of a listing scroll", 1, "1", 10, 0, true},
        {"a long user group does not scroll", 2, "", 12, 0, false},
        {"a long group keeps the scrolling its caller set", 2, "", 12, 1, true},
        {"an empty group", 2, "", 0, 0, false},
    };
    std::vector<Row> rows;
    // One main row per case, in case order, each with Type 0 children.
    for (const ScrollCase& c : cases) rows.emplace_back(c.parentType, c.name, "", "", c.param1, Children(c.children, 0));
    StartWith(rows);
    core::TForm1& m = Main();
    const core::SkinMetrics& skin = m.Skin;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ScrollCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // A stale ScrollTop of 3 lets the test see whether a scrolling preparation resets it to
        // the first rows.
        m.ScrollTop = 3;
        m.SelectedIndex[1] = static_cast<int>(i) + 1;
        m.ScrollMode[2] = c.callerMode;
        Form2().SetTop(100);
        Form2().RenderSubMenu(true, Form2());
        EXPECT_EQ(m.ScrollMode[2] != 0, c.scrolls);
        EXPECT_EQ(Form2().RowCount, c.children);
        ASSERT_EQ(m.ItemLists[2].size(), static_cast<size_t>(c.children));
        if (c.scrolls) {
            EXPECT_EQ(m.ScrollTop, 0) << "a full preparation shows the first rows";
            // Eight rows shown plus an item-high band above and below for the arrows; with header
            // 16, ItemSize 36 and margin 12 that is 16 + 288 + 12 + 72 = 388.
            EXPECT_EQ(Form2().Height(), skin.HeaderSize + 8 * skin.ItemSize + skin.BottomMargin + 2 * skin.ItemSize);
            ASSERT_TRUE(m.LevelImages[2]);
            EXPECT_EQ(m.LevelImages[2]->GetWidth(), 8u * 48u) << "a scrolling strip holds the rows shown";
        } else {
            EXPECT_EQ(Form2().Height(), skin.HeaderSize + c.children * skin.ItemSize + skin.BottomMargin);
            // An empty group is header plus bottom margin only and draws no icon strip at all.
            if (c.children == 0)
                EXPECT_FALSE(m.LevelImages[2]) << "an empty group has no strip";
            else
                EXPECT_EQ(m.LevelImages[2]->GetWidth(), static_cast<UINT>(c.children * 48));
        }
        // Every case uses captions of a default style, so the window keeps the skin width instead
        // of a measured one.
        EXPECT_EQ(Form2().Width(), skin.SkinWidth) << "without captions the window is SkinWidth wide";
        ASSERT_TRUE(m.Compositor.LevelBitmaps[2]);
        // The compositor's bitmap for the level follows the window's height in every case,
        // scrolling or not.
        EXPECT_EQ(m.Compositor.LevelBitmaps[2]->Height(), Form2().Height());
        EXPECT_EQ(Form2().Top(), 100);
    }
}

TEST_F(SubMenuRenderTest, RowsWithSubItemsOpenTheThirdLevelOnlyFromTheSecond) {
    // "Deep" has sub-items of its own; once it sits on level 3 it must stay a plain row.
    const std::vector<Row> inner{Row(0, "Deep", "", "", "", {Row(0, "Deeper")}), Row(0, "Plain")};
    StartWith({Row(2, "Group", "", "", "",
                   {Row(0, "Plain"), Row(0, "Nested", "", "", "", inner), Row(777, "Separator"),
                    Row(1, "Listing", "", "", "1", {Row(55, "Listed")})})});
    core::TForm1& m = Main();
    OpenLevel2(1);
    // Four rows: a plain row, a Type 0 row with sub-items, a separator and a listing.
    ASSERT_EQ(m.ItemLists[2].size(), 4u);
    EXPECT_EQ(m.ItemLists[2][0].Type, 0);
    EXPECT_EQ(m.ItemLists[2][1].Type, 2) << "a Type 0 row with sub-items is a group";
    EXPECT_EQ(m.ItemLists[2][2].Type, 777);
    EXPECT_EQ(m.ItemLists[2][3].Type, 1) << "a folder shown as its contents stays a folder";
    // Only "Nested" gets a hot-zone panel.
    ASSERT_EQ(core::SubPanels.size(), 1u) << "no panel for a plain row, a separator or a listing";
    core::TMouseControl& panel = *core::SubPanels[0];
    // The panel's Tag is the 0-based index of its row: "Nested" is the second row.
    EXPECT_EQ(panel.Tag, 1);
    // One header and one row above it, with no separator between, put the panel ItemSize below the
    // header.
    EXPECT_EQ(panel.Top() - Form2().Top(), m.Skin.HeaderSize + m.Skin.ItemSize);
    EXPECT_EQ(panel.Left() - Form2().Left(), 0);
    EXPECT_EQ(panel.Width(), Form2().Width());
    EXPECT_EQ(panel.Height(), m.Skin.ItemSize);
    EXPECT_FALSE(panel.Visible());

    // SelectedIndex is 1-based: 2 selects "Nested", whose inner rows fill level 3; ScrollMode[3]
    // is set as a caller would before the render.
    m.SelectedIndex[2] = 2;
    m.ScrollMode[3] = 0;
    // Form2's renderer draws into Form3, the window passed as the target, filling level 3 from the
    // row selected on level 2.
    Form2().RenderSubMenu(true, Form3());
    ASSERT_EQ(m.ItemLists[3].size(), 2u);
    EXPECT_EQ(m.ItemLists[3][0].Type, 0) << "the last level opens nothing";
    EXPECT_EQ(core::SubPanels.size(), 1u) << "the third level adds no panel";
    EXPECT_EQ(Form3().RowCount, 2);

    // Reopening from the cache raises and places the panels again.
    OpenLevel2(1);
    EXPECT_EQ(m.ItemLists[2][1].Type, 2);
    EXPECT_EQ(core::SubPanels.size(), 1u);
}

TEST_F(SubMenuRenderTest, IconsFillTheirCellsAndCaptionsTheirBandsInBothHalves) {
    const std::wstring red = WritePng(L"red.png", 0xFFFF0000);
    const std::wstring green = WritePng(L"green.png", 0xFF00FF00);
    Row first(0, "Wide caption here");
    Row second(0, "Two");
    StartWith({Row(2, "Group", "", "", "", {first, Row(777, "Separator"), second})});
    // Image files are written in after the start: the fixture's rows have none.
    ui::XmlNode group = Main().XMLDocument1.Root().ElementAt(0).Child(L"subitem");
    group.ElementAt(0).Child(L"ImageFile").SetText(red);
    group.ElementAt(2).Child(L"ImageFile").SetText(green);
    // After this the tests expect opaque caption pixels to be red in the normal half and blue in
    // the selected half.
    UsePlainCaptions(Main().Skin);
    core::TForm1& m = Main();
    const core::SkinMetrics& skin = m.Skin;
    // Drawn without the cache, so the strip comes from the image files just named and not from any
    // earlier preparation.
    OpenLevel2(1, false);

    // Two full rows plus the separator's own, shorter band.
    const int height = skin.HeaderSize + 2 * skin.ItemSize + skin.Separatorsize + skin.BottomMargin;
    EXPECT_EQ(Form2().Height(), height);
    ASSERT_TRUE(m.LevelImages[2]);
    // One 48-pixel cell per row, the separator's cell included, so cell 2 holds the second row's
    // icon.
    EXPECT_EQ(m.LevelImages[2]->GetWidth(), 3u * 48u) << "the separator takes a cell too";
    EXPECT_EQ(m.LevelImages[2]->GetHeight(), 48u);
    EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], 0), 0xFFFF0000));
    EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], 2), 0xFF00FF00));
    // Scaled to the whole cell (the bilinear filter softens only its outermost pixels).
    EXPECT_TRUE(PixelNear(PixelAt(*m.LevelImages[2], 3, 3), 0xFFFF0000));
    // Points 3 and 44 lie inside the 48-pixel cell, clear of the softened border, and both hold
    // the pure image colour.
    EXPECT_TRUE(PixelNear(PixelAt(*m.LevelImages[2], 44, 44), 0xFFFF0000));

    ASSERT_TRUE(m.CaptionImages[2]);
    Gdiplus::Bitmap& captions = *m.CaptionImages[2];
    // The caption image, the measured level width and the window width are all the same number.
    EXPECT_EQ(static_cast<int>(captions.GetWidth()), m.LevelWidths[2]);
    EXPECT_EQ(Form2().Width(), m.LevelWidths[2]);
    // Two stacked halves of the window's height: normal captions on top, selected captions below
    // starting at `height`.
    EXPECT_EQ(static_cast<int>(captions.GetHeight()), 2 * height);
    // The width is the widest caption plus CaptionX and RightMargin, less TextRightMargin.
    EXPECT_EQ(m.LevelWidths[2], m.MeasureCaptions(group) + skin.CaptionX + skin.RightMargin - skin.TextRightMargin);
    struct BandCase {
        const char* name;
        int top, height;
        bool ink;
    } bands[] = {
        {"row 0", skin.HeaderSize, skin.ItemSize, true},
        {"the separator", skin.HeaderSize + skin.ItemSize, skin.Separatorsize, false},
        {"row 2", skin.HeaderSize + skin.ItemSize + skin.Separatorsize, skin.ItemSize, true},
    };
    for (const BandCase& b : bands) {
        SCOPED_TRACE(b.name);
        // The normal half of this row's band.
        const auto normal = Band(captions, b.top, b.top + b.height);
        // The same band in the selected half, `height` pixels lower.
        const auto selected = Band(captions, b.top + height, b.top + height + b.height);
        EXPECT_EQ(CountInk(normal) > 0, b.ink);
        EXPECT_EQ(CountInk(selected) > 0, b.ink);
        for (auto p : normal) {
            // Only fully opaque pixels are checked, since anti-aliased edge pixels blend with
            // transparency and hold no pure colour.
            if (p >> 24 == 0xFF) {
                EXPECT_TRUE(PixelNear(p, 0xFFFF0000));
            }
        }
        for (auto p : selected) {
            if (p >> 24 == 0xFF) {
                EXPECT_TRUE(PixelNear(p, 0xFF0000FF));
            }
        }
    }
}

// The leftmost column of the caption image that holds any ink; -1 for none.
int LeftmostInk(Gdiplus::Bitmap& image) {
    // Scanning column by column means the first pixel with any alpha found is in the leftmost
    // inked column.
    for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x)
        for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
            if (PixelAt(image, x, y) >> 24) return x;
    // An image with no non-zero alpha anywhere gives -1.
    return -1;
}

TEST_F(SubMenuRenderTest, TheCaptionShadowFallsStraightBelowOnSubMenusAndHalfRightOnTheMainWindow) {
    StartWith({Row(2, "Main caption", "", "", "", {Row(0, "Sub caption")})});
    core::TForm1& m = Main();
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        // Shadow only, then text only: the same captions, the shadow 4 pixels off.
        auto leftmost = [&](Gdiplus::ARGB shadow, Gdiplus::ARGB text) {
            // Each call restores plain captions first, because the lines below overwrite the
            // skin's colours.
            UsePlainCaptions(m.Skin);
            m.Skin.ShadowSize = 4;
            m.Skin.ShadowColor = m.Skin.SelectedShadowColor = shadow;
            m.Skin.FontColor = m.Skin.SelectedFontColor = text;
            // Level 1 is drawn by building the main menu, level 2 by an uncached preparation, so
            // both use the colours just set.
            if (level == 1) m.BuildMainMenu(); else OpenLevel2(1, false);
            // -1 when the level has no caption image, which fails the assert on the text run
            // below.
            return m.CaptionImages[level] ? LeftmostInk(*m.CaptionImages[level]) : -1;
        };
        // Black shadow with transparent text, then transparent shadow with red text: each run inks
        // only one of the two.
        const int shadow = leftmost(0xFF000000, 0);
        const int text = leftmost(0, 0xFFFF0000);
        ASSERT_GE(text, 0);
        // With a 4-pixel shadow, the main window's shadow starts 2 pixels right of its text and a
        // sub-menu's starts in the same column.
        EXPECT_EQ(shadow - text, level == 1 ? 2 : 0);
    }
}

TEST_F(SubMenuRenderTest, AWindowPassingTheScreenBottomMovesUpAndNoOtherMoves) {
    StartWith({Row(2, "Group", "", "", "", Children(3, 0))});
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    // Three full rows, no separator, no scrolling.
    const int height = Main().Skin.HeaderSize + 3 * Main().Skin.ItemSize + Main().Skin.BottomMargin;
    // Only a window whose bottom passes the screen bottom moves up, to end exactly there; one that
    // fits exactly stays, and one above the screen top at -50 is left where it is.
    const struct {
        int top, expected;
    } cases[] = {{screen - 10, screen - height}, {screen - height, screen - height}, {-50, -50}, {200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        // The 10 x 10 size is replaced by the render; the left edge of 300 must survive it.
        Form2().SetBounds(300, c.top, 10, 10);
        OpenLevel2(1);
        EXPECT_EQ(Form2().Top(), c.expected);
        EXPECT_EQ(Form2().Left(), 300);
        EXPECT_EQ(Form2().Height(), height);
    }
}

// A hand-made menu may hold a group far longer than a window can be: the window is
// drawn up to the size bound, rows below it get no hot zone, and a window the
// display cannot take the frame of stays hidden instead of taking clicks unseen.
TEST_F(SubMenuRenderTest, AGroupBeyondTheWindowSizeBoundIsDrawnToItAndNeverShownUnpainted) {
    // 2000 rows stretch far past kMaxWindowSize.
    std::vector<Row> huge = Children(2000, 0);
    // A group row near the top, inside the drawn part.
    huge[10].children = Children(1, 0);
    // A group row at the very end, below the size bound.
    huge[1999].children = Children(1, 0);
    StartWith({Row(2, "Huge", "", "", "", huge), Row(2, "Small", "", "", "", Children(3, 0))});
    ASSERT_EQ(core::MainPanels.size(), 2u);

    Main().HotZoneEnter(*core::MainPanels[0]);
    // The window height is capped at the bound instead of following the 2000 rows.
    EXPECT_EQ(Form2().Height(), core::kMaxWindowSize);
    EXPECT_EQ(Main().ItemLists[2].size(), 2000u) << "the list holds every row";
    ASSERT_EQ(core::SubPanels.size(), 1u) << "no hot zone below the bound";
    // The single panel is the row at index 10; the one at 1999 gets none.
    EXPECT_EQ(core::SubPanels[0]->Tag, 10);
    const SIZE shown = Main().Compositor.Shown[2].size;
    // The window may stay hidden here; it is only checked when shown, and then the frame the
    // compositor showed must match the window.
    if (Form2().Visible()) {
        EXPECT_EQ(shown.cx, Form2().Width());
        EXPECT_EQ(shown.cy, Form2().Height()) << "shown with a frame it was not given";
    }

    // The second main panel opens a three-row group in the same window that was just capped.
    Main().HotZoneEnter(*core::MainPanels[1]);
    EXPECT_TRUE(Form2().Visible()) << "a group that fits shows as ever";
    EXPECT_EQ(Main().Compositor.Shown[2].size.cy, Form2().Height());
}

TEST_F(SubMenuRenderTest, AGroupThatIsGoneLeavesNoRowsOfTheOneShownBefore) {
    StartWith({Row(2, "Group", "", "", "", Children(3, 0)), Row(0, "Plain")});
    core::TForm1& m = Main();
    OpenLevel2(1);
    ASSERT_EQ(m.ItemLists[2].size(), 3u);
    m.SelectedIndex[1] = 5;  // beyond the menu
    // A selection past the end of the main list must still empty level 2 instead of keeping the
    // rows of the group shown before.
    Form2().RenderSubMenu(true, Form2());
    EXPECT_TRUE(m.ItemLists[2].empty());
    EXPECT_EQ(Form2().RowCount, 0);
    // With no rows the window shrinks to header plus bottom margin.
    EXPECT_EQ(Form2().Height(), m.Skin.HeaderSize + m.Skin.BottomMargin);
    EXPECT_FALSE(m.LevelImages[2]);
}

TEST_F(SubMenuRenderTest, AnUnreadableNumberOfAGroupRowTakesItsDefaultAndEveryRowShows) {
    // `field` is the element made unreadable, `bad` the text written into it.
    struct Case {
        const char* field;
        const char* bad;
        int row;  // whose field is bad
    } cases[] = {{"Index", "x", 0}, {"Type", "zero", 1}, {"RunVis", "2b", 2}, {"Type", "1 2", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.bad + "' in row " + std::to_string(c.row));
        std::vector<Row> children;
        // Type 7 rows, each with a Run value so the test can see the row kept its other fields.
        for (int j = 0; j < 3; ++j) children.emplace_back(7, "Entry " + std::to_string(j), "run" + std::to_string(j));
        std::string xml = menu_input::MenuXml({Row(2, "Group", "", "", "", children)});
        const std::string caption = "<Caption>Entry " + std::to_string(c.row) + "</Caption>";
        const std::string badField = std::string("<") + c.field + ">" + c.bad + "</" + c.field + ">";
        // Type already exists right before the caption, so it is replaced instead of a second Type
        // element added; this assumes MenuXml writes Type directly before Caption.
        if (std::string(c.field) == "Type") {
            const std::string type = "<Type>7</Type>" + caption;
            xml.replace(xml.find(type), type.size(), badField + caption);
        } else {
            // Index and RunVis go in as new elements just before that row's caption.
            xml.insert(xml.find(caption), badField);
        }
        folder.WriteFile(L"1.xml", xml);
        // Start reads the file just written instead of the fixture's menu.
        Start();
        core::TForm1& m = Main();
        OpenLevel2(1);
        ASSERT_EQ(m.ItemLists[2].size(), 3u);
        EXPECT_EQ(Form2().RowCount, 3);
        EXPECT_EQ(Form2().Height(), m.Skin.HeaderSize + 3 * m.Skin.ItemSize + m.Skin.BottomMargin);
        for (int j = 0; j < 3; ++j) {
            const core::TLNItem& item = m.ItemLists[2][static_cast<size_t>(j)];
            EXPECT_EQ(item.Caption, L"Entry " + std::to_wstring(j));
            EXPECT_EQ(item.Run, L"run" + std::to_wstring(j));
            const bool bad = j == c.row;
            // Only a bad Type changes a row, falling back to 0; every other row keeps 7.
            EXPECT_EQ(item.Type, bad && std::string(c.field) == "Type" ? 0 : 7) << j;
            // Index and RunVis read 0 whether the text was bad or absent, so the default is 0.
            EXPECT_EQ(item.Index, 0) << j;
            EXPECT_EQ(item.RunVis, 0) << j;
        }
        EXPECT_NE(folder.ReadFile(L"1.xml").find(badField), std::string::npos) << "the file keeps what it holds";
        EXPECT_TRUE(boxes.empty()) << "silent";
        // Each case starts a fresh program, so the forms of this one are torn down first.
        core::DestroyForms();
    }
}

// --- the image cache

TEST_F(SubMenuRenderTest, TheFirstOpeningWritesTheImagesAndTheIdAndTheNextReusesThem) {
    StartWith({Row(2, "Group", "", "", "", Children(3, 0))});
    UsePlainCaptions(Main().Skin);
    core::TForm1& m = Main();
    OpenLevel2(1);
    // The first preparation writes the group's new ID into the saved menu.
    const std::string id = SavedId("Group");
    // Both cache files exist under that ID after the first opening.
    ASSERT_TRUE(core::IsValidCacheId(ui::Utf8ToWide(id))) << id;
    ASSERT_TRUE(ui::FileExists(CacheFile("", id)));
    ASSERT_TRUE(ui::FileExists(CacheFile("s", id)));

    // A pixel painted into the cached strip shows on reopening.
    folder.WriteFile(L"cache\\" + ui::Utf8ToWide(id) + L".png", testing_support::SolidPng(3 * 48, 48, 0xFF123456));
    // Times taken after the strip was overwritten, so a second write to any of the three files
    // would change them.
    const FILETIME menuTime = WriteTime(folder.PathOf(L"1.xml"));
    const FILETIME stripTime = WriteTime(CacheFile("", id));
    const FILETIME captionTime = WriteTime(CacheFile("s", id));
    // The cached preparation loads the strip instead of drawing it.
    OpenLevel2(1);
    ASSERT_TRUE(m.LevelImages[2]);
    // Cell 1 shows the painted colour, proof that the cached file was read.
    EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], 1), 0xFF123456));
    ASSERT_TRUE(m.CaptionImages[2]);
    EXPECT_EQ(SavedId("Group"), id);
    // Reopening from the cache rewrites neither the menu nor either image.
    EXPECT_TRUE(SameTime(WriteTime(folder.PathOf(L"1.xml")), menuTime));
    EXPECT_TRUE(SameTime(WriteTime(CacheFile("", id)), stripTime));
    EXPECT_TRUE(SameTime(WriteTime(CacheFile("s", id)), captionTime));

    // A change of the menu prepares without the cache: a new ID, the old files gone.
    OpenLevel2(1, false);
    // The uncached preparation gives the group a new ID in the saved menu.
    const std::string next = SavedId("Group");
    EXPECT_NE(next, id);
    EXPECT_FALSE(ui::FileExists(CacheFile("", id)));
    EXPECT_FALSE(ui::FileExists(CacheFile("s", id)));
    EXPECT_TRUE(ui::FileExists(CacheFile("", next)));
    EXPECT_TRUE(ui::FileExists(CacheFile("s", next)));
}

TEST_F(SubMenuRenderTest, DeletingEitherCachedFileRebuildsWithANewId) {
    StartWith({Row(2, "Group", "", "", "", Children(2, 0))});
    UsePlainCaptions(Main().Skin);
    OpenLevel2(1);
    // One pass deletes the strip, the next the companion file; each pass reads the ID the previous
    // rebuild left.
    for (const char* prefix : {"", "s"}) {
        SCOPED_TRACE(std::string("deleted: \"") + prefix + "\"");
        const std::string id = SavedId("Group");
        ASSERT_TRUE(ui::FileExists(CacheFile(prefix, id)));
        // With one file of the pair gone, the next opening rebuilds under a new ID.
        DeleteFileW(CacheFile(prefix, id).c_str());
        OpenLevel2(1);
        // After the rebuild both new files exist and the surviving old file is gone too.
        const std::string next = SavedId("Group");
        EXPECT_NE(next, id);
        EXPECT_TRUE(ui::FileExists(CacheFile("", next)));
        EXPECT_TRUE(ui::FileExists(CacheFile("s", next)));
        EXPECT_FALSE(ui::FileExists(CacheFile("", id)));
        EXPECT_FALSE(ui::FileExists(CacheFile("s", id)));
    }
}

TEST_F(SubMenuRenderTest, AListingIsNeverCached) {
    // The fourth argument is the row's ID; "1" in the fifth makes the folder a listing.
    StartWith({Row(1, "Folder", "", "123", "1", Children(3))});
    // Files of the listing's ID from some earlier state: neither read nor deleted.
    folder.WriteFile(L"cache\\123.png", testing_support::SolidPng(3 * 48, 48, 0xFF123456));
    // A companion file that does not even match the strip's size.
    folder.WriteFile(L"cache\\s123.png", testing_support::SolidPng(10, 10, 0xFF123456));
    const std::string menu = folder.ReadFile(L"1.xml");
    core::TForm1& m = Main();
    OpenLevel2(1);
    ASSERT_TRUE(m.LevelImages[2]);
    EXPECT_FALSE(PixelNear(CellColor(*m.LevelImages[2], 0), 0xFF123456)) << "the old strip shows over new rows";
    // The menu file is untouched: a listing gets no ID written.
    EXPECT_EQ(folder.ReadFile(L"1.xml"), menu);
    // The ID in memory also stays "123".
    EXPECT_EQ(m.XMLDocument1.Root().ElementAt(0).Child(L"ID").Text(), L"123");
    EXPECT_TRUE(ui::FileExists(CacheFile("", "123")));
    EXPECT_TRUE(ui::FileExists(CacheFile("s", "123")));
    WIN32_FIND_DATAW found{};
    // Every PNG left in the cache folder is collected, to show the listing added none.
    HANDLE search = FindFirstFileW((core::CacheDir + L"*.png").c_str(), &found);
    std::vector<std::wstring> files;
    if (search != INVALID_HANDLE_VALUE) {
        do files.emplace_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::sort(files.begin(), files.end());
    // Only the two stale files and main.png are present.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"123.png", L"main.png", L"s123.png"})) << "a listing writes no files";
}

TEST_F(SubMenuRenderTest, AnIdThatIsNoCacheNameTouchesNoFile) {
    // The ID names a path outside the cache folder, so it is not a valid cache name.
    StartWith({Row(2, "Group", "", "..\\x", "", Children(3, 0))});
    // What the ID would name: AppDir + "x.png" beside the cache folder.
    folder.WriteFile(L"x.png", testing_support::SolidPng(3 * 48, 48, 0xFF123456));
    core::TForm1& m = Main();
    // The opening must neither read that file as the strip nor delete it.
    OpenLevel2(1);
    // The file outside the cache folder survives.
    EXPECT_TRUE(ui::FileExists(folder.PathOf(L"x.png")));
    ASSERT_TRUE(m.LevelImages[2]);
    // Its colour did not reach the strip.
    EXPECT_FALSE(PixelNear(CellColor(*m.LevelImages[2], 0), 0xFF123456));
    // The invalid ID is replaced with a valid cache ID.
    EXPECT_TRUE(core::IsValidCacheId(ui::Utf8ToWide(SavedId("Group")))) << "the group gets an ID of the cache";
}

// --- the scroll step

TEST_F(SubMenuRenderTest, AScrollStepShiftsCellsAndCaptionsByOneRowWithoutADoubledCaption) {
    // Entry 8 comes in at the bottom on the first step down, where entry 7's wide
    // caption was: it shares its caption with entry 0, so its band must come out
    // as entry 0's came out in the first row.
    std::vector<Row> entries;
    for (int j = 0; j < 12; ++j) {
        // Entries 0 and 8 share the caption "Ab"; entry 7's caption is the widest.
        const std::string caption = j == 8 || j == 0 ? "Ab" : j == 7 ? "WWWWWWWWWW" : "Entry " + std::to_string(j);
        entries.emplace_back(55, caption);
    }
    // Twelve rows in a listing, more than ShowCount, so the level scrolls.
    StartWith({Row(1, "Folder", "", "", "1", entries)});
    // Each listed entry gets a solid image of its own RowColor, so a cell's colour names the row
    // drawn in it.
    ui::XmlNode listing = Main().XMLDocument1.Root().ElementAt(0).Child(L"subitem");
    for (int j = 0; j < 12; ++j)
        listing.ElementAt(static_cast<size_t>(j))
            .Child(L"ImageFile")
            .SetText(WritePng(L"c" + std::to_wstring(j) + L".png", RowColor(j)));
    // Plain captions after the images are set, before the first preparation draws them.
    UsePlainCaptions(Main().Skin);
    core::TForm1& m = Main();
    const core::SkinMetrics& skin = m.Skin;
    OpenLevel2(1);
    ASSERT_EQ(m.ScrollMode[2], 1);
    // The window is placed explicitly before the steps, keeping its own size.
    Form2().SetBounds(400, 100, Form2().Width(), Form2().Height());
    const int shown = m.ShowCount;
    // The caption image's halves are stacked at this height, which leaves out the two arrow bands.
    const int height = skin.HeaderSize + shown * skin.ItemSize + skin.BottomMargin;
    // Bands come out normal half first, then selected half: band k of half h sits at index h *
    // shown + k.
    auto bands = [&] {
        std::vector<std::vector<Gdiplus::ARGB>> all;
        for (int half : {0, height})
            for (int k = 0; k < shown; ++k)
                all.push_back(Band(*m.CaptionImages[2], half + skin.HeaderSize + k * skin.ItemSize,
                                      half + skin.HeaderSize + (k + 1) * skin.ItemSize));
        return all;
    };
    // Bands of the first rows before any step, for comparison after each step.
    const auto before = bands();
    // A mark in cell 1 moves with the cells: the step shifts, it does not redraw.
    m.LevelImages[2]->SetPixel(48 + 2, 2, Gdiplus::Color(0xFF010203));

    // One step down moves ScrollTop from 0 to 1.
    core::ScrollMenu(Form2(), false);
    ASSERT_EQ(m.ScrollTop, 1);
    ASSERT_TRUE(m.LevelImages[2]);
    // The mark from cell 1 is now in cell 0 at x 2.
    EXPECT_TRUE(PixelNear(PixelAt(*m.LevelImages[2], 2, 2), 0xFF010203));
    for (int k = 0; k < shown; ++k)
        EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], k), RowColor(k + 1))) << "cell " << k;
    // Bands after the step down.
    const auto down = bands();
    for (int half = 0; half < 2; ++half) {
        // After a step down, band k holds what band k + 1 held before.
        for (int k = 0; k + 1 < shown; ++k)
            EXPECT_TRUE(BandsNear(down[half * shown + k], before[half * shown + k + 1])) << "band " << k;
        // The new bottom row is entry 8, whose caption "Ab" must match entry 0's first band and
        // show no remains of entry 7's wide caption.
        EXPECT_TRUE(BandsNear(down[half * shown + shown - 1], before[half * shown])) << "the new row, half " << half;
    }

    // One step up returns to ScrollTop 0.
    core::ScrollMenu(Form2(), true);
    ASSERT_EQ(m.ScrollTop, 0);
    for (int k = 0; k < shown; ++k)
        EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], k), RowColor(k))) << "cell " << k;
    const auto up = bands();
    // Every band in both halves is back to how it was before the first step.
    for (size_t b = 0; b < up.size(); ++b) EXPECT_TRUE(BandsNear(up[b], before[b])) << "band " << b;
    // The scroll steps leave RedrawOnly cleared.
    EXPECT_FALSE(core::RedrawOnly);
    // The scroll timer is stopped so it does not fire after the test.
    m.StopTimer(core::TForm1::kScrolltimer);
}

TEST_F(SubMenuRenderTest, AScrollStepOverRowsOfOtherHeightsRedrawsTheRowsShown) {
    // A long folder that is not a listing scrolls when its caller asks, and may hold
    // a separator: its rows do not move by one band.
    std::vector<Row> entries = Children(12, 0);
    // The separator's shorter band means the rows shown cannot be moved by one ItemSize.
    entries[4] = Row(777, "Separator");
    // No "1" in the fifth argument, so this folder is a group and not a listing.
    StartWith({Row(1, "Folder", "", "", "", entries)});
    // The folder with sub-items becomes Type 2 on the main window.
    ASSERT_EQ(Main().ItemLists[1][0].Type, 2) << "a folder with sub-items is a group of the main window";
    ui::XmlNode group = Main().XMLDocument1.Root().ElementAt(0).Child(L"subitem");
    for (int j = 0; j < 12; ++j)
        group.ElementAt(static_cast<size_t>(j))
            .Child(L"ImageFile")
            .SetText(WritePng(L"c" + std::to_wstring(j) + L".png", RowColor(j)));
    UsePlainCaptions(Main().Skin);
    core::TForm1& m = Main();
    m.SelectedIndex[1] = 1;
    // The caller asks for scrolling, which a group keeps.
    m.ScrollMode[2] = 1;
    Form2().RenderSubMenu(true, Form2());
    ASSERT_EQ(m.ScrollMode[2], 1);
    // A mark in cell 1 would move into cell 0 with a shift; a redraw paints row 1's
    // picture there.
    m.LevelImages[2]->SetPixel(48 + 2, 2, Gdiplus::Color(0xFF010203));
    // The first step down over this group redraws instead of shifting.
    core::ScrollMenu(Form2(), false);
    // Row 1's colour at (2, 2) instead of the mark shows cell 0 was painted again.
    EXPECT_TRUE(PixelNear(PixelAt(*m.LevelImages[2], 2, 2), RowColor(1))) << "the rows shown were redrawn";
    core::ScrollMenu(Form2(), false);
    // Two steps leave ScrollTop at 2.
    ASSERT_EQ(m.ScrollTop, 2);
    // Each cell k holds row k + 2 after the second redraw.
    for (int k = 0; k < m.ShowCount; ++k)
        EXPECT_TRUE(PixelNear(CellColor(*m.LevelImages[2], k), RowColor(k + 2))) << "cell " << k;
    // The separator is now the third row shown: no caption in its band, the next
    // row's caption right below it.
    const int separatorTop = m.Skin.HeaderSize + 2 * m.Skin.ItemSize;
    // At ScrollTop 2 the separator, entry 4, is the third row shown: header plus two rows down,
    // and its band holds no caption ink.
    EXPECT_EQ(CountInk(Band(*m.CaptionImages[2], separatorTop, separatorTop + m.Skin.Separatorsize)), 0);
    EXPECT_GT(CountInk(Band(*m.CaptionImages[2], separatorTop + m.Skin.Separatorsize,
                       separatorTop + m.Skin.Separatorsize + m.Skin.ItemSize)), 0);
    // The scroll timer is stopped so it does not fire after the test.
    m.StopTimer(core::TForm1::kScrolltimer);
}

}  // namespace
