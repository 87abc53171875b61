// The settings dialog's round trip: what each stored value shows, what Apply stores
// back, which steps each change brings, and what Cancel leaves alone.
#include "form5_fixture.h"

#include "core/search_index.h"
#include "core/startup.h"
#include "support/window_pixels.h"
#include "ui/cursor.h"
#include "ui/files.h"
#include "ui/handles.h"
#include "ui/strings.h"

namespace {

using namespace dialogs::form5;

// Each case starts from a fresh fixture and config. It checks the controls on opening, optionally
// changes them, applies with Ok, and compares the stored values.
TEST_F(SettingsTest, StoredValuesShowInTheirControlsAndComeBack) {
    struct Case {
        const char* name;
        std::wstring general;  // lines of [General]
        std::wstring effects;  // lines of [Effects]
        std::function<void(SettingsTest&)> change;  // run before Apply, besides the hand-cursor box
        // These checks run right after the dialog opens, before change.
        std::function<void(SettingsTest&)> shown;
        std::vector<std::pair<std::wstring, std::wstring>> stored;  // "section/key", value
    };
    const Case cases[] = {
        {"speeds", L"SlideInSpeed=3\r\nSlideOutSpeed=31\r\n", L"", nullptr,
         [](SettingsTest& t) {
             // The slide-in bar runs backwards: a stored 3 sits at 30 − 3 = 27, and moving the bar
             // to 30 stores 0.
             EXPECT_EQ(t.Bar(kTrackBar2), 27);
             EXPECT_EQ(t.Bar(kTrackBar3), 30);  // read as 0
         },
         {{L"General/SlideInSpeed", L"3"}, {L"General/SlideOutSpeed", L"0"}}},
        {"speed bar moved to the end", L"SlideInSpeed=3\r\n", L"", [](SettingsTest& t) { t.Slide(kTrackBar2, 30); },
         nullptr, {{L"General/SlideInSpeed", L"0"}}},
        {"delays round to tenths", L"ShowDelay=260\r\nHideGroupDelay=250\r\n", L"", nullptr,
         [](SettingsTest& t) {
             // 260 ms rounds to 3 tenths and is stored as 300. 250 rounds to 2, not 3, and is
             // stored as 200.
             EXPECT_EQ(t.Bar(kTrackBar4), 3);
             EXPECT_EQ(t.Bar(kTrackBar5), 2);
         },
         {{L"General/ShowDelay", L"300"}, {L"General/HideGroupDelay", L"200"}}},
        {"inverse boxes", L"DisableTab=1\r\n", L"DisableAnimation=0\r\n", nullptr,
         [](SettingsTest& t) {
             EXPECT_TRUE(t.Checked(kCheckBox8));
             EXPECT_FALSE(t.Checked(kCheckBox14));
         },
         {{L"Effects/DisableAnimation", L"0"}, {L"General/DisableTab", L"1"}}},
        {"inverse boxes toggled", L"DisableTab=1\r\n", L"DisableAnimation=0\r\n",
         [](SettingsTest& t) {
             t.Click(kCheckBox8);
             t.Click(kCheckBox14);
         },
         nullptr, {{L"Effects/DisableAnimation", L"1"}, {L"General/DisableTab", L"0"}}},
        {"zoom 100 is kept", L"", L"Zoom=100\r\nOnMouse=1\r\n", nullptr,
         [](SettingsTest& t) {
             // With OnMouse=1 the zoom bar is off, and the stored 100 is written back unchanged.
             EXPECT_EQ(t.Bar(kTrackBar6), 25);
             EXPECT_FALSE(t.Enabled(kTrackBar6));
         },
         {{L"Effects/Zoom", L"100"}}},
        {"zoom once moved", L"", L"Zoom=100\r\nOnMouse=2\r\n",
         [](SettingsTest& t) {
             EXPECT_TRUE(t.Enabled(kTrackBar6));
             // Once moved, the bar's own position is what gets stored, here 20, while the label
             // reads 200%.
             t.Slide(kTrackBar6, 20);
             EXPECT_EQ(t.Text(kLabel10), L"200%");
         },
         nullptr, {{L"Effects/Zoom", L"20"}, {L"Effects/OnMouse", L"2"}}},
        {"zoom bar follows the effect", L"", L"OnMouse=2\r\n",
         [](SettingsTest& t) {
             // Effect row 3 turns the zoom bar off and row 2 turns it back on.
             t.Pick(kComboBox1, 3);
             EXPECT_FALSE(t.Enabled(kTrackBar6));
             t.Pick(kComboBox1, 2);
             EXPECT_TRUE(t.Enabled(kTrackBar6));
         },
         nullptr, {{L"Effects/OnMouse", L"2"}}},
        {"values no control shows are kept", L"ShowCount=99\r\n", L"OnClick=9\r\n", nullptr,
         [](SettingsTest& t) {
             // OnClick=9 matches no row, and ShowCount=99 is shown as 40. Both are written back as
             // read unless the user changes them.
             EXPECT_EQ(t.Index(kComboBox3), -1);
             EXPECT_EQ(t.Text(kFolderMenuItemsCount), L"40");
         },
         {{L"Effects/OnClick", L"9"}, {L"General/ShowCount", L"99"}}},
        {"a kept value changed by the user", L"ShowCount=99\r\n", L"OnClick=9\r\n",
         [](SettingsTest& t) {
             t.Pick(kComboBox3, 4);
             t.SetText(kFolderMenuItemsCount, L"12");
         },
         nullptr, {{L"Effects/OnClick", L"4"}, {L"General/ShowCount", L"12"}}},
        {"flags read as non-zero show checked", L"RollOutAfterRun=2\r\nRollOutOnMouseOut=7\r\n", L"", nullptr,
         [](SettingsTest& t) {
             // Any non-zero flag shows checked and is written back as 1.
             EXPECT_TRUE(t.Checked(kCheckBox2));
             EXPECT_TRUE(t.Checked(kRollOutOnMouseOutCB));
         },
         {{L"General/RollOutAfterRun", L"1"}, {L"General/RollOutOnMouseOut", L"1"}}},
        {"transparency label", L"", L"BackgroundTransparent=60\r\n", nullptr,
         [](SettingsTest& t) { EXPECT_EQ(t.Text(kLabel4), L"60%"); }, {{L"Effects/BackgroundTransparent", L"60"}}},
        {"weather code trimmed", L"", L"", [](SettingsTest& t) { t.SetText(kWeatherEdit, L"  ab  "); }, nullptr,
         {{L"Weather/WeatherCode", L"ab"}}},
        {"weather code loses its line breaks", L"", L"",
         [](SettingsTest& t) { t.SetText(kWeatherEdit, L" UK\r\nXX\n0085\r "); }, nullptr,
         {{L"Weather/WeatherCode", L"UKXX0085"}}},
    };
    // TearDown and SetUp rebuild the fixture, so each case gets its own folder and config. The
    // [Effects] header is added after the General lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        config += c.general + L"[Effects]\r\n" + c.effects;
        Start();
        ASSERT_TRUE(RunSettings({[&] {
                                     if (c.shown) c.shown(*this);
                                     if (c.change) c.change(*this);
                                     // The hand-cursor click guarantees a change, so Ok applies
                                     // even in cases with no change of their own.
                                     Click(kCheckBox10);
                                 },
                                 [&] { Ok(); }}));
        // Each expectation is split at the first '/' into section and key.
        for (const auto& [where, value] : c.stored) {
            const size_t slash = where.find(L'/');
            EXPECT_EQ(Stored(where.substr(0, slash), where.substr(slash + 1)), value) << std::string(where.begin(), where.end());
        }
    }
}

