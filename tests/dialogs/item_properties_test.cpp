/*
 * Tests the helpers behind the item properties dialog. These are: path abbreviation for icons and
 * targets; the controls and defaults for each entry of the type list; the fixed tool and command
 * tables; FillValues, which turns a stored core::TLNItem into DialogValues; CheckValues, which
 * checks the values before OK; and WriteItemNode, which writes them into an item element.
 * TypeIndex, the type list position, differs from the stored Type. The write cases show the
 * mapping, for example index 10 writes Type 4 and index 14 writes Type 11. Passing the values the
 * dialog opened with makes CheckValues and WriteItemNode leave untouched fields alone.
 */
#include "dialogs/item_properties.h"

#include "ui/strings.h"
#include "ui/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using dialogs::DialogValues;
using dialogs::EntryList;
using dialogs::TypeControls;

// Ends in a backslash, so "%SYSTEM%" replaces the whole folder: "C:\Windows\System32\shell32.dll"
// becomes "%SYSTEM%shell32.dll".
constexpr std::wstring_view kSystemDir = L"C:\\Windows\\System32\\";
// Its drive, C:, decides which paths may be stored with %DISK% in place of the drive.
constexpr std::wstring_view kProgram = L"C:\\Zarvo\\Zarvo.exe";

// Converts text to UTF-8 so it can be streamed into gtest failure messages.
std::string Narrow(std::wstring_view text) { return ui::WideToUtf8(text); }

// ---- Icon and target paths -------------------------------------------------------

TEST(ItemPropertiesPathsTest, IconPathTakesTheSystemMacroElseTheProgramDriveCaseSensitively) {
    struct Case {
        std::wstring_view path, program, stored;
    };
    for (const Case c : {
             // An exact match of the system folder prefix becomes %SYSTEM%. Otherwise a path whose
             // drive letter matches the program's exactly becomes %DISK% plus the rest. Other
             // drives, a program on a UNC share, and the empty path are stored unchanged.
             Case{L"C:\\Windows\\System32\\shell32.dll", kProgram, L"%SYSTEM%shell32.dll"},
             Case{L"C:\\Windows\\System32\\icons\\a.ico", kProgram, L"%SYSTEM%icons\\a.ico"},
             Case{L"C:\\Icons\\a.ico", kProgram, L"%DISK%\\Icons\\a.ico"},
             Case{L"D:\\Icons\\a.ico", kProgram, L"D:\\Icons\\a.ico"},
             // The system folder in other letters is no system prefix, and its drive
             // letter is compared exactly as well.
             Case{L"c:\\windows\\system32\\shell32.dll", kProgram, L"c:\\windows\\system32\\shell32.dll"},
             Case{L"C:\\WINDOWS\\SYSTEM32\\shell32.dll", kProgram, L"%DISK%\\WINDOWS\\SYSTEM32\\shell32.dll"},
             Case{L"C:\\Icons\\a.ico", L"\\\\server\\share\\Zarvo.exe", L"C:\\Icons\\a.ico"},
             Case{L"", kProgram, L""},
         })
        EXPECT_EQ(dialogs::AbbreviateIconPath(c.path, kSystemDir, c.program), c.stored) << Narrow(c.path);
}

TEST(ItemPropertiesPathsTest, RelativePathOnlyForTheProgramDriveInAnyLetterCase) {
    struct Case {
        std::wstring_view path, program, relative;
    };
    for (const Case c : {
             // Unlike the icon rule, the drive letter matches in either case. UNC paths, and any
             // path when the program is on a share, stay absolute.
             Case{L"C:\\Tools\\a.exe", kProgram, L"%DISK%\\Tools\\a.exe"},
             Case{L"c:\\Tools\\a.exe", kProgram, L"%DISK%\\Tools\\a.exe"},
             Case{L"D:\\Tools\\a.exe", kProgram, L"D:\\Tools\\a.exe"},
             Case{L"\\\\server\\share\\a.exe", kProgram, L"\\\\server\\share\\a.exe"},
             Case{L"C:\\Tools\\a.exe", L"\\\\server\\share\\Zarvo.exe", L"C:\\Tools\\a.exe"},
         })
        EXPECT_EQ(dialogs::RelativeToProgramDrive(c.path, c.program), c.relative) << Narrow(c.path);
}

