// One INI file: read through the platform's profile routines, written whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One key to store: the key is replaced where it stands, added at the end of its
// section, or the section is added at the end of the file.
struct IniEdit {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// Numbers are parsed strictly (see ParseInt), never by GetPrivateProfileInt, which
// takes "abc" for 0 and "12abc" for 12.
//
// Writes never go through WritePrivateProfileString: it rewrites the file in place
// once per key, so a crash between or during its writes leaves a torn or empty file.
// A write builds the whole new text from the file as it stands, keeping every line it
// does not change, and replaces the file in one step. A file that is missing is
// created as UTF-16 with a byte-order mark; one that exists keeps its encoding unless
// it is ANSI and a value cannot be held by the code page, when it becomes UTF-16
// rather than store "?" in place of the text.
class Ini {
public:
    explicit Ini(std::wstring path);

    const std::wstring& Path() const { return path_; }

    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view def) const;
    // A missing or malformed value gives def.
    int ReadInteger(std::wstring_view section, std::wstring_view key, int def) const;

    // Every edit in one replace of the file. An edit whose value holds a line break
    // or a NUL (it would add keys or sections of its own), or whose section or key
    // cannot be written as one, is refused and the others still stored. False when
    // an edit was refused or the file could not be read or replaced; a failed
    // replace leaves the old file as it was.
    bool Write(const std::vector<IniEdit>& edits);
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    bool WriteInteger(std::wstring_view section, std::wstring_view key, int value);

private:
    std::wstring path_;
};

// For tests: called with the file's path once its new text is built, right before the
// replace; false stops the write there, as a crash at that moment would. An empty
// function (the default) lets every write through.
void SetIniReplaceHookForTests(std::function<bool(const std::wstring& path)> hook);

}  // namespace ui
