// The language files' reader and table, and the step from a read file to its texts.
// Our own reader, not the platform's profile reader: that one reads 8-bit files in
// the ANSI code page only (a Cyrillic file is mojibake on a Western system), knows no
// UTF-8 mark, and returns a value of any length.
#include "dialogs/language.h"

#include "dialogs/form4.h"
#include "dialogs/form5.h"
#include "dialogs/form5_values.h"
#include "dialogs/item_properties.h"
#include "ui/files.h"
#include "ui/strings.h"

#include <windows.h>

namespace dialogs {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Appends one code point as UTF-16 and assumes a 16-bit wchar_t. Callers pass only values up to
// 0x10FFFF that lie outside the surrogate range. Example for U+1F600: 0x1F600 - 0x10000 = 0xF600,
// so the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(std::wstring& out, char32_t cp) {
    // Below 0x10000 a code point is its own single unit.
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

// UTF-8 to UTF-16. Strict: nothing at the first invalid sequence; lenient: each one
// becomes U+FFFD. A sequence the end cuts off is dropped either way, so a truncated
// file reads up to its cut.
std::optional<std::wstring> Utf8(std::string_view bytes, bool strict) {
    std::wstring out;
    // No sequence yields more units than it has bytes, since four bytes give at most a surrogate
    // pair, so this reserve is never outgrown.
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes pass straight through as one unit each.
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // length stays 0 for a lead that cannot start a sequence (0x80–0xC1, 0xF5–0xFF). Such a
        // byte then fails below as a one-byte invalid sequence.
        size_t length = 0;
        char32_t cp = 0;
        char32_t smallest = 0;
        // The lead's payload bits start cp, and smallest is the least code point this length may
        // encode, which catches overlong forms below. Example E2 82 AC: cp goes 0x2, then 0x82,
        // then 0x20AC, which is at least 0x800 and so valid.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, smallest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, smallest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, smallest = 0x10000;
        size_t taken = 1;
        // Takes continuation bytes (10xxxxxx) until the sequence is full, the input ends, or a
        // byte that is not a continuation appears.
        while (length && taken < length && i + taken < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // Only a well-led sequence that runs into the end stops decoding. A continuation missing
        // in mid-text makes the sequence invalid instead.
        if (length && taken < length && i + taken == bytes.size()) break;  // cut off by the end
        // Rejects short sequences, overlong forms (E0 80 80 gives 0, below 0x800), values above
        // 0x10FFFF from F4 leads, and encoded surrogates (ED A0 80 gives 0xD800).
        const bool valid = length && taken == length && cp >= smallest && cp <= 0x10FFFF &&
                           (cp < 0xD800 || cp > 0xDFFF);
        if (valid) {
            AppendCodePoint(out, cp);
        } else {
            // Strict decoding fails as a whole so that DecodeLanguageText can fall back to the
            // ANSI code page.
            if (strict) return std::nullopt;
            out.push_back(kReplacement);
        }
        // Skips only the bytes consumed. A non-continuation byte that cut a sequence short is read
        // again as the next lead, so one bad byte costs one U+FFFD and the character after it
        // survives.
        i += taken;
    }
    return out;
}

// Pairs bytes into 16-bit units in the given byte order. Surrogate pairs pass unchecked, except a
// high surrogate left as the last unit.
std::wstring Utf16(std::string_view bytes, bool bigEndian) {
    std::wstring out(bytes.size() / 2, L'\0');  // an odd last byte is dropped
    for (size_t i = 0; i < out.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Little-endian bytes 41 00 give 0x0041; big-endian takes the first byte as the high half.
        out[i] = static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    // A pair the end cut in half.
    if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    return out;
}

// substr clamps at the end, so input shorter than the mark compares unequal instead of failing.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Section and key names compare without regard to case.
std::wstring Fold(std::wstring_view name) {
    // ASCII letters are uppercased in place. Any character above 0x7F also sends the whole name
    // through the invariant-locale mapping.
    std::wstring folded(name);
    bool ascii = true;
    for (wchar_t& c : folded) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c > 0x7F) ascii = false;
    }
    // Pure ASCII needs no API call, and an empty name has nothing to map.
    if (ascii || folded.empty()) return folded;
    const int length = static_cast<int>(folded.size());
    std::wstring upper(folded.size(), L'\0');
    // The mapping must return exactly as many units as it was given. On any other result, failure
    // included, the ASCII-only fold is returned.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, folded.c_str(), length, upper.data(), length, nullptr,
                      nullptr, 0) != length)
        return folded;
    return upper;
}

