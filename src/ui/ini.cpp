#include "ui/ini.h"

#include "ui/files.h"
#include "ui/strings.h"

#include <windows.h>

#include <cwctype>
#include <optional>
#include <utility>

namespace ui {
namespace {

std::function<bool(const std::wstring&)>& ReplaceHook() {
    static std::function<bool(const std::wstring&)> hook;
    return hook;
}

// A settings file is a few kilobytes; a larger one is not read into memory whole.
constexpr std::size_t kMaxIniBytes = 64u << 20;

// The encodings the profile routines recognise: a byte-order mark names the first
// three, a file without one is read in the ANSI code page.
enum class Encoding { Utf16Le, Utf16Be, Utf8, Ansi };

struct IniText {
    std::wstring text;
    Encoding encoding = Encoding::Utf16Le;
};

std::wstring FromCodePage(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::string ToCodePage(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                            nullptr);
    return bytes;
}

std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring text(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        text[i] = static_cast<wchar_t>(lo | (hi << 8));
    }
    return text;
}

std::string ToUtf16(std::wstring_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes.push_back(bigEndian ? hi : lo);
        bytes.push_back(bigEndian ? lo : hi);
    }
    return bytes;
}

IniText Decode(std::string_view bytes) {
    // An empty file has no encoding to keep: it is written as a new one.
    if (bytes.empty()) return {};
    if (bytes.starts_with("\xEF\xBB\xBF")) return {FromCodePage(CP_UTF8, bytes.substr(3)), Encoding::Utf8};
    if (bytes.starts_with("\xFF\xFE")) return {FromUtf16(bytes.substr(2), false), Encoding::Utf16Le};
    if (bytes.starts_with("\xFE\xFF")) return {FromUtf16(bytes.substr(2), true), Encoding::Utf16Be};
    return {FromCodePage(CP_ACP, bytes), Encoding::Ansi};
}

std::string Encode(const IniText& file) {
    switch (file.encoding) {
    case Encoding::Utf16Le: return ToUtf16(file.text, false);
    case Encoding::Utf16Be: return ToUtf16(file.text, true);
    case Encoding::Utf8: return "\xEF\xBB\xBF" + ToCodePage(CP_UTF8, file.text);
    case Encoding::Ansi: break;
    }
    // The code page's "?" or best-fit letter would be stored as if it were the text:
    // whatever does not come back unchanged makes the file UTF-16.
    std::string bytes = ToCodePage(CP_ACP, file.text);
    if (FromCodePage(CP_ACP, bytes) == file.text) return bytes;
    return ToUtf16(file.text, false);
}

// ---- the file as lines, parsed as the profile routines parse it ----

// A line's text and the run of line breaks after it (empty at the end of the file),
// so that an untouched line is written back as it came, blank lines included.
struct Line {
    std::wstring content;
    std::wstring end;
};

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }
// The profile routines also count the DOS end-of-file mark as a blank.
bool IsBlank(wchar_t c) { return std::iswspace(c) || c == 0x1A; }

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<Line> SplitLines(const std::wstring& text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && !IsBreak(text[end])) ++end;
        size_t next = end;
        while (next < text.size() && IsBreak(text[next])) ++next;
        lines.push_back({text.substr(pos, end - pos), text.substr(end, next - end)});
        pos = next;
    }
    return lines;
}

std::wstring JoinLines(const std::vector<Line>& lines) {
    std::wstring text;
    for (const Line& line : lines) text.append(line.content).append(line.end);
    return text;
}

// "[name]" opens a section; the name runs to the last "]" and is not trimmed. A line
// starting with "[" without a "]" is an ordinary key line.
std::optional<std::wstring_view> SectionName(std::wstring_view content) {
    const std::wstring_view t = Trim(content);
    if (t.empty() || t.front() != L'[') return std::nullopt;
    const size_t close = t.rfind(L']');
    if (close == std::wstring_view::npos || close == 0) return std::nullopt;
    return t.substr(1, close - 1);
}

// The key of a line: the text before its first "=" (all of it when there is none).
std::wstring_view KeyName(std::wstring_view content) {
    const std::wstring_view t = Trim(content);
    return Trim(t.substr(0, t.find(L'=')));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// The first line break of a run, so an added line follows the file's own style.
std::wstring FirstBreak(std::wstring_view run) {
    if (run.starts_with(L"\r\n")) return L"\r\n";
    return run.empty() ? std::wstring(L"\r\n") : std::wstring(1, run.front());
}

// Adds a line after lines[after]; the breaks that followed that line (a blank line
// before the next section, say) now follow the new one.
void InsertAfter(std::vector<Line>& lines, size_t after, std::wstring content) {
    Line& previous = lines[after];
    Line added{std::move(content), previous.end.empty() ? L"\r\n" : previous.end};
    previous.end = FirstBreak(previous.end);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, std::move(added));
}

