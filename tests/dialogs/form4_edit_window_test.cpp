// The properties dialog's round trip: what it opens with for each kind of item, what
// OK writes on each level, what Cancel takes back, and what it refuses to write.
#include "form4_fixture.h"

#include "core/path_macros.h"
#include "core/startup.h"
#include "support/held_file.h"
#include "support/program_folder.h"
#include "ui/strings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using properties::Group;
using properties::Item;
using properties::Link;
using properties::Menu;
using Names = std::vector<std::wstring>;

// Adds helpers that turn the whole dialog into one string, so each case checks every control in a
// single comparison and a failure prints all of them side by side.
class PropertiesEditTest : public PropertiesTest {
protected:
    // A control as "-" (hidden), "off" (disabled) or "on".
    std::wstring Use(int id) { return !Shown(id) ? L"-" : Enabled(id) ? L"on" : L"off"; }
    // The "+" is added only when the box is both shown and checked. A shown, enabled, checked box
    // reads "on+", and a shown, disabled, unchecked one reads "off". A hidden box is always "-",
    // whatever its check state.
    std::wstring Box(int id) { return Use(id) + (Shown(id) && ui::Checked(Control(id)) ? L"+" : L""); }
    // What the dialog shows, control by control.
    std::wstring State() {
        // The list box is read twice, once for its current index and once for that entry's text,
        // so its handle is taken once.
        HWND sysBox = Control(kSysBox);
        // The fields keep a fixed order, split by " | ". The two combos add their index, the three
        // edits add their text in quotes, the list adds its chosen entry's text, "icon" reports
        // two buttons and "ok" reports the OK button alone.
        return L"type " + std::to_wstring(Index(kComboBox1)) + L" " + Use(kComboBox1) + L" | target " +
               Use(kEdit1) + L" '" + Text(kEdit1) + L"' " + Use(kButton1) + L" | list " + Use(kSysBox) + L" '" +
               ui::ComboItemText(sysBox, ui::ComboIndex(sysBox)) + L"' | params " + Use(kEdit3) + L" '" +
               Text(kEdit3) + L"' | caption " + Use(kEdit2) + L" '" + Text(kEdit2) + L"' | show " +
               Use(kComboBox2) + L" " + std::to_wstring(Index(kComboBox2)) + L" | popup " + Box(kCheckBox1) +
               L" | vista " + Box(kCheckBox2) + L" | icon " + Use(kButton4) + L" " + Use(kButton5) + L" | ok " +
               Use(kButton3);
    }
};