TEST(ItemPropertiesPathsTest, FileNamesExtensionsAndTheSystemRootFollowExactSpelling) {
    // In these cases only ".lnk" is cut from the caption; ".EXE" and ".txt" stay.
    EXPECT_EQ(dialogs::CaptionForFile(L"C:\\Tools\\Tool.lnk"), L"Tool");
    EXPECT_EQ(dialogs::CaptionForFile(L"C:\\Tools\\a.EXE"), L"a.EXE");
    EXPECT_EQ(dialogs::CaptionForFile(L"C:\\Tools\\notes.txt"), L"notes.txt");

    struct Ext {
        std::wstring_view path, ext;
    };
    // The extension is taken after the last dot of the last path part, with either slash as a
    // separator; it keeps its dot and case, and is empty when that part has no dot.
    for (const Ext c : {Ext{L"C:\\a\\pic.PNG", L".PNG"}, Ext{L"C:\\a\\b.tar.ico", L".ico"},
                        Ext{L"C:\\a.dir\\file", L""}, Ext{L"C:/a.dir/file", L""}, Ext{L"file", L""}})
        EXPECT_EQ(dialogs::ExtensionOf(c.path), c.ext) << Narrow(c.path);

    const std::wstring_view windows = L"C:\\Windows";
    // Only "%SystemRoot%" spelled exactly this way at the very start is replaced; another case or
    // a later position leaves the text alone.
    EXPECT_EQ(dialogs::ExpandSystemRoot(L"%SystemRoot%\\system32\\shell32.dll", windows),
              L"C:\\Windows\\system32\\shell32.dll");
    EXPECT_EQ(dialogs::ExpandSystemRoot(L"%systemroot%\\a.dll", windows), L"%systemroot%\\a.dll");
    EXPECT_EQ(dialogs::ExpandSystemRoot(L"D:\\%SystemRoot%\\a.dll", windows), L"D:\\%SystemRoot%\\a.dll");
}

// ---- Controls, defaults, lists ---------------------------------------------------

TEST(ItemPropertiesControlsTest, EachKindEnablesItsOwnControls) {
    struct Case {
        int typeIndex, level;
        TypeControls controls;
    };
    const TypeControls none;
    // Fields not named in an initializer keep TypeControls' defaults, which match the
    // default-constructed none. Index 1 gets PopupMenuBox at level 2 but not at level 3. Index -1
    // gets only Caption. Indexes 15 and -2 enable nothing.
    for (const Case c : {
             Case{0, 1, {.Target = true, .Caption = true, .Params = true, .Show = true}},
             Case{1, 2, {.Target = true, .Caption = true, .Params = true, .Show = true, .PopupMenuBox = true}},
             Case{1, 3, {.Target = true, .Caption = true, .Params = true, .Show = true}},
             Case{6, 1, {.Caption = true, .Show = true}},
             Case{7, 1, {.Caption = true}},
             Case{10, 1, {.Caption = true, .List = EntryList::SystemTools}},
             Case{11, 1, {.Caption = true, .List = EntryList::Connections}},
             Case{12, 1, {.Params = true, .ResultListBox = true}},
             Case{13, 1, {.Params = true}},
             Case{14, 1, {.Caption = true, .Params = true, .List = EntryList::Plugins}},
             Case{-1, 1, {.Caption = true}},
             Case{15, 1, none},
             Case{-2, 1, none},
         })
        EXPECT_TRUE(dialogs::ControlsForType(c.typeIndex, c.level) == c.controls)
            << "type index " << c.typeIndex << " level " << c.level;
}

TEST(ItemPropertiesControlsTest, DefaultIconsUseTheProgramsOwnGroupsForTheSessionCommands) {
    const std::wstring shell32 = std::wstring(kSystemDir) + L"shell32.dll";
    struct Case {
        int typeIndex;
        dialogs::IconRef icon;
    };
    for (const Case& c : {
             // Most kinds take a fixed icon index in shell32.dll from kSystemDir. Indexes 7, 8 and
             // 9 use icons from the program file itself. Out-of-range indexes fall back to
             // shell32.dll index 0.
             Case{0, {shell32, 23}},
             Case{6, {shell32, 21}},
             Case{7, {std::wstring(kProgram), 4}},
             Case{8, {std::wstring(kProgram), 2}},
             Case{9, {std::wstring(kProgram), 3}},
             Case{10, {shell32, 165}},
             Case{14, {shell32, 0}},
             Case{-1, {shell32, 0}},
             Case{99, {shell32, 0}},
         })
        EXPECT_TRUE(dialogs::DefaultIcon(c.typeIndex, kSystemDir, kProgram) == c.icon) << "type index " << c.typeIndex;
}

TEST(ItemPropertiesControlsTest, DefaultCaptionsByKind) {
    struct Case {
        int typeIndex;
        std::wstring_view caption;
    };
    // Index 0, 14 and -1 take the third argument and indexes 3 and 11 the second. Index 13 takes
    // "<?>" followed by the fourth. Index 12 and out-of-range indexes get an empty caption.
    for (const Case c : {Case{0, L"New item"}, Case{14, L"New item"}, Case{-1, L"New item"}, Case{3, L"entry"},
                         Case{11, L"entry"}, Case{12, L""}, Case{13, L"<?>\u00B0C"}, Case{99, L""}})
        EXPECT_EQ(dialogs::DefaultCaption(c.typeIndex, L"entry", L"New item", L"\u00B0C"), c.caption)
            << "type index " << c.typeIndex;
}