std::wstring_view Trim(std::wstring_view text) {
    // Only spaces and tabs count as blanks, so a line of nothing else trims to empty.
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring_view Unquote(std::wstring_view value) {
    // A pair is removed only when both ends carry the same quote sign, so a value like 'a" or a
    // lone quote stays as written.
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

void ParseLine(std::wstring_view line, LanguageFile& file, LanguageFile::Keys*& keys) {
    // This is checked before trimming, so padding counts toward the limit. Such lines are dropped
    // whole and leave the current section unchanged.
    if (line.size() > kMaxLanguageLineLength || line.find(L'\0') != std::wstring_view::npos) return;
    line = Trim(line);
    // Only a line whose first non-blank is ";" is a comment; a ";" later in a line is part of the
    // value.
    if (line.empty() || line.front() == L';') return;
    // The name between "[" and the first "]" is trimmed and the rest ignored, so "[ Menu ] x"
    // opens the Menu section.
    if (line.front() == L'[') {
        const size_t close = line.find(L']');
        // A broken header must not let its keys relabel the section above it.
        keys = close == std::wstring_view::npos ? nullptr : file.Section(Trim(line.substr(1, close - 1)));
        return;
    }
    const size_t equals = line.find(L'=');
    // Keys before any header, or under a broken or repeated header, are discarded.
    if (equals == std::wstring_view::npos || !keys) return;
    const std::wstring_view key = Trim(line.substr(0, equals));
    if (key.empty()) return;
    // Splits at the first "=", so a value may itself contain "=". The key is folded but the value
    // keeps its case. emplace keeps the first value of a repeated key.
    keys->emplace(Fold(key), std::wstring(Unquote(Trim(line.substr(equals + 1)))));
}

// --- the table

constexpr TextTarget Entry(const wchar_t* name) { return {TextTarget::MenuEntry, TextForm::PopupMenu1, name, 0}; }
// Properties rows relabel TForm4 controls and Settings rows relabel TForm5 controls, both found by
// control id.
constexpr TextTarget Properties(int id) { return {TextTarget::Control, TextForm::TForm4, nullptr, id}; }
constexpr TextTarget Settings(int id) { return {TextTarget::Control, TextForm::TForm5, nullptr, id}; }
// A dialog's window caption, used as a Menu row's `also` target.
constexpr TextTarget CaptionOf(TextForm form) { return {TextTarget::WindowCaption, form, nullptr, 0}; }
// Pages of TForm5's page control, found by page index.
constexpr TextTarget Tab(int tab) { return {TextTarget::Tab, TextForm::TForm5, nullptr, tab}; }
// The MessageField value travels in the int id.
constexpr TextTarget Message(MessageField field) { return {TextTarget::Message, TextForm::Messages, nullptr, field}; }

// Section names shared by the rows. Lookups fold them, so a file's [MENU] matches too.
constexpr wchar_t kMenu[] = L"Menu";
constexpr wchar_t kProperties[] = L"Properties";
constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kMessages[] = L"Messages";

// The spellings are the ones users have always seen, "Soom to" and "deliting" too.
const LanguageText kTable[] = {
    {kMenu, L"FindObject", L"Find Object", Entry(L"FindMI")},
    {kMenu, L"ContextMenu", L"Context menu", Entry(L"Contextmenu1")},
    {kMenu, L"NewItem", L"New item", Entry(L"NewMI")},
    {kMenu, L"NewGroup", L"New Group", Entry(L"NewGroupMI")},
    {kMenu, L"NewSeparator", L"New Separator", Entry(L"NewSepMI")},
    {kMenu, L"Cut", L"Cut", Entry(L"Cut")},
    {kMenu, L"Copy", L"Copy", Entry(L"Copy1")},
    {kMenu, L"Paste", L"Paste", Entry(L"Paste1")},
    {kMenu, L"Delete", L"Delete", Entry(L"DelMI")},
    {kMenu, L"Properties", L"Properties", Entry(L"PropMI"), CaptionOf(TextForm::TForm4)},
    {kMenu, L"Settings", L"Settings", Entry(L"SettingsMI"), CaptionOf(TextForm::TForm5)},
    {kMenu, L"About", L"About", Entry(L"AboutMI")},
    {kMenu, L"Close", L"Close", Entry(L"CloseMI")},

    {kProperties, L"AsVistaMenu", L"As menu in Vista style", Properties(kCheckBox2)},
    {kProperties, L"AsMenu", L"As popup menu", Properties(kCheckBox1)},
    {kProperties, L"Type", L"Type", Properties(kLabel4)},
    {kProperties, L"Object", L"Object", Properties(kLabel1)},
    {kProperties, L"Param", L"Param", Properties(kLabel5)},
    {kProperties, L"Caption", L"Caption", Properties(kLabel2)},
    {kProperties, L"Run", L"Run", Properties(kLabel3)},
    {kProperties, L"Cancel", L"Cancel", Properties(kButton6)},
    {kProperties, L"ChangeIcon", L"Change Icon", Properties(kButton4)},
    {kProperties, L"DefaultIcon", L"Default Icon", Properties(kButton5)},

    {kSettings, L"Cancel", L"Cancel", Settings(form5::kButton1)},
    {kSettings, L"Apply", L"Apply", Settings(form5::kButton3)},
    {kSettings, L"Tab0", L"Appearance", Tab(form5::kAppearanceTab)},
    {kSettings, L"Tab1", L"Position", Tab(form5::kPositionTab)},
    {kSettings, L"Tab2", L"Effects", Tab(form5::kEffectsTab)},
    {kSettings, L"Tab3", L"Indexing", Tab(form5::kIndexingTab)},
    {kSettings, L"Tab4", L"Advanced", Tab(form5::kAdvancedTab)},
    {kSettings, L"Theme", L"Theme", Settings(form5::kGroupBox1)},
    {kSettings, L"Color", L"Color", Settings(form5::kCheckBox11)},
    {kSettings, L"Author", L"Author", Settings(form5::kLabel12)},
    {kSettings, L"UseHandCursor", L"Use cursor in web-style", Settings(form5::kCheckBox10)},
    {kSettings, L"DisplayCaptions", L"Display captions (if theme doesn't contain captions)",
     Settings(form5::kCheckBox4)},
    // After Tab1: the Position page's caption is this one.
    {kSettings, L"Position", L"Position", Tab(form5::kPositionTab)},
    {kSettings, L"SlideInDelay", L"Slide In delay", Settings(form5::kLabel8)},
    {kSettings, L"SubmenuSlideInDelay", L"Slide In delay for submenus", Settings(form5::kLabel5)},
    {kSettings, L"InsteadOfStartMenu", L"Instead of Start menu (Win XP/2000 only)", Settings(form5::kRadioButton3)},
    {kSettings, L"HideFromScreen", L"Hide Zarvo Completely (show if mouse on the edge of the screen)",
     Settings(form5::kCheckBox12)},
    {kSettings, L"Transparency", L"Transparency", Settings(form5::kLabel3)},
    {kSettings, L"SlideInSpeed", L"Slide in speed", Settings(form5::kLabel6)},
    {kSettings, L"SlideOutSpeed", L"Slide out speed", Settings(form5::kLabel7)},
    {kSettings, L"Mouseentereffect", L"Mouse enter effect", Settings(form5::kLabel1)},
    {kSettings, L"Showmenueffect", L"Show menu effect", Settings(form5::kLabel2)},
    {kSettings, L"Mouseclickeffect", L"Mouse click effect", Settings(form5::kLabel11)},
    {kSettings, L"ZoomTo", L"Soom to", Settings(form5::kLabel9)},
    {kSettings, L"Sound", L"Sound", Settings(form5::kGroupBox4)},
    {kSettings, L"PlaySoundMouseMove", L"Play sound then mouse move", Settings(form5::kCheckBox5)},
    {kSettings, L"PlaySoundMouseClick", L"Play sound then mouse click", Settings(form5::kCheckBox6)},
    {kSettings, L"IndexNote",
     L"Add folders which you wish to include in index for a fast search (Note: speed of search depends on the "
     L"amount of files)",
     Settings(form5::kIndexNotelbl)},
    {kSettings, L"Add", L"Add...", Settings(form5::kAddToIndexBtn)},
    {kSettings, L"Delete", L"Delete", Settings(form5::kDelIndexBtn)},
    {kSettings, L"OnStartIndexing", L"Indexing on  Zarvo startup", Settings(form5::kIndexOnStartCB)},
    {kSettings, L"SlideOutAfterRun", L"Slide out after object starting", Settings(form5::kCheckBox2)},
    {kSettings, L"DoubleClickRun", L"Start object in double click", Settings(form5::kCheckBox3)},
    {kSettings, L"LoadingAtStartup", L"Load Zarvo at Windows startup", Settings(form5::kCheckBox1)},
    {kSettings, L"SlideOnClick", L"Slide in only on mouse click", Settings(form5::kCheckBox9)},
    {kSettings, L"HideWarning", L"Hide warning dialog at object deliting", Settings(form5::kCheckBox13)},
    {kSettings, L"Language", L"Language", Settings(form5::kGroupBox3)},
    {kSettings, L"DisableAnimation", L"Disable animation", Settings(form5::kCheckBox8)},
    {kSettings, L"DisableTab", L"Disable tab", Settings(form5::kCheckBox14)},
    {kSettings, L"DisableAnimationIfSubMenu", L"Disable animation of item which has submenu (for speed)",
     Settings(form5::kCheckBox7)},
    {kSettings, L"WeatherForecast", L"Weather Forecast", Settings(form5::kWeatherBox)},
    {kSettings, L"Code", L"Code", Settings(form5::kLabel15)},
    {kSettings, L"Day", L"Day", Settings(form5::kLabel17)},
    {kSettings, L"F", L"English", Settings(form5::kRadioButton5)},
    {kSettings, L"C", L"Metric", Settings(form5::kRadioButton6)},
    {kSettings, L"SlideOutOnMouseLeave", L"Slide out only on mouse leaving", Settings(form5::kRollOutOnMouseOutCB)},
    {kSettings, L"OK", L"OK", Settings(form5::kPngBitBtn2)},
    {kSettings, L"Left", L"Left", Settings(form5::kRadioButton1)},
    {kSettings, L"Right", L"Right", Settings(form5::kRadioButton2)},
    {kSettings, L"Top", L"Top", Settings(form5::kRadioButton4)},
    {kSettings, L"OnDesktop", L"On Desktop", Settings(form5::kRadioButton7)},
    {kSettings, L"FolderMenuCount", L"Count of visible items in folder menu", Settings(form5::kLabel16)},

    {kMessages, L"1", L"Do You really wish to remove a link \"%s\"?", Message(kRemoveLink)},
    {kMessages, L"2", L"Do You really wish to remove a group \"%s\"?", Message(kRemoveGroup)},
    // The trailing blank belongs to the text: the separator's question cuts the last
    // six characters ("%s"? and the blank).
    {kMessages, L"3", L"Do You really wish to remove an object \"%s\"? ", Message(kRemoveObject)},
    // The line under every question: the shortcut goes, never the file it names.
    {kMessages, L"4", L"Deleting this shortcut does not delete the object.", Message(kDeleteNote)},
};

// Scans every row, checks both target and also, and keeps the last match, the same order in which
// ApplyLanguage writes. Tab(kPositionTab) thus yields "Position" from the Position row rather than
// Tab1's "Position"; TForm4's caption yields "Properties" through the Menu row's also. Returns an
// empty view when nothing matches.
template <class Matches> std::wstring_view LastDefault(Matches matches) {
    std::wstring_view found;
    for (const LanguageText& row : kTable)
        if (matches(row.target) || matches(row.also)) found = row.english;
    return found;
}

}  // namespace

std::wstring DecodeLanguageText(std::string_view bytes) {
    // After a UTF-8 mark decoding is lenient, which never returns nullopt, so the dereference
    // always has a value.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return *Utf8(bytes.substr(3), false);
    if (StartsWith(bytes, "\xFF\xFE")) return Utf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return Utf16(bytes.substr(2), true);
    // Without a mark, pure ASCII is valid UTF-8 and decodes unchanged. Only bytes with an invalid
    // sequence fall back to the ANSI code page.
    if (std::optional<std::wstring> text = Utf8(bytes, true)) return *std::move(text);
    return ui::AnsiToWide(bytes);
}

// Both names are folded to match how Section and ParseLine stored them. The pointer points into
// this file's map and is valid only while the file lives unchanged.
const std::wstring* LanguageFile::Value(std::wstring_view section, std::wstring_view key) const {
    const auto keys = sections_.find(Fold(section));
    if (keys == sections_.end()) return nullptr;
    const auto value = keys->second.find(Fold(key));
    return value == keys->second.end() ? nullptr : &value->second;
}

std::size_t LanguageFile::KeyCount() const noexcept {
    std::size_t count = 0;
    // Counts keys, not sections, so an empty section adds nothing.
    for (const auto& [name, keys] : sections_) count += keys.size();
    return count;
}

LanguageFile::Keys* LanguageFile::Section(std::wstring_view name) {
    // try_emplace adds an empty key map only for a new folded name. A name differing only in case
    // is the same section and gets null.
    auto [where, added] = sections_.try_emplace(Fold(name));
    return added ? &where->second : nullptr;
}

LanguageFile ParseLanguageText(std::wstring_view text) {
    LanguageFile file;
    LanguageFile::Keys* keys = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        // Both "\r" and "\n" end a line. A "\r\n" pair yields an empty line between them, which
        // ParseLine skips.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) end = text.size();
        ParseLine(text.substr(start, end - start), file, keys);
        // After the last terminator, start reaches the size and the loop ends, so a trailing
        // newline adds no extra line.
        start = end + 1;
    }
    return file;
}

