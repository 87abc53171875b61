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
// Empty files made in the folder on the host, where Win32's rules on names do not
// hold. `bashWords` are the names as bash words ($'a\001b' for control characters).
bool TouchOnHost(const std::wstring& folder, const std::string& bashWords);

// A tmpfs of `megabytes` mounted on an existing empty folder for the life of the
// object, so a test can fill a disk without filling the machine's. A test that
// needs one fails when Mounted() is false: it cannot be had without root on Linux.
class HostTmpfs {
public:
    HostTmpfs(const std::wstring& folder, unsigned megabytes);
    ~HostTmpfs();
    HostTmpfs(const HostTmpfs&) = delete;
    HostTmpfs& operator=(const HostTmpfs&) = delete;
    bool Mounted() const noexcept { return mounted_; }

private:
    std::string unixFolder_;
    bool mounted_ = false;
};

// Writes a file in the folder until the disk refuses another byte.
void FillDisk(const std::wstring& folder);

}  // namespace testing_support