// The readers look only at the first section of a name and the first key of a name
// in it, so that is the one replaced.
void ApplyEdit(std::vector<Line>& lines, const IniEdit& edit) {
    size_t at = 0;
    while (at < lines.size() && !(SectionName(lines[at].content) &&
                                  SameName(*SectionName(lines[at].content), edit.section)))
        ++at;
    if (at == lines.size()) {
        if (lines.empty()) lines.push_back({L"[" + edit.section + L"]", L"\r\n"});
        else InsertAfter(lines, lines.size() - 1, L"[" + edit.section + L"]");
        InsertAfter(lines, lines.size() - 1, edit.key + L"=" + edit.value);
        return;
    }
    size_t last = at;
    for (size_t i = at + 1; i < lines.size() && !SectionName(lines[i].content); ++i) {
        if (Trim(lines[i].content).empty()) continue;
        const std::wstring_view name = KeyName(lines[i].content);
        if (!name.empty() && SameName(name, edit.key)) {
            lines[i].content = std::wstring(name) + L"=" + edit.value;
            return;
        }
        last = i;
    }
    InsertAfter(lines, last, edit.key + L"=" + edit.value);
}

bool HasAny(std::wstring_view text, std::wstring_view chars) {
    return text.find_first_of(chars) != std::wstring_view::npos;
}

// A value with a break would end its line and could start a section or a key; a NUL
// ends the text for the readers. Names must also read back as the one they were.
bool Storable(const IniEdit& edit) {
    static constexpr wchar_t kBreaks[] = {L'\r', L'\n', L'\0'};
    const std::wstring_view breaks(kBreaks, 3);
    const std::wstring_view section(edit.section), key(edit.key);
    return !HasAny(edit.value, breaks) && !section.empty() && !HasAny(section, breaks) &&
           section.find(L']') == std::wstring_view::npos && !key.empty() && Trim(key) == key &&
           !HasAny(key, breaks) && key.find(L'=') == std::wstring_view::npos && key.front() != L'[';
}

// The file's text as it stands: a missing file is an empty UTF-16 one, a file that
// exists but cannot be read is no text at all (it is never replaced by ours).
std::optional<IniText> ReadIniText(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return IniText{};
    std::optional<std::string> bytes = ReadFileBytes(path, kMaxIniBytes);
    if (!bytes) return std::nullopt;
    return Decode(*bytes);
}

}  // namespace

void SetIniReplaceHookForTests(std::function<bool(const std::wstring& path)> hook) {
    ReplaceHook() = std::move(hook);
}

Ini::Ini(std::wstring path) : path_(std::move(path)) {}

std::wstring Ini::ReadString(std::wstring_view section, std::wstring_view key,
                             std::wstring_view def) const {
    // The profile routines want terminated strings; views need not be.
    const std::wstring sectionZ(section), keyZ(key), defZ(def);
    std::wstring buffer(256, L'\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringW(sectionZ.c_str(), keyZ.c_str(), defZ.c_str(),
                                           buffer.data(), static_cast<DWORD>(buffer.size()),
                                           path_.c_str());
        // A value that did not fit comes back as size - 1 characters: grow and ask again.
        if (n + 1 < buffer.size() || buffer.size() >= 0x40000000) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int Ini::ReadInteger(std::wstring_view section, std::wstring_view key, int def) const {
    return ParseInt(ReadString(section, key, L"")).value_or(def);
}

bool Ini::Write(const std::vector<IniEdit>& edits) {
    std::optional<IniText> file = ReadIniText(path_);
    if (!file) return false;
    std::vector<Line> lines = SplitLines(file->text);
    bool allStorable = true;
    for (const IniEdit& edit : edits) {
        if (!Storable(edit)) {
            allStorable = false;
            continue;
        }
        ApplyEdit(lines, edit);
    }
    file->text = JoinLines(lines);
    if (ReplaceHook() && !ReplaceHook()(path_)) return false;
    return WriteFileAtomic(path_, Encode(*file)) && allStorable;
}

bool Ini::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    return Write({{std::wstring(section), std::wstring(key), std::wstring(value)}});
}

bool Ini::WriteInteger(std::wstring_view section, std::wstring_view key, int value) {
    return WriteString(section, key, IntToStr(value));
}

}  // namespace ui
