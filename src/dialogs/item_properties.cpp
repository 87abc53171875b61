/*
 * Holds the window-free logic of the item properties dialog. FillValues turns a stored item's
 * numeric Type into a type index and control values. ControlsForType tells which controls that
 * index uses. CheckValues and WriteItemNode both build the same field list through ItemFields and
 * FieldsToWrite, so the length checks cover exactly the fields a write would touch. Both take an
 * optional `opened`, the values shown before the user's edits; only fields that differ from it are
 * written. The tables below are parallel arrays: entries at the same position belong together,
 * indexed by type index or by tool number.
 */
#include "dialogs/item_properties.h"

#include "core/menu_nodes.h"
#include "ui/strings.h"

#include <algorithm>

namespace dialogs {

namespace {
// Shared by TypeCommands and FillValues' matching, so a stored Run must equal these texts exactly.
constexpr std::wstring_view kMyComputer = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
constexpr std::wstring_view kControlPanel =
    L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}";
// Several system tools share these two commands and differ only by their SystemToolParams entry.
constexpr std::wstring_view kRundll32 = L"Rundll32";
constexpr std::wstring_view kControl = L"control";
}  // namespace

// One caption per type index 0..14, in the order the type list shows them.
const std::array<std::wstring_view, kTypeListCount> TypeCaptions{
    L"Link", L"Disc Or Folder", L"My Computer", L"My Documents", L"Resycle Bin", L"Desktop", L"Control Panel",
    L"Log Out", L"Shutdown", L"Restart", L"System...", L"Connecions...", L"Run", L"Weather", L"Plugin"};
// Indexed by ShowIndex 0..2, the value stored in RunVis for kinds that have a show command.
const std::array<std::wstring_view, 3> ShowCaptions{L"Normal", L"Minimized", L"Maximized"};

// Indexed by type index. Entries 7, 8 and 9 share one command and are told apart only by
// TypeParams, which ShellObjectIndex compares as well.
const std::array<std::wstring_view, 10> TypeCommands{L"",
                                                     L"",
                                                     kMyComputer,
                                                     L"::{450D8FBA-AD25-11D0-98A8-0800361B1103}",
                                                     L"::{645FF040-5081-101B-9F08-00AA002F954E}",
                                                     L"::{00021400-0000-0000-C000-000000000046}",
                                                     kControlPanel,
                                                     L"shutdown.exe",
                                                     L"shutdown.exe",
                                                     L"shutdown.exe"};
const std::array<std::wstring_view, 10> TypeParams{L"", L"", L"", L"", L"", L"", L"",
                                                   L"-l -t 00", L"-s -t 00", L"-r -t 00"};

// Tool number n indexes SystemToolNames, SystemToolCommands and SystemToolParams alike, and OK
// stores n in RunVis.
const std::array<std::wstring_view, kSystemToolCount> SystemToolNames{
    L"Accessibility Controls",  L"Add Hardware Wizard",     L"Add/Remove Programs",
    L"Administrative Tools",    L"Automatic Updates",       L"Bluetooth Transfer Wizard",
    L"Calculator",              L"Certificate Manager",     L"Character Map",
    L"Check Disk Utility",      L"Clipboard Viewer",        L"Command Prompt",
    L"Component Services",      L"Computer Management",     L"Date and Time Properties",
    L"DDE Shares",              L"Device Manager",          L"Direct X Troubleshooter",
    L"Disk Cleanup Utility",    L"Disk Defragment",         L"Disk Management",
    L"Disk Partition Manager",  L"Display Properties",      L"Themes",
    L"Event Viewer",            L"Folders Properties",      L"Game Controllers",
    L"Group Policy Editor (XP Prof)", L"Internet Properties", L"Keyboard Properties",
    L"Mouse Properties",        L"Network Connections",     L"Phone and Modem Options",
    L"Power Configuration",     L"Scheduled Tasks",         L"Security Center",
    L"Services",                L"Sounds and Audio",        L"System Properties",
    L"Task Manager",            L"Windows Firewall",        L"Windows Update Launches"};

