// The Linux host under Wine, for tests that need what no Windows call can make: a
// file name Win32 refuses, a small file system of their own. The tests run as root.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace testing_support {

// The host's path of a Windows path; nothing when not running under Wine.
std::optional<std::string> UnixPathOf(const std::wstring& windowsPath);
// Quotes a host path or name for the shell.
std::string ShellQuoted(const std::string& text);
// Runs the script with bash on the host and waits for it; its exit status, or
// nothing when it could not be started or did not end within the time.
std::optional<int> RunOnHost(const std::string& script, DWORD timeoutMs = 20000);

}  // namespace testing_support