LanguageFile ReadLanguageFile(const std::wstring& path) {
    // A failed read gives an empty file. All its lookups miss, so ResolveLanguage gives every
    // English default.
    const std::optional<std::string> bytes = ui::ReadFileBytes(path, kMaxLanguageFileBytes);
    return bytes ? ParseLanguageFile(*bytes) : LanguageFile{};
}

bool IsLanguageName(std::wstring_view name) {
    // Rejects path separators, drive colons and ".." anywhere, so even "a..b" is refused.
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring_view::npos &&
           name.find(L"..") == std::wstring_view::npos;
}

std::wstring LanguageFilePath(const std::wstring& appDir, std::wstring_view name) {
    // No separator is added before "languages", so appDir must end with one: appDir "X\" and name
    // "ru" give "X\languages\ru.ini".
    return appDir + L"languages\\" + std::wstring(name) + L".ini";
}

// The row indices of this span are the indices of LanguageTexts::texts.
std::span<const LanguageText> LanguageTable() { return kTable; }

std::wstring_view DefaultControlText(TextForm form, int id) {
    // Matches on form and id only; rows of other kinds never match.
    return LastDefault(
        [&](const TextTarget& t) { return t.kind == TextTarget::Control && t.form == form && t.id == id; });
}

std::wstring_view DefaultEntryCaption(std::wstring_view entry) {
    // The stored pointer converts to a view, so entry names compare by content, not by address.
    return LastDefault([&](const TextTarget& t) { return t.kind == TextTarget::MenuEntry && t.entry && t.entry == entry; });
}