// Because commands repeat, the command alone cannot identify a tool. SystemToolIndex therefore
// maps a shared command to the last tool using it, e.g. "Rundll32" to 40 and "control" to 34.
const std::array<std::wstring_view, kSystemToolCount> SystemToolCommands{
    kRundll32,      kRundll32,      kRundll32,      kControl,       kRundll32,      L"fsquirt",
    L"calc",        L"certmgr.msc", L"charmap",     L"chkdsk",      L"clipbrd",     L"cmd",
    L"dcomcnfg",    L"compmgmt.msc", kRundll32,     L"ddeshare",    L"devmgmt.msc", L"dxdiag",
    L"cleanmgr",    L"dfrg.msc",    L"diskmgmt.msc", L"diskpart",   kRundll32,      kControl,
    L"eventvwr.msc", kControl,      kRundll32,      L"gpedit.msc",  kRundll32,      kControl,
    kControl,       kControl,       kRundll32,      kRundll32,      kControl,       kRundll32,
    L"services.msc", kRundll32,     kRundll32,      L"taskmgr",     kRundll32,      L"wupdmgr"};

// A "Rundll32" tool opens its applet through shell32; a "control" tool names its
// canonical word; every other tool is started with its own name again.
const std::array<std::wstring_view, kSystemToolCount> SystemToolParams{
    L"shell32,Control_RunDLL access.cpl",
    L"shell32,Control_RunDLL hdwwiz.cpl",
    L"shell32,Control_RunDLL appwiz.cpl",
    L"admintools",
    L"shell32,Control_RunDLL wuaucpl.cpl",
    L"fsquirt",
    L"calc",
    L"certmgr.msc",
    L"charmap",
    L"chkdsk",
    L"clipbrd",
    L"cmd",
    L"dcomcnfg",
    L"compmgmt.msc",
    L"shell32,Control_RunDLL timedate.cpl",
    L"ddeshare",
    L"devmgmt.msc",
    L"dxdiag",
    L"cleanmgr",
    L"dfrg.msc",
    L"diskmgmt.msc",
    L"diskpart",
    L"shell32,Control_RunDLL desk.cpl",
    L"color",
    L"eventvwr.msc",
    L"folders",
    L"shell32,Control_RunDLL joy.cpl",
    L"gpedit.msc",
    L"shell32,Control_RunDLL inetcpl.cpl",
    L"keyboard",
    L"mouse",
    L"netconnections",
    L"shell32,Control_RunDLL telephon.cpl",
    L"shell32,Control_RunDLL powercfg.cpl",
    L"schedtasks",
    L"shell32,Control_RunDLL wscui.cpl",
    L"services.msc",
    L"shell32,Control_RunDLL mmsys.cpl",
    L"shell32,Control_RunDLL sysdm.cpl",
    L"taskmgr",
    L"shell32,Control_RunDLL firewall.cpl",
    L"wupdmgr"};

