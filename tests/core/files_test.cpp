#include "support/held_file.h"
#include "support/temp_folder.h"
#include "ui/files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <memory>
#include <thread>

namespace {

// The disk of the test seam is unlimited again however the test ends.
struct DiskSpaceLimit {
    explicit DiskSpaceLimit(unsigned long long bytes) { ui::SetDiskSpaceForTests(bytes); }
    ~DiskSpaceLimit() { ui::SetDiskSpaceForTests(std::nullopt); }
};

// A byte pattern that shows a piece written twice or skipped, across the
// writer's pieces of a mebibyte.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(WriteFileAtomic, WritesEveryByteOrLeavesTheTargetAndNoTemporaryFile) {
    struct Case {
        const char* name;
        size_t size;
        std::optional<unsigned long long> space;  // nothing: no limit
        bool written;
    };
    constexpr size_t kMiB = 1 << 20;
    const Case cases[] = {
        {"small", 100, std::nullopt, true},
        {"several pieces", 3 * kMiB + 17, std::nullopt, true},
        {"exactly the space left", 100, 100, true},
        {"empty on a full disk", 0, 0, true},
        {"a full disk", 100, 0, false},
        {"the disk fills part-way", 100, 40, false},
        {"one byte short", 100, 99, false},
        {"the disk fills in a later piece", 3 * kMiB + 17, 2 * kMiB + 5, false},
        {"the disk fills at a piece's end", 3 * kMiB + 17, 3 * kMiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool targetExists : {true, false}) {
            testing_support::TempFolder folder;
            const std::wstring target = folder.PathOf(L"menu.xml");
            if (targetExists) folder.WriteFile(L"menu.xml", "the old file");
            const std::string bytes = Pattern(c.size);
            bool written = false;
            {
                std::optional<DiskSpaceLimit> limit;
                if (c.space) limit.emplace(*c.space);
                written = ui::WriteFileAtomic(target, bytes);
            }
            EXPECT_EQ(written, c.written);
            EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(target)));
            if (c.written) {
                EXPECT_TRUE(ui::ReadFileBytes(target) == bytes) << "the file holds other bytes";
            } else if (targetExists) {
                EXPECT_EQ(ui::ReadFileBytes(target), "the old file");
            } else {
                EXPECT_FALSE(ui::FileExists(target));
            }
        }
    }
}

// Another program that reads the file for a moment as the write replaces it delays
// the replace; one that keeps it open makes the write fail with the old file kept.
TEST(WriteFileAtomic, WaitsOutABriefReaderAndGivesUpOnOneThatStays) {
    testing_support::TempFolder folder;
    const std::wstring target = folder.PathOf(L"menu.xml");
    folder.WriteFile(L"menu.xml", "the old file");
    {
        auto reader = std::make_unique<testing_support::FileHeldOpen>(target);
        ASSERT_TRUE(reader->IsOpen());
        std::thread done([&reader] {
            Sleep(300);
            reader->Release();
        });
        EXPECT_TRUE(ui::WriteFileAtomic(target, "the new file")) << "the reader let go within the wait";
        done.join();
        EXPECT_EQ(ui::ReadFileBytes(target), "the new file");
    }
    testing_support::FileHeldOpen stays(target);
    ASSERT_TRUE(stays.IsOpen());
    EXPECT_FALSE(ui::WriteFileAtomic(target, "never written"));
    EXPECT_EQ(ui::ReadFileBytes(target), "the new file");
    EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(target)));
}

}  // namespace