TEST(ItemPropertiesListsTest, ConnectionNameComesOnlyFromTheStoredQuotedForm) {
    struct Case {
        std::wstring_view params;
        std::optional<std::wstring> name;
    };
    for (const Case& c : {
             // A name is returned only for text that starts exactly with -d, a space and a quote,
             // and ends with a quote. A leading space, "-D", a missing -d or an unclosed quote all
             // give nullopt.
             Case{L"-d \"My ISP\"", L"My ISP"},
             Case{L"-d \"\"", L""},
             Case{L"-d My ISP", std::nullopt},
             Case{L"-d \"My ISP", std::nullopt},
             Case{L"-d \"", std::nullopt},
             Case{L" -d \"My ISP\"", std::nullopt},
             Case{L"-D \"My ISP\"", std::nullopt},
             Case{L"\"My ISP\"", std::nullopt},
             Case{L"", std::nullopt},
         })
        EXPECT_EQ(dialogs::ConnectionName(c.params), c.name) << Narrow(c.params);
    // ConnectionParams and ConnectionName round-trip a name that itself holds quotes.
    EXPECT_EQ(dialogs::ConnectionName(dialogs::ConnectionParams(L"Dial \"up\"")), L"Dial \"up\"");
}

TEST(ItemPropertiesListsTest, EntryIndexOrAddKeepsAStoredEntryTheListLacks) {
    std::vector<std::wstring> plugins{L"clock.dll", L"weather.dll"};
    // The lookup is exact, so "Weather.dll" is a new entry. Each entry not found is appended and
    // its new index returned.
    EXPECT_EQ(dialogs::EntryIndexOrAdd(plugins, L"weather.dll"), 1);
    EXPECT_EQ(plugins.size(), 2u);
    EXPECT_EQ(dialogs::EntryIndexOrAdd(plugins, L"Weather.dll"), 2);
    EXPECT_EQ(dialogs::EntryIndexOrAdd(plugins, L"gone.dll"), 3);
    EXPECT_EQ(plugins, (std::vector<std::wstring>{L"clock.dll", L"weather.dll", L"Weather.dll", L"gone.dll"}));
    // Empty text is never added: it gives 0 when the list has entries and -1 when it is empty.
    EXPECT_EQ(dialogs::EntryIndexOrAdd(plugins, L""), 0);
    EXPECT_EQ(plugins.size(), 4u);

    std::vector<std::wstring> empty;
    EXPECT_EQ(dialogs::EntryIndexOrAdd(empty, L""), -1);
    EXPECT_TRUE(empty.empty());
}

TEST(ItemPropertiesListsTest, SharedToolCommandsPreselectTheLastToolThatUsesThem) {
    struct Case {
        std::wstring_view run;
        int tool;
    };
    // The match is exact. A command shared by several tools gives the last of them, such as 40 for
    // Rundll32 and 34 for control. An unknown or differently cased command gives 0.
    for (const Case c : {Case{L"Rundll32", 40}, Case{L"control", 34}, Case{L"calc", 6}, Case{L"rundll32", 0},
                         Case{L"", 0}})
        EXPECT_EQ(dialogs::SystemToolIndex(c.run), c.tool) << Narrow(c.run);
    EXPECT_EQ(dialogs::SystemToolNames[40], L"Windows Firewall");
    EXPECT_EQ(dialogs::SystemToolNames[34], L"Scheduled Tasks");
}

TEST(ItemPropertiesListsTest, ToolParametersFollowTheirCommand) {
    // SystemToolNames, SystemToolCommands and SystemToolParams are parallel: the same index
    // describes one tool in all three.
    EXPECT_EQ(dialogs::SystemToolParams[40], L"shell32,Control_RunDLL firewall.cpl");
    EXPECT_EQ(dialogs::SystemToolNames[23], L"Themes");
    EXPECT_EQ(dialogs::SystemToolCommands[23], L"control");
    EXPECT_EQ(dialogs::SystemToolParams[23], L"color");
    EXPECT_EQ(dialogs::SystemToolParams[6], L"calc");
    EXPECT_EQ(dialogs::TypeCommands[6],
              L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}");
}

// ---- The fill from a stored item -------------------------------------------------

// Every field set, so a kind that shows a value it does not use is caught.
core::TLNItem StoredItem(int type) {
    // Type is the stored number, which FillValues maps to a type list index.
    core::TLNItem item;
    item.Run = L"C:\\Tools\\run.exe";
    item.Params = L"-p";
    item.Caption = L"Caption";
    item.ImageFile = L"%SYSTEM%shell32.dll";
    item.Index = 7;
    item.Type = type;
    item.RunVis = 2;
    item.Param1 = L"1";
    return item;
}

