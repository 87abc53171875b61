#include "ui/files.h"

#include "ui/handles.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

namespace ui {

namespace {
size_t NameStart(const std::wstring& path);  // defined with the name helpers below

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

std::wstring_view WithoutTrailing(std::wstring_view text, std::wstring_view dropped) {
    const size_t end = text.find_last_not_of(dropped);
    return end == std::wstring_view::npos ? std::wstring_view() : text.substr(0, end + 1);
}
}  // namespace

bool IsReservedDeviceName(std::wstring_view component) {
    // Windows drops trailing dots and spaces, then ignores what follows the first
    // dot and the spaces before it: "aux.xml", "Com1 .txt" and "nul. " all open a device.
    std::wstring_view base = WithoutTrailing(component, L". ");
    base = WithoutTrailing(base.substr(0, base.find(L'.')), L" ");
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (std::wstring_view name : kPlain)
        if (SameIgnoringCase(base, name)) return true;
    if (base.size() != 4) return false;
    const wchar_t digit = base[3];
    // The superscript digits count as well.
    const bool numbered =
        (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    return numbered && (SameIgnoringCase(base.substr(0, 3), L"COM") || SameIgnoringCase(base.substr(0, 3), L"LPT"));
}

bool FileExists(const std::wstring& path) {
    if (IsReservedDeviceName(path.substr(NameStart(path)))) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDiskFile(const std::wstring& path) {
    if (!FileExists(path)) return false;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && GetFileType(file.Get()) == FILE_TYPE_DISK;
}

bool DirectoryExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path, std::size_t maxBytes) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return std::nullopt;
    return bytes;
}

std::wstring AtomicTempName(const std::wstring& path) { return path + L".tmp"; }

bool ReplaceFileWith(const std::wstring& source, const std::wstring& target) {
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

namespace {

std::optional<unsigned long long> g_diskSpace;

// A reader's handle is held for moments: a second in all before a replace gives up.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplaceRetryMs = 50;

// WriteFile with the test seam's limit: the part that fits is written for real, so
// the temporary file is left as a full disk leaves it.
bool WriteChunk(HANDLE file, const char* data, DWORD size, DWORD& written) {
    written = 0;
    if (!g_diskSpace || *g_diskSpace >= size) {
        if (!WriteFile(file, data, size, &written, nullptr)) return false;
        if (g_diskSpace) *g_diskSpace -= written;
        return true;
    }
    const DWORD fits = static_cast<DWORD>(*g_diskSpace);
    if (fits > 0 && WriteFile(file, data, fits, &written, nullptr)) *g_diskSpace -= written;
    SetLastError(ERROR_DISK_FULL);
    return false;
}

// Every byte, in pieces a DWORD can count; a short write is a failure even when
// WriteFile reports success.
bool WriteAll(HANDLE file, std::string_view bytes) {
    constexpr size_t kChunk = 1 << 20;
    for (size_t done = 0; done < bytes.size();) {
        const DWORD size = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
        DWORD written = 0;
        if (!WriteChunk(file, bytes.data() + done, size, written) || written != size) return false;
        done += size;
    }
    return true;
}

}  // namespace

void SetDiskSpaceForTests(std::optional<unsigned long long> bytes) { g_diskSpace = bytes; }

bool WriteFileAtomic(const std::wstring& path, std::string_view bytes) {
    const std::wstring temp = AtomicTempName(path);
    {
        UniqueFile file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get())) {
            file.Reset();
            DeleteFileW(temp.c_str());
            return false;
        }
    }
    // Another program reading the file at this moment (a virus scanner, a backup, an
    // editor taking a look) holds it without sharing its deletion, and the move over
    // it fails until the handle goes: the move is tried again for a short while
    // before the write counts as failed.
    for (int attempt = 1;; ++attempt) {
        if (ReplaceFileWith(temp, path)) return true;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == kReplaceAttempts) break;
        Sleep(kReplaceRetryMs);
    }
    DeleteFileW(temp.c_str());
    return false;
}

namespace {
size_t NameStart(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? 0 : slash + 1;
}
}  // namespace

std::wstring ExtractFileExt(const std::wstring& path) {
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < NameStart(path)) return {};
    return path.substr(dot);
}

std::wstring ChangeFileExt(const std::wstring& path, std::wstring_view ext) {
    size_t dot = path.rfind(L'.');
    std::wstring stem = (dot == std::wstring::npos || dot < NameStart(path)) ? path : path.substr(0, dot);
    return stem.append(ext);
}

std::wstring ExtractFilePath(const std::wstring& path) { return path.substr(0, NameStart(path)); }
std::wstring ExtractFileName(const std::wstring& path) { return path.substr(NameStart(path)); }

std::wstring IncludeTrailingBackslash(const std::wstring& path) {
    if (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) return path;
    return path + L"\\";
}

std::wstring ModuleFileName(void* module) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), buffer.data(),
                                     static_cast<DWORD>(buffer.size()));
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // truncated: grow and ask again
    }
}

}  // namespace ui