// The expected strings also pin which controls each kind hides, disables or fills, so a change to
// the dialog's per-kind layout shows up here case by case.
TEST_F(PropertiesEditTest, EachKindOpensWithItsEntryAndControls) {
    struct Case {
        const char* name;
        std::string item;
        std::wstring state;  // empty: the dialog does not open
    };
    const std::string myComputer = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    const Case cases[] = {
        {"link", Item({{"Run", "C:\\x.exe"}, {"Params", "-a"}, {"Type", "0"}, {"Caption", "A"}, {"RunVis", "1"}}),
         L"type 0 on | target on 'C:\\x.exe' on | list - '' | params on '-a' | caption on 'A' | show on 1 | popup - | "
         L"vista - | icon on on | ok off"},
        {"folder as menu", Item({{"Run", "C:\\f"}, {"Type", "1"}, {"Caption", "F"}, {"Param1", "1"}}),
         L"type 1 on | target on 'C:\\f' on | list - '' | params on '' | caption on 'F' | show on 0 | popup on+ | "
         L"vista - | icon on on | ok off"},
        {"group", Group("G", {Link("g")}),
         L"type -1 off | target off '' off | list - '' | params off '' | caption on 'G' | show off 0 | popup - | "
         L"vista - | icon on off | ok off"},
        {"my computer", Item({{"Run", myComputer}, {"Type", "3"}, {"Caption", "PC"}}),
         L"type 2 on | target off '' off | list - '' | params off '' | caption on 'PC' | show on 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"log out", Item({{"Run", "shutdown.exe"}, {"Params", "-l -t 00"}, {"Type", "3"}, {"Caption", "Bye"}}),
         L"type 7 on | target off '' off | list - '' | params off '' | caption on 'Bye' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"restart", Item({{"Run", "shutdown.exe"}, {"Params", "-r -t 00"}, {"Type", "3"}, {"Caption", "Again"}}),
         L"type 9 on | target off '' off | list - '' | params off '' | caption on 'Again' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"unknown shell object", Item({{"Run", "::{1234}"}, {"Type", "3"}, {"Caption", "S"}}),
         L"type -1 on | target off '' off | list - '' | params off '' | caption on 'S' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"system tool", Item({{"Run", "calc"}, {"Params", "calc"}, {"Type", "4"}, {"Caption", "C"}, {"RunVis", "6"}}),
         L"type 10 on | target - '' - | list on 'Calculator' | params off '' | caption on 'C' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        // The phone book is empty here: the stored connection is listed all the same.
        {"connection", Item({{"Run", "rasphone.exe"}, {"Params", "-d \"Home\""}, {"Type", "5"}, {"Caption", "H"}}),
         L"type 11 on | target - '' - | list on 'Home' | params off '' | caption on 'H' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"run box", Item({{"Run", "1"}, {"Params", "p"}, {"Type", "6"}, {"Caption", "R"}}),
         L"type 12 on | target off '' off | list - '' | params on 'p' | caption off '' | show off 0 | popup - | "
         L"vista on+ | icon on on | ok off"},
        {"weather", Item({{"Run", "24"}, {"Params", "code"}, {"Type", "7"}, {"Caption", "W"}}),
         L"type 13 on | target off '' off | list - '' | params on 'code' | caption off '' | show off 0 | popup - | "
         L"vista - | icon off on | ok off"},
        {"plug-in", Item({{"Run", "p.dll"}, {"Params", "x"}, {"Type", "11"}, {"Caption", "P"}}),
         L"type 14 on | target - '' - | list on 'p.dll' | params on 'x' | caption on 'P' | show off 0 | popup - | "
         L"vista - | icon on on | ok off"},
        {"separator", Item({{"Type", "777"}, {"Caption", "-"}}), L""},
        {"listed entry", Item({{"Run", "C:\\x"}, {"Type", "55"}, {"Caption", "x"}}), L""},
    };
    // Every kind in one menu, each opened after the one before: no value of the
    // previous item may show through. A busy link comes first.
    std::vector<std::string> items = {Item(
        {{"Run", "C:\\old.exe"}, {"Params", "old"}, {"Type", "0"}, {"Caption", "Old"}, {"RunVis", "2"}})};
    // The menu is the busy link followed by one item per case, in the order of cases, so the first
    // case sits on row 2.
    for (const Case& c : cases) items.push_back(c.item);
    StartWithMenu(Menu(items));
    // Opening and cancelling the busy link first fills every control with its values, so a later
    // case would show any value the dialog failed to reset.
    SelectRows(1);
    EXPECT_TRUE(EditSelected(1, {[&] { Click(kButton6); }}));
    int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring state;
        SelectRows(row++);
        // The step runs only while the dialog is up. For the two kinds that do not open, it never
        // runs and state stays empty, which is what their expected empty string relies on.
        const bool opened = EditSelected(1, {[&] {
                                                 state = State();
                                                 Click(kButton6);
                                             }});
        // The separator and the listed entry expect empty strings, so here the dialog must refuse
        // to open for them, and below nothing may have been read.
        EXPECT_EQ(opened, !c.state.empty());
        EXPECT_EQ(state, c.state);
    }
    // boxes holds the text of every message box shown. No kind, including the two that do not
    // open, may raise one.
    EXPECT_EQ(boxes, Names{});
}