TEST_F(SettingsTest, DegreeUnitShowsMetricForAnyNonZeroValue) {
    // Any non-zero DegreeType shows the metric button and is written back as 1.
    for (const auto& [stored, metric, written] : {std::tuple{L"0", false, L"0"}, {L"1", true, L"1"}, {L"7", true, L"1"}}) {
        SCOPED_TRACE(std::string(stored, stored + wcslen(stored)));
        TearDown();
        SetUp();
        config += std::wstring(L"[Weather]\r\nDegreeType=") + stored + L"\r\n";
        Start();
        ASSERT_TRUE(RunSettings({[&] {
                                     EXPECT_EQ(Checked(kRadioButton6), metric);
                                     EXPECT_EQ(Checked(kRadioButton5), !metric);
                                     // CheckBox13 only makes a change so that Ok applies.
                                     Click(kCheckBox13);
                                 },
                                 [&] { Ok(); }}));
        EXPECT_EQ(Weather(L"DegreeType"), written);
    }
}

// A single toggle writes every dialog key with its current value. The start entry is rewritten,
// quoted, because the old one showed checked. The index list, the cache, the language, the skin
// and the menu are left untouched.
TEST_F(SettingsTest, HandCursorAloneWritesEveryKeyAndTheRunValueButNothingElse) {
    config += L"UseHandCursor=1\r\nLastSkin=Slate\r\n";
    runValues[HKEY_CURRENT_USER] = L"old";
    Start();
    folder.WriteFile(L"cache\\7.png", "strip");
    folder.WriteFile(L"cache\\7s.png", "captions");
    const std::string menu = folder.ReadFile(L"1.xml");
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_TRUE(Checked(kCheckBox1));
                                 EXPECT_FALSE(Enabled(kButton3));
                                 Click(kCheckBox10);
                                 EXPECT_TRUE(Enabled(kButton3));
                             },
                             [&] { Ok(); }}));
    EXPECT_EQ(General(L"UseHandCursor"), L"0");
    EXPECT_EQ(Effects(L"OnMouse"), L"0");
    EXPECT_EQ(General(L"ShowCount"), L"8");
    EXPECT_EQ(Weather(L"WeatherDayOffset"), L"0");
    EXPECT_EQ(runValues[HKEY_CURRENT_USER], L"\"" + ui::ModuleFileName() + L"\"");
    EXPECT_FALSE(folder.Exists(core::kIndexListFile));
    EXPECT_TRUE(folder.Exists(L"cache\\7.png"));
    // "(none)" is what the reader returns for a key that is not in the file, so Language was never
    // written.
    EXPECT_EQ(General(L"Language"), L"(none)");
    EXPECT_EQ(General(L"LastSkin"), L"Slate");  // as the test wrote it
    EXPECT_EQ(folder.ReadFile(L"1.xml"), menu);
    // With the hand cursor off, the hand-point cursor is the system arrow.
    EXPECT_EQ(ui::HandPointCursor(), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(ui::ScreenCursorName(), nullptr);
}

