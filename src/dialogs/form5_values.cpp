/*
 * Holds the settings dialog's rules that need no window: mapping stored numbers to control
 * positions and back, and building the skin and language list rows. Both list builders take folder
 * entries from Entries, read each entry's [Info] author (skins from skin.ini, languages from the
 * file itself), then sort with SortRows. The functions share no state.
 */
#include "dialogs/form5_values.h"

#include "dialogs/language.h"
#include "ui/ini.h"
#include "ui/strings.h"

#include <windows.h>

#include <algorithm>

namespace dialogs {
namespace {

constexpr wchar_t kInfo[] = L"Info";

bool IsDotEntry(const wchar_t* name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

// Every entry of the folder but "." and "..", or only its sub-folders.
std::vector<std::wstring> Entries(const std::wstring& folder, bool foldersOnly) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // `folder` must already end in a backslash, because "*" is appended directly: "Themes\\"
    // searches "Themes\\*".
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    // A missing or unreadable folder gives an empty list.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // In a do-while, continue still runs the loop condition, so FindNextFileW advances past
        // the dot entries.
        if (IsDotEntry(found.cFileName)) continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder || !foldersOnly) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void SortRows(std::vector<TData>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TData& a, const TData& b) {
        // TRUE makes the comparison ignore case; only names equal under that fall through to the
        // case-sensitive tie-break, so "Dark" sorts before "dark".
        const int order = CompareStringOrdinal(a.Name.c_str(), static_cast<int>(a.Name.size()), b.Name.c_str(),
                                               static_cast<int>(b.Name.size()), TRUE);
        if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
        return a.Name < b.Name;  // names that differ only in case still have one order
    });
}

}  // namespace

const std::array<std::wstring_view, 4> MouseEnterEffects{L"No effect", L"Glow", L"Zoom", L"Roll"};
const std::array<std::wstring_view, 6> ClickEffects{L"No effect", L"Glow", L"Zoom", L"Roll", L"Bounce", L"Ripple"};
const std::array<std::wstring_view, 7> MenuEffects{L"No effect", L"Fade In", L"Roll 1", L"Roll2",
                                                   L"Vista",     L"Center",  L"Noise"};

ShownValue ShowInRange(int wanted, int minimum, int maximum) {
    // Example: ShowInRange(50, 5, 40) gives position 40 with fits false.
    return {std::clamp(wanted, minimum, maximum), wanted >= minimum && wanted <= maximum};
}

// Example: 250 ms gives 2.5, which rounds to 2, and 350 ms gives 3.5, which rounds to 4.
int DelayToBar(int ms) { return static_cast<int>(ui::RoundEven(static_cast<double>(ms) / 100.0)); }

std::vector<TData> ListSkins(const std::wstring& folder) {
    std::vector<TData> rows;
    for (std::wstring& name : Entries(folder, true)) {
        const ui::Ini ini(folder + name + L"\\skin.ini");
        TData row;
        row.Author = ini.ReadString(kInfo, L"Autor", L"");
        row.Comments = ini.ReadString(kInfo, L"Comments", L"");
        row.Name = std::move(name);
        rows.push_back(std::move(row));
    }
    SortRows(rows);
    return rows;
}

std::vector<TData> ListLanguages(const std::wstring& folder) {
    constexpr std::wstring_view kExtension = L".ini";
    std::vector<TData> rows;
    for (const std::wstring& file : Entries(folder, false)) {
        // Directories are not filtered out here. A file named only ".ini" is skipped because its
        // name would be empty, and "x.INI" is skipped because the comparison is case-sensitive.
        if (file.size() <= kExtension.size() || std::wstring_view(file).substr(file.size() - kExtension.size()) != kExtension)
            continue;
        TData row;
        row.Name = file.substr(0, file.size() - kExtension.size());
        // Through the language reader, so the author's name decodes as the texts do.
        const std::wstring* author = ReadLanguageFile(folder + file).Value(kInfo, L"Autor");
        row.Author = author ? *author : std::wstring();
        rows.push_back(std::move(row));
    }
    SortRows(rows);
    return rows;
}

int RowNamed(const std::vector<TData>& rows, const std::wstring& name) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name) return static_cast<int>(i);
    return -1;
}

int TypedCount(std::wstring_view typed, int current) {
    typed = ui::TrimSpaces(typed);
    // Example: "3" gives 5 and "12" gives 12. A run of digits that ParseInt rejects gives 40, and
    // text that is not all digits keeps `current`, clamped.
    if (const std::optional<std::int32_t> number = ui::ParseInt(typed))
        return std::clamp<int>(*number, kMinShowCount, kMaxShowCount);
    const bool digits = !typed.empty() && typed.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    if (digits) return kMaxShowCount;
    return std::clamp(current, kMinShowCount, kMaxShowCount);
}

}  // namespace dialogs