namespace {
// Inclusive at both ends: InRange(x, 0, 2) accepts 0, 1 and 2.
bool InRange(int value, int first, int last) { return value >= first && value <= last; }

// ASCII letters only; no other script counts as a drive.
bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:" of a path that begins with a drive letter and a colon; empty otherwise.
std::wstring_view DriveOf(std::wstring_view path) {
    // "C:\x" gives "C:"; "\\server\x", "1:" and a one-character path give empty.
    if (path.size() < 2 || !IsDriveLetter(path[0]) || path[1] != L':') return {};
    return path.substr(0, 2);
}

// ASCII only, so drive letters compare without case regardless of the system locale.
wchar_t UpperLetter(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The type index is read from a combo box and the entry from a list; a value from
// neither must not reach a table.
bool WritableIndexes(const DialogValues& values) {
    // ItemFields indexes TypeCommands for 2..9 and the tool tables for 10, so each index must be
    // checked first.
    if (!InRange(values.TypeIndex, kGroupType, kTypeListCount - 1)) return false;
    // EntryIndex matters only for a system tool; other list kinds store EntryText, not an index.
    if (values.TypeIndex == kSystemType && !InRange(values.EntryIndex, 0, kSystemToolCount - 1)) return false;
    return true;
}

// Child is relied on to create the named child when it is missing, so the write order of
// ItemFields decides the order of new children.
void SetChild(ui::XmlNode& node, std::wstring_view name, std::wstring_view text) { node.Child(name).SetText(text); }

void RemoveSubItems(const ui::XmlNode& node) {
    // Empties the "subitem" child but leaves the element itself in place; an item without one is
    // left untouched.
    auto subitem = node.FindChild(L"subitem");
    if (!subitem) return;
    for (const ui::XmlNode& child : subitem->ChildNodes()) subitem->RemoveChild(child);
}
}  // namespace

TypeControls ControlsForType(int typeIndex, int level) {
    TypeControls controls;
    // Any index outside -1..14 yields the default: every control off and no list.
    if (!InRange(typeIndex, kGroupType, kTypeListCount - 1)) return controls;
    controls.Target = typeIndex == kLinkType || typeIndex == kFolderType;
    // -1..11 covers groups, links, folders, the shell objects 2..9, system tools and connections;
    // Run and Weather take no caption.
    controls.Caption = InRange(typeIndex, kGroupType, kConnectionType) || typeIndex == kPluginType;
    // Shell objects, system tools and connections take no parameters: ItemFields writes fixed or
    // derived Params for them.
    controls.Params = controls.Target || typeIndex == kRunType || typeIndex == kWeatherType || typeIndex == kPluginType;
    // Types 0..6 only, i.e. links, folders and the first five shell objects; 7..9 and every list
    // kind open without a show choice.
    controls.Show = InRange(typeIndex, kLinkType, 6);
    // The third level is the last: a folder there cannot open as a further sub-menu.
    controls.PopupMenuBox = typeIndex == kFolderType && level != 3;
    controls.ResultListBox = typeIndex == kRunType;
    if (typeIndex == kSystemType) controls.List = EntryList::SystemTools;
    if (typeIndex == kConnectionType) controls.List = EntryList::Connections;
    if (typeIndex == kPluginType) controls.List = EntryList::Plugins;
    return controls;
}

// Stored Types map as 0 link, 1 folder, 2 group, 3 shell object, 4 system tool, 5 connection, 6
// run, 7 weather, 11 plug-in.
std::optional<DialogValues> FillValues(const core::TLNItem& item) {
    DialogValues values;
    values.IconFile = item.ImageFile;
    values.IconIndex = item.Index;
    // Kinds whose show list is disabled open with "Normal" (ShowIndex's default); the
    // tool number a system tool keeps in RunVis is no show command.
    const int storedShow = InRange(item.RunVis, 0, 2) ? item.RunVis : 0;
    switch (item.Type) {
    case 0:
    case 1:
        values.TypeIndex = item.Type;
        values.Target = item.Run;
        values.Params = item.Params;
        values.Caption = item.Caption;
        values.ShowIndex = storedShow;
        // Only the exact text "1" in Param1 checks the pop-up box; "0", empty or anything else
        // leaves it clear.
        values.PopupMenuChecked = item.Type == 1 && item.Param1 == L"1";
        break;
    case 2:
        values.TypeIndex = kGroupType;
        values.TypeListEnabled = false;
        values.Caption = item.Caption;
        break;
    case 3:
        // No match returns -1, which equals kGroupType, so the item opens as a group with
        // KeepStoredKind set and OK keeps its Type, Run and Params.
        values.TypeIndex = ShellObjectIndex(item.Run, item.Params);
        values.KeepStoredKind = values.TypeIndex == kGroupType;
        values.Caption = item.Caption;
        values.ShowIndex = storedShow;
        break;
    case 4:
        values.TypeIndex = kSystemType;
        // Either branch yields 0..41, since SystemToolIndex falls back to 0, so the name lookup on
        // the next line stays inside the table.
        values.EntryIndex = InRange(item.RunVis, 0, kSystemToolCount - 1) ? item.RunVis : SystemToolIndex(item.Run);
        values.EntryText = SystemToolNames[static_cast<size_t>(values.EntryIndex)];
        values.Caption = item.Caption;
        break;
    case 5:
        values.TypeIndex = kConnectionType;
        // Parameters not of the form -d "name" leave EntryText empty; CheckValues then asks for an
        // entry before OK can write.
        values.EntryText = ConnectionName(item.Params).value_or(std::wstring());
        values.Caption = item.Caption;
        break;
    case 6:
        values.TypeIndex = kRunType;
        // The Run field holds the result-list switch for this kind, "1" meaning checked, just as
        // ItemFields writes it.
        values.ResultListChecked = item.Run == L"1";
        values.Params = item.Params;
        break;
    case 7:
        values.TypeIndex = kWeatherType;
        values.Params = item.Params;
        // Weather never has its icon changed here; it keeps the stored ImageFile and Index.
        values.IconButtonEnabled = false;
        break;
    case 11:
        values.TypeIndex = kPluginType;
        values.EntryText = item.Run;
        values.Params = item.Params;
        values.Caption = item.Caption;
        break;
    default:
        // Any other stored Type is not edited by this dialog.
        return std::nullopt;
    }
    return values;
}

int ShellObjectIndex(std::wstring_view run, std::wstring_view params) {
    // Starts at 2 because entries 0 and 1 are empty and would match an item with empty Run and
    // Params. Both texts must match exactly, with case.
    for (size_t i = 2; i < TypeCommands.size(); ++i)
        if (TypeCommands[i] == run && TypeParams[i] == params) return static_cast<int>(i);
    return -1;
}

int SystemToolIndex(std::wstring_view run) {
    // The last match: the shared commands "Rundll32" and "control" pick the last
    // tool that uses them.
    for (size_t i = SystemToolCommands.size(); i-- > 0;)
        if (SystemToolCommands[i] == run) return static_cast<int>(i);
    return 0;
}

std::optional<std::wstring> ConnectionName(std::wstring_view params) {
    constexpr std::wstring_view kPrefix = L"-d \"";
    // The size guard needs at least one character past the prefix, so the prefix's own quote
    // cannot also serve as the closing quote. -d "" gives an empty name; -d " gives nothing.
    if (params.size() < kPrefix.size() + 1 || !params.starts_with(kPrefix) || params.back() != L'"')
        return std::nullopt;
    // For -d "Home" (9 characters) this takes 9 - 4 - 1 = 4 characters from position 4, i.e. Home.
    return std::wstring(params.substr(kPrefix.size(), params.size() - kPrefix.size() - 1));
}

std::wstring ConnectionParams(std::wstring_view name) {
    // Inverse of ConnectionName: a name with no quote in it survives the round trip unchanged.
    std::wstring params = L"-d \"";
    params.append(name);
    params += L'"';
    return params;
}

int EntryIndexOrAdd(std::vector<std::wstring>& entries, std::wstring_view wanted) {
    // An empty `wanted` is never appended to the list.
    if (wanted.empty()) return entries.empty() ? -1 : 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == wanted) return static_cast<int>(i);
    // The appended entry's index is the old size, so it is the one returned and chosen.
    entries.emplace_back(wanted);
    return static_cast<int>(entries.size() - 1);
}