TEST(ItemPropertiesFillTest, EachTypeOpensWithTheValuesItUsesAndNoOthers) {
    const std::wstring icon = L"%SYSTEM%shell32.dll";
    struct Case {
        int type;
        DialogValues values;
    };
    for (const Case& c : {
             // For each stored Type, FillValues sets its TypeIndex and only the fields that kind
             // uses, leaving the rest at their defaults. Type 2 opens with the type list disabled.
             // Type 6 shows no caption. Type 7 disables the icon button. Type 11 shows its Run as
             // EntryText. Type 5's unquoted Params give no connection name.
             Case{0, {.TypeIndex = 0, .Target = L"C:\\Tools\\run.exe", .Params = L"-p", .Caption = L"Caption",
                      .ShowIndex = 2, .IconFile = icon, .IconIndex = 7}},
             Case{1, {.TypeIndex = 1, .Target = L"C:\\Tools\\run.exe", .Params = L"-p", .Caption = L"Caption",
                      .ShowIndex = 2, .PopupMenuChecked = true, .IconFile = icon, .IconIndex = 7}},
             Case{2, {.TypeIndex = -1, .TypeListEnabled = false, .Caption = L"Caption", .IconFile = icon,
                      .IconIndex = 7}},
             // RunVis 2 names the tool, not a show command.
             Case{4, {.TypeIndex = 10, .Caption = L"Caption", .EntryIndex = 2, .EntryText = L"Add/Remove Programs",
                      .IconFile = icon, .IconIndex = 7}},
             Case{5, {.TypeIndex = 11, .Caption = L"Caption", .IconFile = icon, .IconIndex = 7}},
             Case{6, {.TypeIndex = 12, .Params = L"-p", .IconFile = icon, .IconIndex = 7}},
             Case{7, {.TypeIndex = 13, .Params = L"-p", .IconButtonEnabled = false, .IconFile = icon, .IconIndex = 7}},
             Case{11, {.TypeIndex = 14, .Params = L"-p", .Caption = L"Caption", .EntryText = L"C:\\Tools\\run.exe",
                       .IconFile = icon, .IconIndex = 7}},
         }) {
        const auto values = dialogs::FillValues(StoredItem(c.type));
        ASSERT_TRUE(values.has_value()) << "Type " << c.type;
        EXPECT_TRUE(*values == c.values) << "Type " << c.type;
    }
}

TEST(ItemPropertiesFillTest, TypesTheDialogDoesNotEditOpenNothing) {
    // Stored types the dialog has no kind for give nullopt, which means the dialog should not
    // open.
    for (const int type : {55, 777, 8, -1})
        EXPECT_FALSE(dialogs::FillValues(StoredItem(type)).has_value()) << "Type " << type;
}

TEST(ItemPropertiesFillTest, ShowCommandOutsideTheListOpensAsNormal) {
    // RunVis 2 is shown as itself in the table above, while 3, -1 and 41 open as show index 0.
    for (const int runVis : {3, -1, 41}) {
        core::TLNItem item = StoredItem(0);
        item.RunVis = runVis;
        EXPECT_EQ(dialogs::FillValues(item)->ShowIndex, 0) << "RunVis " << runVis;
    }
}