TEST_F(PropertiesEditTest, EditsAreWrittenToTheSelectedItemOnEachLevel) {
    // G holds g1 and the group H, which holds h1 and the folder h2.
    const std::string menu =
        Menu({Link("A", "a.exe"),
              Group("G", {Link("g1", "g.exe"), Group("H", {Link("h1", "h.exe"), Item({{"Run", "C:\\"}, {"Type", "1"},
                                                                                       {"Caption", "h2"}})})}),
              Link("B", "b.exe")});
    // level is passed to EditSelected and must come back as the dialog's Tag. row1 to row3 are the
    // 1-based rows picked on each level, with 0 for none. path gives the node's index on each
    // level for reading back the saved fields.
    struct Case {
        int level;
        int row1, row2, row3;
        std::vector<int> path;
        bool popupBoxShown;  // for a folder: not on the last level
        std::wstring param1;
    };
    // h2 is a folder already: the Param1 it has, empty, is not the dialog's to change.
    for (const Case& c : {Case{1, 1, 0, 0, {0}, true, L"0"}, Case{2, 2, 1, 0, {1, 0}, true, L"0"},
                          Case{3, 2, 2, 2, {1, 1, 1}, false, L""}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        StartWithMenu(menu);
        SelectRows(c.row1, c.row2, c.row3);
        bool popupBoxShown = false;
        const bool opened = EditSelected(c.level, {[&] {
                                                       EXPECT_EQ(Dialog().Tag, c.level);
                                                       // The kind is picked before any text is typed,
                                                       // because a type change fills in that kind's
                                                       // defaults. Typed first, the texts could be
                                                       // overwritten before OK.
                                                       Pick(kComboBox1, kFolderType);
                                                       popupBoxShown = Shown(kCheckBox1);
                                                       SetText(kEdit1, L"C:\\windows");
                                                       SetText(kEdit3, L"-p");
                                                       SetText(kEdit2, L"Renamed");
                                                       // Index 2 of the show combo is what comes back as
                                                       // RunVis=2 below.
                                                       Pick(kComboBox2, 2);
                                                       Click(kButton3);
                                                   }});
        EXPECT_TRUE(opened);
        // A successful OK hides the dialog as well as writing the item.
        EXPECT_FALSE(Dialog().Visible());
        EXPECT_EQ(popupBoxShown, c.popupBoxShown);
        EXPECT_EQ(SavedFields(c.path, {L"Type", L"Run", L"Params", L"Caption", L"RunVis", L"Param1"}),
                  L"Type=1 Run=C:\\windows Params=-p Caption=Renamed RunVis=2 Param1=" + c.param1);
        EXPECT_EQ(boxes, Names{});
        // The main window shows the edit at once; a sub-menu window at its next opening.
        if (c.level == 1) {
            EXPECT_EQ(Main().ItemLists[1][0].Caption, L"Renamed");
        }
        // The forms are destroyed after each case, so the next StartWithMenu builds them again
        // from its own menu.
        core::DestroyForms();
    }
}

// The node as MSXML writes it, for comparing a whole item with its sub-items.
std::wstring Markup(const ui::XmlNode& node) {
    // The BSTR's length comes from SysStringLen, so the copy does not stop at an embedded null,
    // and a null BSTR gives an empty string. The BSTR is freed once it has been copied. Any result
    // other than S_OK returns the fixed "(no markup)" text.
    BSTR xml = nullptr;
    if (node.Get()->get_xml(&xml) != S_OK) return L"(no markup)";
    std::wstring text(xml, SysStringLen(xml));
    SysFreeString(xml);
    return text;
}

// The window draws these rows with other values than their nodes hold (a stand-in
// icon, a group's row): the dialog opens with the stored ones, and a caption-only
// OK leaves the rest of the node as it was, down to the spaces and the sub-items.
TEST_F(PropertiesEditTest, ACaptionOnlyOkLeavesTheOtherStoredFieldsAsTheyWere) {
    // The items below point at files under the folder's "gone\\" directory, and nothing in this
    // test writes there. The path is converted to UTF-8 because the item builders take narrow
    // strings.
    const std::string gone = ui::WideToUtf8(folder.PathOf(L"gone\\"));
    struct Case {
        const char* name;
        std::vector<int> path;  // of the edited item in the menu below
        int typeIndex;          // the dialog opens with
        std::wstring target;
    };
    // Every field is written out, even the empty ones, and some values carry odd spacing (" 07", "
    // -x ", " 2"). The whole-markup comparison therefore catches any field that OK rewrites,
    // trims, reorders or drops.
    const std::string groupMissingIcon =
        Item({{"Run", ""}, {"ImageFile", gone + "group.ico"}, {"Index", "3"}, {"Caption", "G"}, {"RunVis", "0"},
              {"Params", ""}, {"Type", "2"}, {"Param1", ""}},
             {Link("g", "g.exe")});
    const std::string linkMissingAll =
        Item({{"Run", gone + "app.exe"}, {"ImageFile", gone + "app.ico"}, {"Index", " 07"}, {"Caption", "L"},
              {"RunVis", "1"}, {"Params", " -x "}, {"Type", "0"}, {"Param1", ""}});
    const std::string linkWithSubItems =
        Item({{"Run", "C:\\windows\\notepad.exe"}, {"ImageFile", ""}, {"Index", "0"}, {"Caption", "N"},
              {"RunVis", "2"}, {"Params", "-a"}, {"Type", "0"}, {"Param1", ""}},
             {Link("n1", "n.exe")});
    const std::string unknownShellObject =
        Item({{"Run", "::{1234}"}, {"ImageFile", gone + "s.ico"}, {"Index", "5"}, {"Caption", "S"},
              {"RunVis", " 2"}, {"Params", "p"}, {"Type", "3"}, {"Param1", "1"}},
             {Link("s1", "s.exe")});
    // The last entry is a group H that holds linkWithSubItems again, so path {4, 0} edits that
    // same item on level 2.
    const std::vector<std::string> items = {groupMissingIcon, linkMissingAll, linkWithSubItems, unknownShellObject,
                                            Group("H", {linkWithSubItems})};
    // typeIndex and target record what the dialog opens with. The group and the unknown shell
    // object both open as a group, and the missing target is still shown in full.
    const Case cases[] = {
        {"group with a missing icon file", {0}, kGroupType, L""},
        {"link with missing target and icon", {1}, kLinkType, folder.PathOf(L"gone\\app.exe")},
        {"link with sub-items", {2}, kLinkType, L"C:\\windows\\notepad.exe"},
        {"unknown shell object with sub-items", {3}, kGroupType, L""},
        {"link with sub-items in a sub-menu", {4, 0}, kLinkType, L"C:\\windows\\notepad.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithMenu(Menu(items));
        // The path is 0-based and the rows are 1-based. For example, {4, 0} selects rows 5 and 1,
        // while a one-level path passes 0 for the second row.
        SelectRows(c.path[0] + 1, c.path.size() > 1 ? c.path[1] + 1 : 0);
        // -2 stays in typeIndex only if the step never ran, so a dialog that failed to open cannot
        // pass for one that opened with no selection.
        int typeIndex = -2;
        std::wstring target, expected;
        EXPECT_TRUE(EditSelected(static_cast<int>(c.path.size()), {[&] {
            typeIndex = Index(kComboBox1);
            target = Text(kEdit1);
            // The node as the menu holds it now (opening a sub-menu adds its ID),
            // with the new caption.
            ui::XmlNode node = Main().XMLDocument1.Root().ElementAt(static_cast<size_t>(c.path[0]));
            if (c.path.size() > 1) node = node.Child(L"subitem").ElementAt(static_cast<size_t>(c.path[1]));
            // The clone is taken inside the dialog, after opening a sub-menu has changed the node,
            // and only its Caption is replaced. The expected markup is therefore the stored node
            // plus exactly the one edit.
            ui::XmlNode renamed = node.CloneDeep();
            renamed.Child(L"Caption").SetText(L"Renamed");
            expected = Markup(renamed);
            SetText(kEdit2, L"Renamed");
            Click(kButton3);
        }}));
        EXPECT_EQ(typeIndex, c.typeIndex);
        EXPECT_EQ(target, c.target);
        auto saved = Saved(c.path);
        // Saved may return nothing; the assertion stops the case before it is dereferenced.
        ASSERT_TRUE(saved);
        EXPECT_EQ(Markup(*saved), expected);
        EXPECT_EQ(boxes, Names{});
        core::DestroyForms();
    }
}

TEST_F(PropertiesEditTest, OkWaitsForAChangeAndTheFocusStartsOnTheFirstUsableEdit) {
    StartWithMenu(Menu({Link("A", "a.exe"), Group("G", {Link("g")})}));
    const std::string before = folder.ReadFile(L"1.xml");
    SelectRows(1);
    EditSelected(1, {[&] {
                         // For a link the focus starts on the target edit, and OK stays disabled
                         // until something is changed.
                         EXPECT_EQ(GetFocus(), Control(kEdit1));
                         EXPECT_FALSE(Enabled(kButton3));
                         Click(kButton3);  // a disabled OK does nothing
                     },
                     [&] {
                         // The second step sees that the disabled OK left the dialog open and the
                         // file untouched.
                         EXPECT_TRUE(Dialog().Visible());
                         EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
                         // The same text again is still the user's input.
                         SetText(kEdit2, L"A");
                         // Typing the caption it already had still enables OK, so OK is enabled by
                         // the user's input, not by comparing values.
                         EXPECT_TRUE(Enabled(kButton3));
                         Click(kButton6);
                     }});
    // A group has no target: the caption takes the focus.
    SelectRows(2);
    EditSelected(1, {[&] {
                         EXPECT_EQ(GetFocus(), Control(kEdit2));
                         Click(kButton6);
                     }});
    // Both dialogs ended in Cancel, so the file must be byte for byte what it was at the start.
    EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
}

// The browse button beside the target is reached by the keyboard as by the mouse.
TEST_F(PropertiesEditTest, TabFromTheTargetReachesTheBrowseButtonAndGoesOn) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    SelectRows(1);
    std::vector<HWND> focused;
    EditSelected(1, {[&] {
                         focused.push_back(GetFocus());
                         // The key is posted rather than sent, and the next step expects the
                         // dialog to have moved the focus before it runs.
                         PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
                     },
                     [&] {
                         focused.push_back(GetFocus());
                         PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
                     },
                     [&] {
                         focused.push_back(GetFocus());
                         Click(kButton6);
                     }});
    // The expected order is target edit, then browse button, then parameters edit.
    EXPECT_EQ(focused, (std::vector<HWND>{Control(kEdit1), Control(kButton1), Control(kEdit3)}));
}

TEST_F(PropertiesEditTest, ThePluginListHoldsTheLoadedPluginsInSlotOrderWithTheItemsOwnChosen) {
    // The same test library is copied in under three names, giving three libraries that can all be
    // loaded.
    for (const wchar_t* name : {L"clock.dll", L"notes.dll", L"weather.dll"})
        folder.CopyFileIn(testing_support::TestExeDir() + L"test_plugin.dll", std::wstring(L"plugins\\") + name);
    // broken.dll holds plain text, not a library, so only the three copies are expected to load,
    // as the assertion below requires.
    folder.WriteFile(L"plugins\\broken.dll", "no library");
    StartWithMenu(Menu({Item({{"Run", "notes.dll"}, {"Type", "11"}, {"Caption", "N"}}),
                        Item({{"Run", "gone.dll"}, {"Type", "11"}, {"Caption", "G"}})}));
    std::vector<std::wstring> loaded;
    // Slots run from 1 through kPluginSlots, and only loaded ones are collected, in slot order.
    for (int slot = 1; slot <= core::kPluginSlots; ++slot)
        if (Main().Plugins[slot].Loaded) loaded.push_back(Main().Plugins[slot].Name);
    ASSERT_EQ(loaded.size(), 3u);
    struct Case {
        int row;
        std::wstring chosen;
        size_t entries;  // a name no loaded library has is kept as the last entry
    };
    // notes.dll is one of the loaded three, so the list keeps three entries with it chosen.
    // gone.dll is not loaded, so it is added as a fourth entry and chosen.
    for (const Case& c : {Case{1, L"notes.dll", 3}, Case{2, L"gone.dll", 4}}) {
        SCOPED_TRACE(c.row);
        std::vector<std::wstring> entries;
        std::wstring chosen;
        SelectRows(c.row);
        EditSelected(1, {[&] {
                             for (int i = 0; i < ui::ComboCount(Control(kSysBox)); ++i)
                                 entries.push_back(ui::ComboItemText(Control(kSysBox), i));
                             chosen = ui::ComboItemText(Control(kSysBox), Index(kSysBox));
                             Click(kButton6);
                         }});
        ASSERT_EQ(entries.size(), c.entries);
        // Whatever the count, the first three entries must be the loaded libraries in slot order.
        EXPECT_EQ(std::vector<std::wstring>(entries.begin(), entries.begin() + 3), loaded);
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST_F(PropertiesEditTest, KindsTheListsCannotShowSurviveOk) {
    struct Case {
        const char* name;
        std::string item;
        std::wstring saved;
    };
    // Only the caption changes in each case. The other stored fields must come back unchanged even
    // though the dialog's lists cannot show them: this test loads no plug-in, the phone book is
    // empty, and the shell object is one the type list has no entry for.
    const Case cases[] = {
        {"plug-in", Item({{"Run", "weather.dll"}, {"Params", "x"}, {"Type", "11"}, {"Caption", "P"}}),
         L"Type=11 Run=weather.dll Params=x Caption=Changed"},
        {"connection", Item({{"Run", "rasphone.exe"}, {"Params", "-d \"Home\""}, {"Type", "5"}, {"Caption", "H"}}),
         L"Type=5 Run=rasphone.exe Params=-d \"Home\" Caption=Changed"},
        {"unknown shell object", Item({{"Run", "::{1234}"}, {"Params", "q"}, {"Type", "3"}, {"Caption", "S"}}),
         L"Type=3 Run=::{1234} Params=q Caption=Changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithMenu(Menu({c.item}));
        SelectRows(1);
        EditSelected(1, {[&] {
                             SetText(kEdit2, L"Changed");
                             Click(kButton3);
                         }});
        EXPECT_EQ(SavedFields({0}, {L"Type", L"Run", L"Params", L"Caption"}), c.saved);
        EXPECT_EQ(boxes, Names{});
        core::DestroyForms();
    }

    // Default Icon runs the type change again, which is no choice of a kind.
    StartWithMenu(Menu({Item({{"Run", "::{1234}"}, {"Params", "q"}, {"Type", "3"}, {"Caption", "S"}})}));
    SelectRows(1);
    EditSelected(1, {[&] {
                         // Default Icon must be usable for this item before it is pressed.
                         ASSERT_TRUE(Enabled(kButton5));
                         Click(kButton5);
                         Click(kButton3);
                     }});
    // After Default Icon and OK, the stored kind, target, parameters and caption all match the
    // item as it was.
    EXPECT_EQ(SavedFields({0}, {L"Type", L"Run", L"Params", L"Caption"}), L"Type=3 Run=::{1234} Params=q Caption=S");
}

TEST_F(PropertiesEditTest, ATypeChangeBringsTheKindsDefaults) {
    struct Case {
        int typeIndex;
        std::wstring caption;  // in the dialog after the change
        std::wstring saved;
    };
    // Each case starts from a link and picks a kind. The saved fields, including the icon Index,
    // are that kind's defaults.
    const Case cases[] = {
        {7, L"Log Out", L"Type=3 Run=shutdown.exe Params=-l -t 00 Caption=Log Out Index=4"},
        {13, L"<?>" + core::DegreeSymbol(0), L"Type=7 Run=24 Params= Caption=<?>" + core::DegreeSymbol(0) + L" Index=0"},
        // The run box writes no caption, whatever the edit showed.
        {12, L"", L"Type=6 Run=0 Params= Caption= Index=76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeIndex);
        StartWithMenu(Menu({Link("A", "a.exe")}));
        SelectRows(1);
        EditSelected(1, {[&] {
                             Pick(kComboBox1, c.typeIndex);
                             EXPECT_EQ(Text(kEdit2), c.caption);
                             // The type change alone enables OK; no text is typed in any case.
                             EXPECT_TRUE(Enabled(kButton3));
                             Click(kButton3);
                         }});
        EXPECT_EQ(SavedFields({0}, {L"Type", L"Run", L"Params", L"Caption", L"Index"}), c.saved);
        core::DestroyForms();
    }
    // Log Out's icon is the program's own, stored in the form the menu keeps.
    StartWithMenu(Menu({Link("A", "a.exe")}));
    SelectRows(1);
    EditSelected(1, {[&] {
                         Pick(kComboBox1, 7);
                         Click(kButton3);
                     }});
    auto item = Saved({0});
    ASSERT_TRUE(item);
    // ImageFile is stored with path macros in it. Only after expanding them does it equal this
    // program's own module file name.
    EXPECT_EQ(core::ExpandPathMacros(item->Child(L"ImageFile").Text()), ui::ModuleFileName());
    EXPECT_EQ(item->Child(L"Index").Text(), L"4");
}

TEST_F(PropertiesEditTest, CancelTakesBackOnlyANewItemThatStayedBlank) {
    const std::string menu = Menu({Link("A", "a.exe"), Group("G", {Link("g1", "g.exe")}), Link("B", "b.exe")});
    struct Case {
        const char* name;
        int level;
        int row1, row2;
        // close is the way the dialog is left. main and group are the captions expected afterwards
        // on level 1 and inside G.
        std::function<void(PropertiesEditTest&)> close;
        Names main, group;
    };
    const auto cancel = [](PropertiesEditTest& t) { t.Click(kButton6); };
    // WM_CLOSE is sent straight to the dialog window, the way the title bar's close box ends it.
    const auto closeBox = [](PropertiesEditTest& t) { SendMessageW(t.Dialog().Handle(), WM_CLOSE, 0, 0); };
    const auto escape = [](PropertiesEditTest& t) {
        // The Escape key goes to whichever window has the focus, or to the target edit if none
        // has.
        PostMessageW(GetFocus() ? GetFocus() : t.Control(kEdit1), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    const auto typed = [](PropertiesEditTest& t) {
        t.SetText(kEdit1, L"C:\\t.exe");
        t.Click(kButton6);
    };
    const auto blanks = [](PropertiesEditTest& t) {
        // Two spaces still count as a change, so the new item is kept even though its target is
        // blank.
        t.SetText(kEdit1, L"  ");
        t.Click(kButton6);
    };
    // A kept new item sits where the selection was. With G selected on row 2, it lands before G,
    // giving A, New item, G, B. The level-2 case selects g1 inside G and is cancelled, so G keeps
    // only g1.
    const Case cases[] = {
        {"cancel", 1, 2, 0, cancel, {L"A", L"G", L"B"}, {L"g1"}},
        {"close box", 1, 2, 0, closeBox, {L"A", L"G", L"B"}, {L"g1"}},
        {"escape", 1, 2, 0, escape, {L"A", L"G", L"B"}, {L"g1"}},
        {"level 2", 2, 2, 1, cancel, {L"A", L"G", L"B"}, {L"g1"}},
        // Any change counts, even one that leaves the target blank.
        {"typed target", 1, 2, 0, typed, {L"A", L"New item", L"G", L"B"}, {L"g1"}},
        {"blanks typed", 1, 2, 0, blanks, {L"A", L"New item", L"G", L"B"}, {L"g1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithMenu(menu);
        SelectRows(c.row1, c.row2);
        EXPECT_TRUE(NewOnSelected(c.level, {[&] {
                                                // While the dialog shows a new item, Cancel's tag is
                                                // 1. That marker is what lets Cancel remove the
                                                // item.
                                                EXPECT_EQ(Dialog().Button6Tag, 1);
                                                c.close(*this);
                                            }}));
        // G's index is 1 normally and 2 when a new item was kept before it. The same index is used
        // to read G's captions and, plus one, to select G's row.
        const int group = static_cast<int>(std::find(c.main.begin(), c.main.end(), L"G") - c.main.begin());
        EXPECT_EQ(SavedCaptions({}), c.main);
        EXPECT_EQ(SavedCaptions({group}), c.group);
        EXPECT_EQ(boxes, Names{});
        // The marker lived for that showing only: Cancel on the group keeps it.
        SelectRows(group + 1);
        // Cancelling an edit of the existing group must leave the level as it is, which shows the
        // marker did not outlive the new item's dialog.
        EditSelected(1, {[&] { Click(kButton6); }});
        EXPECT_EQ(SavedCaptions({}), c.main);
        core::DestroyForms();
    }
}

TEST_F(PropertiesEditTest, BadValuesAreRefusedWithTheDialogKept) {
    struct Case {
        const char* name;
        std::function<void(PropertiesEditTest&)> enter;
        int control;  // whose text must stay
    };
    // Each case enters one value the dialog must refuse: a 261-character caption, a target of
    // "C:\\" plus 2046 characters, 8192 characters of parameters, or the connection kind with no
    // entry to choose.
    const Case cases[] = {
        {"caption", [](PropertiesEditTest& t) { t.SetText(kEdit2, std::wstring(261, L'c')); }, kEdit2},
        {"target", [](PropertiesEditTest& t) { t.SetText(kEdit1, L"C:\\" + std::wstring(2046, L't')); }, kEdit1},
        {"parameters", [](PropertiesEditTest& t) { t.SetText(kEdit3, std::wstring(8192, L'p')); }, kEdit3},
        // The phone book is empty: a connection without an entry.
        {"connection without entry", [](PropertiesEditTest& t) { t.Pick(kComboBox1, kConnectionType); }, kEdit2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithMenu(Menu({Link("A", "a.exe")}));
        const std::string before = folder.ReadFile(L"1.xml");
        SelectRows(1);
        std::wstring entered;
        EditSelected(1, {[&] {
                             c.enter(*this);
                             // The text is read back from the control rather than taken from the
                             // value set, so the check compares with what the edit actually held
                             // before OK.
                             entered = Text(c.control);
                             Click(kButton3);
                         },
                         [&] {
                             EXPECT_TRUE(Dialog().Visible());
                             // Exactly one message box is shown per refusal, the entered text
                             // stays, and the file is untouched while the dialog is still open.
                             EXPECT_EQ(boxes.size(), 1u);
                             EXPECT_EQ(Text(c.control), entered);
                             EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
                             Click(kButton6);
                         }});
        EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
        core::DestroyForms();
    }
}

// A menu that did not load is never written over; the dialog says so at every OK,
// not only with the menu's one warning of the run.
TEST_F(PropertiesEditTest, ARefusedSaveIsReportedAtEveryOkAndLosesNothing) {
    StartWithMenu(Menu({Link("A", "a.exe"), Link("B", "b.exe")}));
    const std::string before = folder.ReadFile(L"1.xml");
    // The load state is changed after the menu has started, so the store now counts the menu as
    // unloaded and refuses to write it.
    Main().MenuFile.SetLoadState(core::MenuStore::LoadState::ParseFailed);
    SelectRows(1);
    EditSelected(1, {[&] {
                         SetText(kEdit2, L"Changed");
                         Click(kButton3);
                     },
                     [&] {
                         EXPECT_TRUE(Dialog().Visible());
                         EXPECT_EQ(boxes.size(), 1u);
                         Click(kButton3);
                     },
                     [&] {
                         EXPECT_TRUE(Dialog().Visible());
                         EXPECT_EQ(boxes.size(), 2u);
                         EXPECT_EQ(Text(kEdit2), L"Changed");
                         // Neither refused OK touched the in-memory document either, so the menu
                         // still matches the file.
                         EXPECT_EQ(Main().XMLDocument1.Root().ElementAt(0).Child(L"Caption").Text(), L"A");
                         Click(kButton6);
                     }});
    EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], boxes[1]) << "the dialog's own message both times";
}

TEST_F(PropertiesEditTest, ASaveThatFailsKeepsTheDialogAndALaterOkWrites) {
    StartWithMenu(Menu({Link("A", "a.exe"), Link("B", "b.exe")}));
    const std::string before = folder.ReadFile(L"1.xml");
    SelectRows(1);
    // Holding 1.xml open makes the save fail while the dialog is up.
    auto held = std::make_unique<testing_support::FileHeldOpen>(folder.PathOf(L"1.xml"), 0);
    ASSERT_TRUE(held->IsOpen());
    EditSelected(1, {[&] {
                         SetText(kEdit2, L"Changed");
                         Click(kButton3);
                     },
                     [&] {
                         EXPECT_TRUE(Dialog().Visible());
                         EXPECT_EQ(boxes.size(), 1u);
                         EXPECT_EQ(Text(kEdit2), L"Changed");
                         EXPECT_TRUE(Enabled(kButton3));
                         // The document still matches the file.
                         EXPECT_EQ(Main().XMLDocument1.Root().ElementAt(0).Child(L"Caption").Text(), L"A");
                         // The file is released inside the dialog, so the second OK writes with
                         // the same typed caption.
                         held.reset();
                         EXPECT_EQ(folder.ReadFile(L"1.xml"), before);
                         Click(kButton3);
                     }});
    EXPECT_EQ(SavedCaptions({}), (Names{L"Changed", L"B"}));
    // Only the failed save raised a box; the later OK that wrote raised none.
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PropertiesEditTest, AnItemGoneFromTheMenuByOkTimeIsNotWrittenAnywhere) {
    StartWithMenu(Menu({Link("A", "a.exe"), Link("B", "b.exe")}));
    SelectRows(1);
    std::string saved;
    EditSelected(1, {[&] {
                         // Something took the item out while the dialog was up.
                         ui::XmlNode root = Main().XMLDocument1.Root();
                         // The node is removed only from the in-memory document. The file is read
                         // right after, so saved is what must still be there when OK has finished.
                         root.RemoveChild(root.ElementAt(0));
                         saved = folder.ReadFile(L"1.xml");
                         SetText(kEdit2, L"Changed");
                         Click(kButton3);
                     }});
    // This is the only box raised, with this exact text.
    EXPECT_EQ(boxes, (Names{L"The item is no longer in the menu, so nothing was written."}));
    EXPECT_EQ(folder.ReadFile(L"1.xml"), saved);
    // The level is built from the file again, which never lost the item.
    EXPECT_EQ(Captions(), (Names{L"A", L"B"}));
}

}  // namespace