IconRef DefaultIcon(int typeIndex, std::wstring_view systemDir, std::wstring_view programPath) {
    // Plain concatenation, so `systemDir` must already end in a backslash, or the file name runs
    // into the folder name.
    const std::wstring shell32 = std::wstring(systemDir) + L"shell32.dll";
    switch (typeIndex) {
    case 0: return {shell32, 23};
    case 1: return {shell32, 4};
    case 2: return {shell32, 15};
    case 3: return {shell32, 126};
    case 4: return {shell32, 32};
    case 5: return {shell32, 34};
    case 6: return {shell32, 21};
    // The program's own icon groups: 2 Shutdown, 3 Restart, 4 Log Out.
    case 7: return {std::wstring(programPath), 4};
    case 8: return {std::wstring(programPath), 2};
    case 9: return {std::wstring(programPath), 3};
    case 10: return {shell32, 165};
    case 11: return {shell32, 14};
    case 12: return {shell32, 76};
    // Types 13, 14 and the group index -1 all get shell32's first icon.
    default: return {shell32, 0};
    }
}

std::wstring DefaultCaption(int typeIndex, std::wstring_view entryText, std::wstring_view newItemCaption,
                            std::wstring_view degreeSymbol) {
    if (typeIndex == kGroupType || typeIndex == kLinkType || typeIndex == kFolderType || typeIndex == kPluginType)
        return std::wstring(newItemCaption);
    // 2..11 spans the shell objects and both list kinds, whose caption is the chosen entry's text.
    if (InRange(typeIndex, 2, kConnectionType)) return std::wstring(entryText);
    if (typeIndex == kWeatherType) return L"<?>" + std::wstring(degreeSymbol);
    return {};
}

