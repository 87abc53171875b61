#include "support/unix_host.h"

#include "support/process.h"
#include "support/temp_folder.h"
#include "ui/files.h"
#include "ui/handles.h"
#include "ui/strings.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

std::optional<std::string> UnixPathOf(const std::wstring& windowsPath) {
    // Wine's own export; Windows has none.
    using Convert = char* (*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return std::nullopt;
    char* path = convert(windowsPath.c_str());
    if (!path) return std::nullopt;
    std::string result(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::optional<int> RunOnHost(const std::string& script, DWORD timeoutMs) {
    // Wine starts a host program as it would a Windows one, but its handle tells
    // neither the end nor the status: the script writes its status to a file last.
    TempFolder folder;
    const std::optional<std::string> status = UnixPathOf(folder.PathOf(L"status"));
    if (!status) return std::nullopt;
    const std::string whole = "( " + script + " ); echo $? > " + ShellQuoted(*status + ".part") + "; mv " +
                              ShellQuoted(*status + ".part") + " " + ShellQuoted(*status);
    std::wstring commandLine = BuildCommandLine(L"Z:\\bin\\bash", {L"-c", ui::Utf8ToWide(whole)});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(L"Z:\\bin\\bash", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return std::nullopt;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
        if (folder.Exists(L"status")) return std::atoi(folder.ReadFile(L"status").c_str());
        Sleep(50);
    }
    return std::nullopt;
}

bool TouchOnHost(const std::wstring& folder, const std::string& bashWords) {
    const std::optional<std::string> unixFolder = UnixPathOf(folder);
    return unixFolder && RunOnHost("cd " + ShellQuoted(*unixFolder) + " && touch " + bashWords) == 0;
}

HostTmpfs::HostTmpfs(const std::wstring& folder, unsigned megabytes) {
    const std::optional<std::string> unixFolder = UnixPathOf(folder);
    if (!unixFolder) return;
    unixFolder_ = *unixFolder;
    if (RunOnHost("mount -t tmpfs -o size=" + std::to_string(megabytes) + "m tmpfs " + ShellQuoted(unixFolder_)) != 0)
        return;
    // Its size tells that the folder now lies on the new file system.
    ULARGE_INTEGER total{};
    mounted_ = GetDiskFreeSpaceExW(ui::IncludeTrailingBackslash(folder).c_str(), nullptr, &total, nullptr) &&
               total.QuadPart == static_cast<unsigned long long>(megabytes) << 20;
}

HostTmpfs::~HostTmpfs() {
    // Lazily: Wine may still hold a file of a program that has just ended.
    if (!unixFolder_.empty()) RunOnHost("umount -l " + ShellQuoted(unixFolder_));
}

void FillDisk(const std::wstring& folder) {
    ui::UniqueFile file(CreateFileW((ui::IncludeTrailingBackslash(folder) + L"filler").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("cannot create the filler file");
    const std::string block(1 << 20, 'x');
    // Ever smaller pieces, so that not one byte is left.
    for (DWORD size = 1 << 20; size > 0; size /= 2) {
        DWORD written = 0;
        while (WriteFile(file.Get(), block.data(), size, &written, nullptr) && written == size) {
        }
    }
}

}  // namespace testing_support