// Any failed write of config.ini ends in one message box.
TEST_F(SettingsTest, ConfigFileThatCannotBeWrittenIsReported) {
    Start();
    // A folder where the file should be: every write fails.
    const std::wstring path = folder.PathOf(L"config.ini");
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    ASSERT_TRUE(RunSettings({[&] { Click(kCheckBox10); }, [&] { Ok(); }}));
    // The folder is removed before the checks, so a failed assertion does not leave it behind.
    RemoveDirectoryW(path.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Zarvo could not save its settings to config.ini.");
}

// A crash or a full disk while the settings are saved leaves the old file or the new
// one: Apply and the close each store all their keys in one replace, and until it
// config.ini is the old file byte for byte.
TEST_F(SettingsTest, ApplyAndCloseReplaceConfigIniWholeInOneStep) {
    // The comment line and VistaBlur are kept to show that a replace carries over lines the dialog
    // does not own.
    config += L"; kept as it is\r\nVistaBlur=1\r\n";
    Start();
    const std::string before = folder.ReadFile(L"config.ini");
    std::vector<std::string> atReplace;  // the file as it stood at each replace
    // One replace, made while the file was still `expected` whole.
    auto oneReplaceOver = [&](const std::string& expected) {
        return atReplace.size() == 1 && atReplace[0] == expected;
    };
    bool stop = true;
    // The hook records the file as it stands at each replace. Returning false stops the replace,
    // as a crash at that moment would.
    ui::SetIniReplaceHookForTests([&](const std::wstring& path) {
        atReplace.push_back(ui::ReadFileBytes(path).value_or("(unreadable)"));
        return !stop;
    });
    // The hook is removed even when an assertion ends the test early.
    ui::ScopeExit unhook([] { ui::SetIniReplaceHookForTests(nullptr); });

    // Stopped right before the replace, as a crash there would stop it.
    ASSERT_TRUE(RunSettings({[&] { Click(kCheckBox10); }, [&] { Ok(); }}));
    EXPECT_TRUE(oneReplaceOver(before)) << atReplace.size() << " replaces";
    // The stopped replace leaves the old bytes in place and is reported like any failed save.
    EXPECT_EQ(folder.ReadFile(L"config.ini"), before);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Zarvo could not save its settings to config.ini."});

    // This time the replace goes through, still as one step from the old file.
    stop = false;
    atReplace.clear();
    ASSERT_TRUE(RunSettings({[&] { Click(kCheckBox10); }, [&] { Ok(); }}));
    EXPECT_TRUE(oneReplaceOver(before)) << atReplace.size() << " replaces";
    EXPECT_EQ(Effects(L"OnMouse"), L"0");
    EXPECT_EQ(Weather(L"WeatherDayOffset"), L"0");
    EXPECT_EQ(General(L"VistaBlur"), L"1");
    const std::string applied = folder.ReadFile(L"config.ini");
    // The comment line survives the rewrite.
    EXPECT_NE(folder.ReadText(L"config.ini").find(L"; kept as it is"), std::wstring::npos);

    stop = true;
    atReplace.clear();
    // Closing saves again in a single replace. Stopped, it leaves the applied file and no
    // temporary file behind.
    CloseMainWindow();
    EXPECT_TRUE(oneReplaceOver(applied)) << atReplace.size() << " replaces";
    EXPECT_EQ(folder.ReadFile(L"config.ini"), applied);
    EXPECT_FALSE(folder.Exists(L"config.ini.tmp"));
}

// A folder added and a colour picked during a cancelled showing are dropped. The next showing
// reloads them from the settings.
TEST_F(SettingsTest, CancelledFolderAndColourAreGoneAtTheNextShowing) {
    config += L"[Effects]\r\nColorize=1\r\nColorizeColor=255\r\n";
    Start();
    dialogs::ChooserFunctions choosers;
    choosers.BrowseFolder = [](HWND, std::wstring& name, std::wstring& path) {
        name = L"Work";
        path = L"C:\\Work";
        return true;
    };
    dialogs::SetChoosersForTests(choosers);
    // chosenColor is the colour the stubbed colour chooser returns.
    chosenColor = RGB(1, 2, 3);
    ASSERT_TRUE(RunSettings({[&] {
                                 ShowTab(kIndexingTab);
                                 Click(kAddToIndexBtn);
                                 EXPECT_EQ(SendMessageW(Control(kIndexListBox), LB_GETCOUNT, 0, 0), 1);
                                 ShowTab(kAppearanceTab);
                                 Notify(kColorPanel, STN_CLICKED);
                                 EXPECT_EQ(Dialog().PanelColor, RGB(1, 2, 3));
                             },
                             [&] { Cancel(); }}));
    // Cancel left the in-memory colour as it was.
    EXPECT_EQ(Main().Settings.ColorizeColor, 255);
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_EQ(SendMessageW(Control(kIndexListBox), LB_GETCOUNT, 0, 0), 0);
                                 // The stored 255 is COLORREF red, since the low byte is the red
                                 // part.
                                 EXPECT_EQ(Dialog().PanelColor, RGB(255, 0, 0));
                                 EXPECT_EQ(Dialog().CurrentTab(), kAppearanceTab);  // the last tab stays
                                 Click(kCheckBox10);
                             },
                             [&] { Ok(); }}));
    // No index list is written because the cancelled folder is gone.
    EXPECT_FALSE(folder.Exists(core::kIndexListFile));
    EXPECT_EQ(Effects(L"ColorizeColor"), L"255");
}

