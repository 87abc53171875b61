// File and path helpers; every replacing write of a user file is atomic.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

bool FileExists(const std::wstring& path);       // a file, not a folder nor a device
// True when one component of a path is a name Windows gives to a device in every
// folder (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$), with or
// without an extension, in any case, with the trailing dots and spaces Windows drops.
bool IsReservedDeviceName(std::wstring_view component);
// True only for a file that opens for reading and is a disk file: a read from a
// serial port, a pipe or a console would wait for input that never comes.
bool IsDiskFile(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Nothing for a missing or unreadable file, or one longer than maxBytes.
std::optional<std::string> ReadFileBytes(const std::wstring& path, std::size_t maxBytes = 0x7FFFFFFF);
// Writes to a temporary file in the same folder, checks that every byte went to the
// disk, flushes it and moves it over the target, so a crash or a full disk never
// leaves a truncated file. On failure the temporary file is gone and the target is
// as it was.
bool WriteFileAtomic(const std::wstring& path, std::string_view bytes);
// Test seam for a full disk: the writes of WriteFileAtomic may put this many more
// bytes on the disk, then fail part-way with ERROR_DISK_FULL as a real one does.
// Nothing lifts the limit.
void SetDiskSpaceForTests(std::optional<unsigned long long> bytes);
// The temporary name WriteFileAtomic uses for a target.
std::wstring AtomicTempName(const std::wstring& path);
// Moves an already written and flushed file over the target.
bool ReplaceFileWith(const std::wstring& source, const std::wstring& target);

// "C:\a\b.xml" -> "C:\a\b.bak"; a name without extension gets one.
std::wstring ChangeFileExt(const std::wstring& path, std::wstring_view ext);
// The extension with its dot, or empty.
std::wstring ExtractFileExt(const std::wstring& path);
// The folder with its trailing backslash.
std::wstring ExtractFilePath(const std::wstring& path);
std::wstring ExtractFileName(const std::wstring& path);
std::wstring IncludeTrailingBackslash(const std::wstring& path);

std::wstring ModuleFileName(void* module = nullptr);

}  // namespace ui