TEST(ItemPropertiesFillTest, ShellObjectsAreFoundByCommandAndParameters) {
    struct Case {
        std::wstring_view run, params;
        int typeIndex;
        bool keep;
    };
    for (const Case c : {
             // A stored Type 3 is recognised only by its exact Run and Params, giving type index
             // 2, 8 or 9. Other parameters, or the same command in another case, give index -1
             // with KeepStoredKind set, so the writer keeps the stored kind. Target and Params are
             // never shown for these items.
             Case{L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", L"", 2, false},
             Case{L"shutdown.exe", L"-s -t 00", 8, false},
             Case{L"shutdown.exe", L"-r -t 00", 9, false},
             Case{L"shutdown.exe", L"-h", -1, true},
             Case{L"::{20d04fe0-3aea-1069-a2d8-08002b30309d}", L"", -1, true},
         }) {
        core::TLNItem item = StoredItem(3);
        item.Run = c.run;
        item.Params = c.params;
        const DialogValues values = *dialogs::FillValues(item);
        EXPECT_EQ(values.TypeIndex, c.typeIndex) << Narrow(c.run) << " " << Narrow(c.params);
        EXPECT_EQ(values.KeepStoredKind, c.keep) << Narrow(c.run) << " " << Narrow(c.params);
        EXPECT_TRUE(values.TypeListEnabled);
        EXPECT_TRUE(values.Target.empty() && values.Params.empty());
        EXPECT_EQ(values.ShowIndex, 2);
    }
}

TEST(ItemPropertiesFillTest, SystemToolEntryIsItsRunVisElseFoundByCommand) {
    struct Case {
        int runVis;
        std::wstring_view run;
        int entry;
    };
    // RunVis from 0 to 41 is used as the tool number directly. Outside that range the tool is
    // looked up by command through SystemToolIndex, and an unknown command gives 0. The show
    // command stays at 0 throughout.
    for (const Case c : {Case{23, L"calc", 23}, Case{0, L"calc", 0}, Case{41, L"calc", 41}, Case{42, L"calc", 6},
                         Case{-1, L"Rundll32", 40}, Case{100, L"control", 34}, Case{42, L"unknown", 0}}) {
        core::TLNItem item = StoredItem(4);
        item.RunVis = c.runVis;
        item.Run = c.run;
        const DialogValues values = *dialogs::FillValues(item);
        EXPECT_EQ(values.EntryIndex, c.entry) << "RunVis " << c.runVis;
        EXPECT_EQ(values.EntryText, dialogs::SystemToolNames[static_cast<size_t>(c.entry)]) << "RunVis " << c.runVis;
        EXPECT_EQ(values.ShowIndex, 0);
    }
}

TEST(ItemPropertiesFillTest, ConnectionOpensWithTheQuotedNameOnly) {
    // Only the quoted -d form fills the connection name.
    core::TLNItem item = StoredItem(5);
    item.Params = L"-d \"My ISP\"";
    EXPECT_EQ(dialogs::FillValues(item)->EntryText, L"My ISP");
    item.Params = L"My ISP";
    EXPECT_EQ(dialogs::FillValues(item)->EntryText, L"");
}

TEST(ItemPropertiesFillTest, RunBoxOpensWithItsResultListSwitch) {
    core::TLNItem item = StoredItem(6);
    // For stored Type 6, Run holds "1" or "0" for the result list switch instead of a path.
    item.Run = L"1";
    EXPECT_TRUE(dialogs::FillValues(item)->ResultListChecked);
    item.Run = L"0";
    EXPECT_FALSE(dialogs::FillValues(item)->ResultListChecked);
}

// ---- The checks before OK --------------------------------------------------------

DialogValues Link() { return DialogValues{.TypeIndex = 0}; }

TEST(ItemPropertiesCheckTest, LengthLimitsHoldAtTheBoundaryForTheFieldsAKindWrites) {
    struct Case {
        const char* name;
        DialogValues values;
        bool passes;
    };
    // Builds values of the given kind whose caption, target and params have the given lengths.
    auto with = [](int typeIndex, size_t caption, size_t target, size_t params) {
        DialogValues v{.TypeIndex = typeIndex};
        v.Caption.assign(caption, L'c');
        v.Target.assign(target, L't');
        v.Params.assign(params, L'p');
        return v;
    };
    for (const Case& c : {
             // The limits are 260 characters for the caption, 2048 for the target and 8191 for
             // params. Only the fields a kind writes are checked. Index 12 skips the caption,
             // index 2 skips target and params, and the group kind, index -1, checks its caption.
             Case{"empty link", Link(), true},
             Case{"caption 260", with(0, 260, 0, 0), true},
             Case{"caption 261", with(0, 261, 0, 0), false},
             Case{"target 2048", with(1, 0, 2048, 0), true},
             Case{"target 2049", with(1, 0, 2049, 0), false},
             Case{"params 8191", with(0, 0, 0, 8191), true},
             Case{"params 8192", with(0, 0, 0, 8192), false},
             // A Run item writes no caption, a shell object no target or parameters.
             Case{"run item caption 261", with(12, 261, 0, 0), true},
             Case{"run item params 8192", with(12, 0, 0, 8192), false},
             Case{"my computer target 3000", with(2, 0, 3000, 9000), true},
             Case{"group caption 261", with(-1, 261, 0, 0), false},
         })
        EXPECT_EQ(!dialogs::CheckValues(c.values).has_value(), c.passes) << c.name;

    // A stored text left alone is not written, so its length is no reason to refuse
    // the fields the user did change.
    DialogValues opened = with(0, 300, 3000, 9000);
    // The opened values are passed as the second argument, so overlong fields left unchanged are
    // not checked.
    DialogValues edited = opened;
    edited.Caption = L"short";
    EXPECT_FALSE(dialogs::CheckValues(edited, opened).has_value());
    // Params now differs from the opened 9000 characters, so its 9001 characters are checked and
    // refused.
    edited.Params.push_back(L'p');
    EXPECT_TRUE(dialogs::CheckValues(edited, opened).has_value());

    // The refusal names both the field and its limit.
    const auto message = dialogs::CheckValues(with(0, 261, 0, 0));
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find(L"caption"), std::wstring::npos) << Narrow(*message);
    EXPECT_NE(message->find(L"260"), std::wstring::npos) << Narrow(*message);
}