// The first showing opens on the Position page with only that page visible, the combo lists
// filled, a 384 by 455 client area and the topmost style.
TEST_F(SettingsTest, FirstShowingOpensPositionAndTheEffectListsHoldTheirTexts) {
    Start();
    ASSERT_TRUE(RunSettings({[&] {
                                 EXPECT_EQ(Dialog().CurrentTab(), kPositionTab);
                                 EXPECT_TRUE(ui::ControlVisible(Dialog().Page(kPositionTab)));
                                 EXPECT_FALSE(ui::ControlVisible(Dialog().Page(kAppearanceTab)));
                                 EXPECT_EQ(ui::ComboItemText(Control(kComboBox2), 6), L"Noise");
                                 EXPECT_EQ(ui::ComboCount(Control(kComboBox3)), 6);
                                 EXPECT_EQ(ui::ComboItemText(Control(kWeatherDayCombo), 6), L"+6");
                                 EXPECT_EQ(Text(kAddToIndexBtn), L"Add...");
                                 RECT client{};
                                 GetClientRect(Dialog().Handle(), &client);
                                 EXPECT_EQ(client.right, 384);
                                 EXPECT_EQ(client.bottom, 455);
                                 EXPECT_TRUE(GetWindowLongW(Dialog().Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
                                 ShowTab(kEffectsTab);
                                 EXPECT_TRUE(ui::ControlVisible(Dialog().Page(kEffectsTab)));
                                 EXPECT_FALSE(ui::ControlVisible(Dialog().Page(kPositionTab)));
                             },
                             [&] { Cancel(); }}));
}

// Keys as a user types them: an arrow to the next edge, Esc for Cancel.
TEST_F(SettingsTest, ArrowKeysMoveWithinThePositionGroupAndEscapeCancels) {
    // The keys are posted, not sent, so they pass through the dialog's own message loop like typed
    // keys.
    Start();
    bool moved = false;
    RunSettings({[&] {
                     ASSERT_TRUE(Checked(kRadioButton1));
                     SetFocus(Control(kRadioButton1));
                     PostMessageW(Control(kRadioButton1), WM_KEYDOWN, VK_DOWN, 0);
                 },
                 [&] {
                     // The down arrow moves the check to the next edge and counts as a change.
                     moved = Checked(kRadioButton2) && Enabled(kButton3);
                     PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
                 }});
    EXPECT_TRUE(moved);
    EXPECT_FALSE(Dialog().Visible());
    // Escape cancels, so Position is never written.
    EXPECT_EQ(General(L"Position"), L"(none)");
}

// A typed count outside 5..40 is clamped, stored and shown so at once; a count too
// long to read is above the range, and an erased one keeps the last count.
TEST_F(SettingsTest, ACountTypedOutsideTheRangeIsClampedAndShownWhenApplied) {
    // Each typed count is applied in turn within one showing. For example, "3" is clamped to 5,
    // "41" to 40, and an empty text keeps 12.
    config += L"ShowCount=12\r\n";
    Start();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"12"}, {L"3", L"5"}, {L"0", L"5"}, {L"41", L"40"}, {L"99999999999", L"40"}, {L"17", L"17"},
    };
    ASSERT_TRUE(RunSettings({[&] {
                                 ShowTab(kAdvancedTab);
                                 for (const auto& [typed, shown] : cases) {
                                     SCOPED_TRACE(testing::Message() << "typed \"" << ui::WideToUtf8(typed) << "\"");
                                     SetText(kFolderMenuItemsCount, typed);
                                     Apply();
                                     EXPECT_EQ(Text(kFolderMenuItemsCount), shown);
                                     // Rewriting the edit with the clamped count does not turn
                                     // Apply back on.
                                     EXPECT_FALSE(Enabled(kButton3)) << "showing the clamped count is no change";
                                     EXPECT_EQ(General(L"ShowCount"), shown);
                                 }
                             },
                             [&] { Cancel(); }}));
    // Cancel does not undo the last Apply, so 17 remains.
    EXPECT_EQ(Main().ShowCount, 17);
}