std::wstring_view DefaultTabCaption(int tab) {
    // Tabs exist only on TForm5, so the form is not checked.
    return LastDefault([&](const TextTarget& t) { return t.kind == TextTarget::Tab && t.id == tab; });
}

std::wstring_view DefaultMessage(MessageField field) {
    return LastDefault([&](const TextTarget& t) { return t.kind == TextTarget::Message && t.id == field; });
}

std::wstring_view DefaultWindowCaption(TextForm form) {
    return LastDefault([&](const TextTarget& t) { return t.kind == TextTarget::WindowCaption && t.form == form; });
}

const std::array<LanguageList, kListCount>& LanguageLists() {
    // Built once, on first call. The array order must follow LanguageListId, because callers index
    // it by those ids.
    static const std::array<LanguageList, kListCount> lists{{
        {L"Types", L"Type", TextForm::TForm4, kComboBox1, std::span(TypeCaptions).first(kPluginType), false},
        {L"Run", L"Run", TextForm::TForm4, kComboBox2, ShowCaptions, false},
        {L"Effects3", L"Effect", TextForm::TForm5, form5::kComboBox3, ClickEffects, true},
        {L"Effects1", L"Effect", TextForm::TForm5, form5::kComboBox1, MouseEnterEffects, true},
        {L"Effects2", L"Effect", TextForm::TForm5, form5::kComboBox2, MenuEffects, true},
    }};
    return lists;
}