TEST(ItemPropertiesCheckTest, ListKindsNeedAnEntryAndTheTypeMustBeInTheList) {
    const std::wstring choose = L"Choose an entry from the list.";
    struct Case {
        const char* name;
        DialogValues values;
        std::optional<std::wstring> message;
    };
    for (const Case& c : {
             // For tools, EntryIndex must lie from 0 to 41 whatever the text is. A connection
             // needs non-empty EntryText. A plug-in needs an EntryIndex of 0 or more even when it
             // has text. All of these refusals share one message.
             Case{"tool", {.TypeIndex = 10, .EntryIndex = 41, .EntryText = L"Windows Update Launches"}, std::nullopt},
             Case{"no tool", {.TypeIndex = 10, .EntryIndex = -1, .EntryText = L"Calculator"}, choose},
             Case{"tool 42", {.TypeIndex = 10, .EntryIndex = 42, .EntryText = L"Calculator"}, choose},
             Case{"no connection name", {.TypeIndex = 11, .EntryIndex = 0}, choose},
             Case{"connection", {.TypeIndex = 11, .EntryIndex = 0, .EntryText = L"My ISP"}, std::nullopt},
             Case{"no plug-in", {.TypeIndex = 14, .EntryIndex = -1, .EntryText = L"a.dll"}, choose},
         })
        EXPECT_EQ(dialogs::CheckValues(c.values), c.message) << c.name;
    // Type indexes outside the type list are refused.
    for (const int typeIndex : {-2, 15})
        EXPECT_TRUE(dialogs::CheckValues(DialogValues{.TypeIndex = typeIndex}).has_value()) << typeIndex;
}

// ---- OK's writer -----------------------------------------------------------------

constexpr std::wstring_view kStoredItem =
    L"<Items><item><Run>old run</Run><Params>old params</Params><Caption>old caption</Caption>"
    L"<ImageFile>old.ico</ImageFile><Index>1</Index><Type>3</Type><RunVis>2</RunVis><Param1>1</Param1>"
    L"<subitem><item><Caption>child</Caption></item><item><Caption>child 2</Caption></item></subitem>"
    L"</item></Items>";

// Each Load replaces doc_'s content and returns the first element under the root, the item element
// that WriteItemNode edits.
class ItemPropertiesWriteTest : public ::testing::Test {
protected:
    ui::XmlNode Load(std::wstring_view xml) {
        EXPECT_TRUE(doc_.LoadXml(xml));
        return doc_.Root().ElementAt(0);
    }

    static std::wstring Field(const ui::XmlNode& node, std::wstring_view name) {
        const auto child = node.FindChild(name);
        // "<missing>" tells an absent child apart from an empty one.
        return child ? child->Text() : L"<missing>";
    }

    static std::vector<std::pair<std::wstring, std::wstring>> Fields(const ui::XmlNode& node) {
        std::vector<std::pair<std::wstring, std::wstring>> fields;
        // Keeps document order, so the order in which the writer appends new fields is checked as
        // well.
        for (const ui::XmlNode& child : node.ElementChildren()) fields.emplace_back(child.Name(), child.Text());
        return fields;
    }

    static size_t SubItemCount(const ui::XmlNode& node) {
        const auto subitem = node.FindChild(L"subitem");
        // Counts the element children of subitem, or 0 when there is no subitem element.
        return subitem ? subitem->ElementCount() : 0;
    }

    ui::XmlDocument doc_;
};