// The keyboard starts at the first control of the page shown, at every showing, and
// not where the last showing left the focus.
TEST_F(SettingsTest, EveryShowingPutsTheFocusOnTheFirstControl) {
    // The focus is moved elsewhere at each showing. The next showing must still begin on the first
    // radio button.
    Start();
    HWND first = nullptr;
    ASSERT_TRUE(RunSettings({[&] {
                                 first = GetFocus();
                                 SetFocus(Control(kCheckBox12));
                             },
                             [&] { Cancel(); }}));
    EXPECT_EQ(first, Control(kRadioButton1));
    // The check repeats for two more showings.
    for (int showing = 2; showing <= 3; ++showing)
        ASSERT_TRUE(RunSettings({[&] {
                                     EXPECT_EQ(GetFocus(), first) << "showing " << showing;
                                     SetFocus(Control(kTrackBar4));
                                 },
                                 [&] { Cancel(); }}));
}

// The margins, the room between the buttons and the page around its controls are
// button face: the controls draw on it, never on black.
TEST_F(SettingsTest, ClientAndPagesArePaintedInButtonFace) {
    // Sample points in the margins, between the buttons and just left of the first radio button
    // must all read the system button-face colour.
    Start();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_TRUE(RunSettings({[&] {
                                 HWND form = Dialog().Handle();
                                 POINT beside{-4, 6};  // left of the first radio button, in its page
                                 // The point given in the radio button's coordinates is mapped
                                 // into the form's client coordinates.
                                 MapWindowPoints(Control(kRadioButton1), form, &beside, 1);
                                 const testing_support::ClientPixels pixels(form);
                                 const POINT faces[] = {{3, 3}, {380, 200}, {3, 450}, {50, 436},
                                                        {180, 436}, {276, 436}, beside};
                                 for (const POINT& p : faces)
                                     EXPECT_EQ(pixels.At(p.x, p.y), face) << pixels.Describe(p.x, p.y);
                             },
                             [&] { Cancel(); }}));
}

}  // namespace