namespace {

// Equality covers both name and text, so a field counts as unchanged only when the same name
// carries the same text.
struct ItemField {
    std::wstring_view Name;
    std::wstring Text;

    bool operator==(const ItemField&) const = default;
};

// Steps 4 and 5 of OK as name and text, in the order missing children are created.
std::vector<ItemField> ItemFields(const DialogValues& values) {
    std::vector<ItemField> fields;
    // Copies the text, so the returned fields never refer to `values` or to temporaries.
    auto add = [&fields](std::wstring_view name, std::wstring_view text) {
        fields.push_back({name, std::wstring(text)});
    };
    const int type = values.TypeIndex;
    switch (type) {
    case kLinkType:
    case kFolderType:
        add(L"Type", type == kLinkType ? L"0" : L"1");
        // A target of blanks only is written as empty, not as the blanks typed.
        add(L"Run", ui::TrimSpaces(values.Target).empty() ? std::wstring_view() : values.Target);
        // Only a folder writes Param1, so editing a link leaves whatever Param1 it stores
        // untouched.
        if (type == kFolderType) add(L"Param1", values.PopupMenuChecked ? L"1" : L"0");
        add(L"Params", values.Params);
        break;
    case kSystemType: {
        const auto n = static_cast<size_t>(values.EntryIndex);
        add(L"Type", L"4");
        add(L"Run", SystemToolCommands[n]);
        add(L"Params", SystemToolParams[n]);
        // The tool number goes into RunVis; that is why the show command is skipped for this kind
        // below.
        add(L"RunVis", ui::IntToStr(values.EntryIndex));
        break;
    }
    case kConnectionType:
        add(L"Type", L"5");
        add(L"Run", L"rasphone.exe");
        add(L"Params", ConnectionParams(values.EntryText));
        break;
    case kRunType:
        add(L"Type", L"6");
        add(L"Params", values.Params);
        // Run carries the result-list switch, not a target.
        add(L"Run", values.ResultListChecked ? L"1" : L"0");
        break;
    case kWeatherType:
        add(L"Type", L"7");
        add(L"Params", values.Params);
        add(L"Run", L"24");
        break;
    case kPluginType:
        add(L"Type", L"11");
        add(L"Params", values.Params);
        add(L"Run", values.EntryText);
        break;
    case kGroupType:
        // A shell-object item that matched no entry keeps its stored Type, Run and Params; only
        // the icon, caption and show command follow.
        if (values.KeepStoredKind) break;
        add(L"Run", L"");
        add(L"Params", L"");
        add(L"Type", L"2");
        break;
    // Only 2..9 arrive here, given WritableIndexes, so the index stays within the 10-entry tables.
    default: {  // 2..9, the shell objects
        const auto i = static_cast<size_t>(type);
        add(L"Run", TypeCommands[i]);
        add(L"Params", TypeParams[i]);
        add(L"Type", L"3");
        break;
    }
    }
    add(L"Index", ui::IntToStr(values.IconIndex));
    add(L"ImageFile", values.IconFile);
    // Run writes an empty caption, whatever the disabled caption edit still holds.
    add(L"Caption", type == kRunType ? std::wstring_view() : values.Caption);
    // RunVis is a show command but for a system tool, which keeps its number there.
    if (type != kSystemType) add(L"RunVis", ui::IntToStr(InRange(values.ShowIndex, 0, 2) ? values.ShowIndex : 0));
    return fields;
}

// A link never opens a sub-menu, whatever the hidden check box holds; a folder
// keeps its sub-items only as a pop-up menu.
bool DropsSubItems(const DialogValues& values) {
    // A group, a shell object or a folder shown as a pop-up keeps its sub-items.
    return values.TypeIndex == kLinkType || (values.TypeIndex == kFolderType && !values.PopupMenuChecked);
}

// The fields `values` writes over what the dialog `opened` with: a field it would
// have written alike then is left out, and so is the icon, file and index, when
// neither changed.
std::vector<ItemField> FieldsToWrite(const DialogValues& values, const std::optional<DialogValues>& opened) {
    // With no `opened`, or one whose indexes are not writable, `before` is empty, so every field
    // is written.
    const std::vector<ItemField> before =
        opened && WritableIndexes(*opened) ? ItemFields(*opened) : std::vector<ItemField>();
    auto unchanged = [&before](const ItemField& field) {
        // Membership is checked against the whole previous list, not position by position, so
        // field order does not matter.
        return std::find(before.begin(), before.end(), field) != before.end();
    };
    auto isIcon = [](const ItemField& field) { return field.Name == L"ImageFile" || field.Name == L"Index"; };
    std::vector<ItemField> now = ItemFields(values);
    // The icon is one choice of file and index: a new one writes both.
    const bool iconUnchanged =
        std::all_of(now.begin(), now.end(), [&](const ItemField& field) { return !isIcon(field) || unchanged(field); });
    // Icon fields drop out only together; every other field drops out on its own when it matches
    // `before`.
    std::erase_if(now, [&](const ItemField& field) { return isIcon(field) ? iconUnchanged : unchanged(field); });
    return now;
}

}  // namespace

