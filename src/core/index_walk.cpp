#include "core/index_walk.h"

#include "ui/handles.h"

#include <mutex>
#include <vector>

namespace core {
namespace {

// The volume-label bit of the old DOS attributes; the Windows headers no longer name it.
constexpr DWORD kVolumeAttribute = 0x8;
constexpr DWORD kUnlistedFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | kVolumeAttribute;
constexpr DWORD kUnwalkedFolder = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | kVolumeAttribute;

HANDLE RealFindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& data) {
    // Basic information skips the short names; the large fetch asks for bigger batches.
    return FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                            FIND_FIRST_EX_LARGE_FETCH);
}

std::optional<FolderIdentity> RealIdentity(const std::wstring& folder) {
    // No access rights asked: the identity needs none, and a folder we may not read
    // still has one.
    ui::UniqueFile file(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::mutex g_enumerationMutex;
std::optional<FolderEnumeration> g_enumerationForTests;

// The pattern "*.*" a folder is listed with, after its trailing backslash.
constexpr size_t kPatternChars = 3;

// One walk: one path buffer that grows and shrinks with the depth, and per depth one
// packed list of the sub-folders met, reused by every folder at that depth, so an entry
// costs no allocation. The depth is a loop, not a recursion: a tree nested as deep as
// the longest path allows must not run the build thread out of stack.
class Walker {
public:
    Walker(IndexSink& sink, const FolderEnumeration& enumeration, const std::atomic<bool>& cancel)
        : sink_(sink), enumeration_(enumeration), cancel_(cancel) {}

    bool Run(const std::wstring& mask) {
        const size_t slash = mask.find_last_of(L"\\/");
        path_.reserve(1024);
        path_.assign(mask, 0, slash == std::wstring::npos ? 0 : slash + 1);
        // A NUL would end the pattern early and list another folder, at every depth.
        if (!IndexStorable(path_) || path_.size() + kPatternChars > kMaxIndexPath) return !Cancelled();
        return Walk();
    }

private:
    struct Level {
        size_t length = 0;  // of its folder's path in path_, trailing backslash included
        size_t next = 0;    // the next sub-folder in its packed list
        bool known = false;
        std::optional<FolderIdentity> identity;
    };

    bool Cancelled() const { return cancel_.load(std::memory_order_relaxed); }

    // path_ holds the folder of the walk with its trailing backslash.
    bool Walk() {
        size_t depth = 0;
        if (!Enter(depth)) return false;
        for (;;) {
            Level& level = levels_[depth];
            const std::wstring& folders = folders_[depth];
            if (level.next == folders.size()) {
                if (depth == 0) return true;
                // A folder comes after its contents.
                path_.resize(level.length - 1);
                --depth;
                if (Cancelled() || !sink_.Add(path_)) return false;
                continue;
            }
            const bool link = folders[level.next] == L'1';
            const size_t end = folders.find(L'\0', level.next + 1);
            path_.resize(level.length);
            path_.append(folders, level.next + 1, end - level.next - 1);
            level.next = end + 1;
            if (path_.size() + 1 + kPatternChars <= kMaxIndexPath && (!link || MayEnter(depth))) {
                path_ += L'\\';
                if (!Enter(++depth)) return false;
                continue;
            }
            if (path_.size() <= kMaxIndexPath && (Cancelled() || !sink_.Add(path_))) return false;
        }
    }

    // Lists the folder in path_ as the walk's level `depth`.
    bool Enter(size_t depth) {
        if (folders_.size() <= depth) folders_.resize(depth + 1);
        if (levels_.size() <= depth) levels_.resize(depth + 1);
        levels_[depth] = Level{path_.size(), 0, false, std::nullopt};
        folders_[depth].clear();
        return ListFiles(path_.size(), folders_[depth]);
    }

    // One enumeration of the folder: its files go to the sink at once, its sub-folders
    // into `folders` as a link mark ('1' or '0'), the name and a NUL.
    bool ListFiles(size_t dirLength, std::wstring& folders) {
        path_ += L"*.*";
        const HANDLE find = enumeration_.FindFirst(path_, data_);
        path_.resize(dirLength);
        if (find == INVALID_HANDLE_VALUE) return !Cancelled();  // a folder we cannot list adds nothing
        ui::ScopeExit close([this, find] { enumeration_.FindClose(find); });
        do {
            if (Cancelled()) return false;
            const DWORD attributes = data_.dwFileAttributes;
            const wchar_t* name = data_.cFileName;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The leading dot skips ".", ".." and every dot-folder.
                if ((attributes & kUnwalkedFolder) || name[0] == L'.' || name[0] == L'\0' || !IndexStorable(name))
                    continue;
                folders += (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? L'1' : L'0';
                folders += name;
                folders += L'\0';
            } else if (!(attributes & kUnlistedFile) && name[0] != L'\0' && IndexStorable(name)) {
                path_.resize(dirLength);
                path_ += name;
                if (path_.size() <= kMaxIndexPath && !sink_.Add(path_)) return false;
            }
        } while (enumeration_.FindNext(find, data_));
        path_.resize(dirLength);
        return !Cancelled();
    }

    // path_ holds a link below the folder at `depth`: it is walked unless it leads back
    // to that folder or one above it, which would walk the same tree again and again.
    bool MayEnter(size_t depth) {
        const std::optional<FolderIdentity> target = enumeration_.Identity(path_);
        if (!target) return false;
        for (size_t k = 0; k <= depth; ++k) {
            Level& ancestor = levels_[k];
            if (!ancestor.known) {
                ancestor.identity = enumeration_.Identity(path_.substr(0, ancestor.length));
                ancestor.known = true;
            }
            if (ancestor.identity == target) return false;
        }
        return true;
    }

    IndexSink& sink_;
    const FolderEnumeration& enumeration_;
    const std::atomic<bool>& cancel_;
    std::wstring path_;
    std::vector<std::wstring> folders_;
    std::vector<Level> levels_;
    WIN32_FIND_DATAW data_{};  // an enumeration ends before the walk goes deeper
};

}  // namespace

FolderEnumeration RealFolderEnumeration() {
    return FolderEnumeration{RealFindFirst,
                             [](HANDLE find, WIN32_FIND_DATAW& data) { return FindNextFileW(find, &data) != 0; },
                             [](HANDLE find) { FindClose(find); }, RealIdentity};
}

void SetFolderEnumerationForTests(std::optional<FolderEnumeration> enumeration) {
    std::lock_guard lock(g_enumerationMutex);
    g_enumerationForTests = std::move(enumeration);
}

FolderEnumeration CurrentFolderEnumeration() {
    std::lock_guard lock(g_enumerationMutex);
    return g_enumerationForTests ? *g_enumerationForTests : RealFolderEnumeration();
}

bool IndexStorable(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 0x20) return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

bool CollectFiles(const std::wstring& mask, IndexSink& paths, const FolderEnumeration& enumeration,
                  const std::atomic<bool>& cancel) {
    Walker walker(paths, enumeration, cancel);
    return walker.Run(mask);
}

}  // namespace core