LanguageTexts ResolveLanguage(const LanguageFile& file) {
    LanguageTexts out;
    out.texts.reserve(std::size(kTable));
    // An empty menu entry or button cannot be read: an empty value counts as missing.
    for (const LanguageText& row : kTable) {
        // The lookup folds section and key, so a file's case need not match the table's.
        const std::wstring* value = file.Value(row.section, row.key);
        const bool given = value && !value->empty();
        // Each row yields exactly one text, the file's value or the English default, so texts
        // lines up index for index with LanguageTable().
        out.texts.emplace_back(given ? std::wstring_view(*value) : std::wstring_view(row.english));
    }
    const auto& lists = LanguageLists();
    for (size_t i = 0; i < lists.size(); ++i) {
        const LanguageList& list = lists[i];
        std::vector<const std::wstring*> values;
        bool present = false;
        // Keys count from 1: three lines read Type1, Type2, Type3. Numbered keys beyond the form's
        // line count are never read.
        for (size_t n = 1; n <= list.lines.size(); ++n) {
            values.push_back(file.Value(list.section, list.prefix + std::to_wstring(n)));
            // One numbered key makes the list present, even when its value is empty.
            present = present || values.back();
        }
        // Any other key in the section does not make it a list: a stray key would
        // otherwise empty every row.
        if (!present) continue;
        std::vector<std::wstring>& rows = out.lists[i].emplace();
        for (size_t n = 0; n < values.size(); ++n) {
            // File values are kept as given, empty ones too. With only Effect2 in a three-line
            // effects list, the rows are "Effect 1", the file's value and "Effect 3". A types or
            // run list fills its gaps from its English lines instead.
            if (values[n]) rows.push_back(*values[n]);
            else if (list.numberedFallback) rows.push_back(L"Effect " + std::to_wstring(n + 1));
            else rows.emplace_back(list.lines[n]);
        }
    }
    return out;
}

}  // namespace dialogs