TEST_F(ItemPropertiesWriteTest, EachKindWritesItsTypeRunAndParameters) {
    struct Case {
        const char* name;
        DialogValues values;
        std::wstring_view type, run, params, runVis, caption;
    };
    // Every text field is filled and the show index is 1, so a kind that writes a field it should
    // not is caught.
    const DialogValues base{.Target = L"C:\\a.exe", .Params = L"-x", .Caption = L"Mine", .ShowIndex = 1};
    auto as = [&base](int typeIndex) {
        DialogValues v = base;
        v.TypeIndex = typeIndex;
        return v;
    };
    auto edited = [&as](int typeIndex, auto edit) {
        DialogValues v = as(typeIndex);
        edit(v);
        return v;
    };
    for (const Case& c : {
             // Type index to stored Type: 0 gives 0; 6 and 8 give 3 with fixed Run and Params; 10
             // gives 4; 11 gives 5 with rasphone.exe and the quoted name; 12 gives 6 with Run "1"
             // or "0" and no caption; 13 gives 7 with Run "24"; 14 gives 11 with the plug-in as
             // Run; -1 gives 2 with Run and Params emptied. A blank target is written empty and
             // show index -1 writes RunVis 0.
             Case{"link", as(0), L"0", L"C:\\a.exe", L"-x", L"1", L"Mine"},
             Case{"blank target", edited(0, [](DialogValues& v) { v.Target = L"  \t"; }), L"0", L"", L"-x", L"1",
                  L"Mine"},
             Case{"control panel", as(6), L"3",
                  L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}", L"", L"1",
                  L"Mine"},
             Case{"shutdown", as(8), L"3", L"shutdown.exe", L"-s -t 00", L"1", L"Mine"},
             // The tool number goes to RunVis; the show command is not written.
             Case{"themes", edited(10, [](DialogValues& v) { v.EntryIndex = 23; }), L"4", L"control", L"color",
                  L"23", L"Mine"},
             Case{"connection", edited(11, [](DialogValues& v) { v.EntryText = L"My ISP"; }), L"5", L"rasphone.exe",
                  L"-d \"My ISP\"", L"1", L"Mine"},
             Case{"run box", edited(12, [](DialogValues& v) { v.ResultListChecked = true; }), L"6", L"1", L"-x",
                  L"1", L""},
             Case{"run box unchecked", as(12), L"6", L"0", L"-x", L"1", L""},
             Case{"weather", as(13), L"7", L"24", L"-x", L"1", L"Mine"},
             Case{"plug-in", edited(14, [](DialogValues& v) { v.EntryText = L"clock.dll"; }), L"11", L"clock.dll",
                  L"-x", L"1", L"Mine"},
             Case{"group", as(-1), L"2", L"", L"", L"1", L"Mine"},
             Case{"unmatched shell object", edited(-1, [](DialogValues& v) { v.KeepStoredKind = true; }), L"3",
                  L"old run", L"old params", L"1", L"Mine"},
             Case{"show command outside the list",
                  edited(0, [](DialogValues& v) { v.ShowIndex = -1; }), L"0", L"C:\\a.exe", L"-x", L"0", L"Mine"},
         }) {
        DialogValues values = c.values;
        // Every kind writes the icon file and index as given.
        values.IconFile = L"%SYSTEM%shell32.dll";
        values.IconIndex = 23;
        // Each case gets a freshly loaded document, so no write carries over to the next case.
        const ui::XmlNode node = Load(kStoredItem);
        dialogs::WriteItemNode(node, values);
        EXPECT_EQ(Field(node, L"Type"), c.type) << c.name;
        EXPECT_EQ(Field(node, L"Run"), c.run) << c.name;
        EXPECT_EQ(Field(node, L"Params"), c.params) << c.name;
        EXPECT_EQ(Field(node, L"RunVis"), c.runVis) << c.name;
        EXPECT_EQ(Field(node, L"Caption"), c.caption) << c.name;
        EXPECT_EQ(Field(node, L"ImageFile"), L"%SYSTEM%shell32.dll") << c.name;
        EXPECT_EQ(Field(node, L"Index"), L"23") << c.name;
    }
}

TEST_F(ItemPropertiesWriteTest, SubItemsStayOnlyForAFolderShownAsPopupMenu) {
    struct Case {
        const char* name;
        int typeIndex;
        bool popup;
        size_t children;
        std::wstring_view param1;
    };
    for (const Case& c : {
             // With no opened values, a folder keeps its sub-items and writes Param1 "1" only when
             // the pop-up switch is checked. A link drops them and writes "1" whatever the switch
             // says. The shell object kind, index 2, keeps them.
             Case{"unchecked folder", 1, false, 0, L"0"},
             Case{"checked folder", 1, true, 2, L"1"},
             Case{"link", 0, false, 0, L"1"},
             Case{"link with a stale check", 0, true, 0, L"1"},
             Case{"shell object", 2, false, 2, L"1"},
         }) {
        const ui::XmlNode node = Load(kStoredItem);
        dialogs::WriteItemNode(node, DialogValues{.TypeIndex = c.typeIndex, .PopupMenuChecked = c.popup});
        EXPECT_EQ(SubItemCount(node), c.children) << c.name;
        EXPECT_EQ(Field(node, L"Param1"), c.param1) << c.name;
    }
}

TEST_F(ItemPropertiesWriteTest, MissingFieldsAreCreatedButNoSubItemElement) {
    // Missing fields are appended in the writer's order. No subitem element is created, even for a
    // folder.
    const ui::XmlNode node = Load(L"<Items><item/></Items>");
    dialogs::WriteItemNode(node, DialogValues{.TypeIndex = 1, .Target = L"D:\\Docs", .Caption = L"Docs"});
    EXPECT_FALSE(node.FindChild(L"subitem").has_value());
    EXPECT_EQ(Fields(node), (std::vector<std::pair<std::wstring, std::wstring>>{{L"Type", L"1"},
                                                                                {L"Run", L"D:\\Docs"},
                                                                                {L"Param1", L"0"},
                                                                                {L"Params", L""},
                                                                                {L"Index", L"0"},
                                                                                {L"ImageFile", L""},
                                                                                {L"Caption", L"Docs"},
                                                                                {L"RunVis", L"0"}}));
}

TEST_F(ItemPropertiesWriteTest, IndexesOutsideTheirListsWriteNothing) {
    // Kinds outside the type list, and tool numbers outside 0 to 41, leave every field and both
    // sub-items as stored.
    for (const DialogValues& values : {DialogValues{.TypeIndex = 15}, DialogValues{.TypeIndex = -2},
                                       DialogValues{.TypeIndex = 10, .EntryIndex = 42, .EntryText = L"x"},
                                       DialogValues{.TypeIndex = 10, .EntryIndex = -1}}) {
        const ui::XmlNode node = Load(kStoredItem);
        const auto before = Fields(node);
        dialogs::WriteItemNode(node, values);
        EXPECT_EQ(Fields(node), before) << "type index " << values.TypeIndex << " entry " << values.EntryIndex;
        EXPECT_EQ(SubItemCount(node), 2u);
    }
}