std::optional<std::wstring> CheckValues(const DialogValues& values, const std::optional<DialogValues>& opened) {
    if (!InRange(values.TypeIndex, kGroupType, kTypeListCount - 1)) return L"Choose a type from the list.";
    const int type = values.TypeIndex;
    // These three kinds take their target from the list, so they cannot be written without an
    // entry.
    const bool listKind = type == kSystemType || type == kConnectionType || type == kPluginType;
    // A system tool with an EntryIndex outside 0..41 fails WritableIndexes and gets this message,
    // not an out-of-range lookup later on.
    if (listKind && (!WritableIndexes(values) || values.EntryIndex < 0 || values.EntryText.empty()))
        return L"Choose an entry from the list.";
    // Only the fields OK writes: a disabled edit may still hold an old text the user
    // cannot shorten, and a stored text left alone is kept whatever its length.
    const std::vector<ItemField> written = FieldsToWrite(values, opened);
    auto tooLong = [&written](std::wstring_view name, size_t limit) {
        return std::any_of(written.begin(), written.end(),
                           [&](const ItemField& field) { return field.Name == name && field.Text.size() > limit; });
    };
    // The limits are in UTF-16 units, compared with size(); the messages repeat the three length
    // constants as literal numbers.
    if (tooLong(L"Caption", kMaxCaptionLength)) return L"The caption is longer than 260 characters.";
    if (tooLong(L"Run", kMaxTargetLength)) return L"The target is longer than 2048 characters.";
    if (tooLong(L"Params", kMaxParamsLength)) return L"The parameters are longer than 8191 characters.";
    return std::nullopt;
}