// The text the fill reads as 7, 0 and "Normal", and spaces around target and
// parameters: none of it may change unless the user changes that field.
constexpr std::wstring_view kHandMadeLink =
    L"<Items><item><Run> C:\\a.exe </Run><Params>-x </Params><Caption>Old</Caption>"
    L"<ImageFile>C:\\icons\\a.ico</ImageFile><Index> 07</Index><Type> 0</Type><RunVis>5</RunVis><Param1></Param1>"
    L"<subitem><item><Caption>child</Caption></item></subitem></item></Items>";

TEST_F(ItemPropertiesWriteTest, FieldsLeftAsTheDialogOpenedKeepTheirStoredText) {
    // What the dialog shows for the stored link.
    const DialogValues opened{.TypeIndex = 0, .Target = L" C:\\a.exe ", .Params = L"-x ", .Caption = L"Old",
                              .ShowIndex = 0, .IconFile = L"C:\\icons\\a.ico", .IconIndex = 7};
    using Changes = std::vector<std::pair<std::wstring, std::wstring>>;
    struct Case {
        const char* name;
        void (*edit)(DialogValues&);
        Changes changed;  // the fields whose text differs from the stored one
        size_t children;
    };
    for (const Case& c : {
             // Stored RunVis 5 opens as show index 0, so a ShowIndex still 0 leaves "5" in place.
             // Likewise " 07", " 0", the empty Param1 and the spaces around Run and Params survive
             // unless their own field changes. Changing the icon file also rewrites Index, so "
             // 07" becomes "7".
             Case{"nothing", [](DialogValues&) {}, {}, 1},
             Case{"caption", [](DialogValues& v) { v.Caption = L"New"; }, {{L"Caption", L"New"}}, 1},
             Case{"show command", [](DialogValues& v) { v.ShowIndex = 2; }, {{L"RunVis", L"2"}}, 1},
             // A new icon is a file and an index, written together.
             Case{"icon index", [](DialogValues& v) { v.IconIndex = 3; }, {{L"Index", L"3"}}, 1},
             Case{"icon file, same index", [](DialogValues& v) { v.IconFile = L"%SYSTEM%x.dll"; },
                  {{L"ImageFile", L"%SYSTEM%x.dll"}, {L"Index", L"7"}}, 1},
             Case{"target", [](DialogValues& v) { v.Target = L"C:\\b.exe"; }, {{L"Run", L"C:\\b.exe"}}, 1},
             // The kind changes: its Type and Param1, and no sub-items without the
             // pop-up switch; the untouched target keeps its spaces.
             Case{"to a folder", [](DialogValues& v) { v.TypeIndex = 1; }, {{L"Type", L"1"}, {L"Param1", L"0"}}, 0},
         }) {
        const ui::XmlNode node = Load(kHandMadeLink);
        // Starts from the stored fields and swaps in each changed text by name, so any other
        // rewritten or added field fails the comparison.
        auto expected = Fields(node);
        for (const auto& [name, text] : c.changed)
            for (auto& field : expected)
                if (field.first == name) field.second = text;
        DialogValues values = opened;
        c.edit(values);
        dialogs::WriteItemNode(node, values, opened);
        EXPECT_EQ(Fields(node), expected) << c.name;
        EXPECT_EQ(SubItemCount(node), c.children) << c.name;
    }
}

TEST_F(ItemPropertiesWriteTest, SubItemsGoOnlyWhenTheKindOrThePopupSwitchChanges) {
    struct Case {
        const char* name;
        int openedType;
        bool openedPopup;
        int type;
        bool popup;
        size_t children;
    };
    for (const Case& c : {
             // With opened values, sub-items are removed only when the kind or the pop-up switch
             // changes and the result is not a folder with the switch checked. An unchanged link
             // or an unchecked folder left alone keeps its children.
             Case{"link kept a link", 0, false, 0, false, 2},
             Case{"folder left unchecked", 1, false, 1, false, 2},
             Case{"folder unchecked by the user", 1, true, 1, false, 0},
             Case{"link made a folder", 0, false, 1, false, 0},
             Case{"link made a pop-up folder", 0, false, 1, true, 2},
             Case{"shell object made a link", 2, false, 0, false, 0},
         }) {
        const ui::XmlNode node = Load(kStoredItem);
        dialogs::WriteItemNode(node, DialogValues{.TypeIndex = c.type, .PopupMenuChecked = c.popup},
                               DialogValues{.TypeIndex = c.openedType, .PopupMenuChecked = c.openedPopup});
        EXPECT_EQ(SubItemCount(node), c.children) << c.name;
    }
}

}  // namespace