void WriteItemNode(ui::XmlNode node, const DialogValues& values, const std::optional<DialogValues>& opened) {
    // Values CheckValues would refuse for their indexes change nothing on the node at all.
    if (!WritableIndexes(values)) return;
    // A field left as it opened keeps its stored text, even where that reads as the
    // same value (" 07" for 7, an unlisted show command).
    for (const ItemField& field : FieldsToWrite(values, opened)) SetChild(node, field.Name, field.Text);
    // Sub-items go with a change to a kind that has none, never with an edit of an
    // item that already had them (a hand-made link holding sub-items keeps them).
    const bool keptKind = opened && opened->TypeIndex == values.TypeIndex && DropsSubItems(*opened);
    if (DropsSubItems(values) && !keptKind) RemoveSubItems(node);
}

std::wstring AbbreviateIconPath(std::wstring_view path, std::wstring_view systemDir, std::wstring_view programPath) {
    // An empty `systemDir` is skipped because every path starts with an empty prefix. The system
    // folder is tried before the drive.
    if (!systemDir.empty() && path.starts_with(systemDir))
        return L"%SYSTEM%" + std::wstring(path.substr(systemDir.size()));
    const std::wstring_view drive = DriveOf(programPath);
    // Program "D:\Menu\menu.exe" turns "D:\Icons\a.ico" into "%DISK%\Icons\a.ico";
    // "d:\Icons\a.ico" stays as given, since this check keeps case.
    if (!drive.empty() && path.starts_with(drive)) return L"%DISK%" + std::wstring(path.substr(drive.size()));
    return std::wstring(path);
}

std::wstring RelativeToProgramDrive(std::wstring_view path, std::wstring_view programPath) {
    const std::wstring_view programDrive = DriveOf(programPath);
    const std::wstring_view pathDrive = DriveOf(path);
    // Unlike AbbreviateIconPath, the letters compare without case: "c:\x" with program "C:\p"
    // gives "%DISK%\x". A path with no drive, such as a UNC path, is returned as given.
    if (programDrive.empty() || pathDrive.empty() || UpperLetter(programDrive[0]) != UpperLetter(pathDrive[0]))
        return std::wstring(path);
    return L"%DISK%" + std::wstring(path.substr(2));
}

std::wstring CaptionForFile(std::wstring_view path) { return core::DroppedFileCaption(std::wstring(path)); }

std::wstring ExpandSystemRoot(std::wstring_view path, std::wstring_view windowsDir) {
    constexpr std::wstring_view kSystemRoot = L"%SystemRoot%";
    // Only an exact-case prefix at the very start is replaced; "%systemroot%" or a later
    // occurrence is left alone.
    if (!path.starts_with(kSystemRoot)) return std::wstring(path);
    // "%SystemRoot%\system32\x.dll" with "C:\Windows" gives "C:\Windows\system32\x.dll", so the
    // remainder supplies the backslash.
    return std::wstring(windowsDir) + std::wstring(path.substr(kSystemRoot.size()));
}

std::wstring_view ExtensionOf(std::wstring_view path) {
    const size_t separator = path.find_last_of(L"\\/:");
    const size_t nameStart = separator == std::wstring_view::npos ? 0 : separator + 1;
    const size_t dot = path.rfind(L'.');
    // A dot in a folder name does not count: "C:\a.b\file" has no extension. A dot at the name's
    // start does, so ".hidden" gives ".hidden" and "file." gives ".".
    if (dot == std::wstring_view::npos || dot < nameStart) return {};
    return path.substr(dot);
}

}  // namespace dialogs
