/*
 * Tests the folder menu: ParentFolderName's climb from a path, the extension filter, the rows
 * listed for a folder, and the filling of a menu's subitem with those rows. The row tests share a
 * fixture folder F holding files and two subfolders. They check each row's Run against its
 * Caption, as well as which captions appear. The fill test loads a small menu through XmlDocument,
 * so it needs a COM session on the test thread.
 */
#include "core/folder_menu.h"

#include "support/temp_folder.h"
#include "support/unix_host.h"
#include "ui/sessions.h"
#include "ui/strings.h"
#include "ui/xml_document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lets the first test check that ParentFolderName leaves the process's current folder where it
// was.
std::wstring CurrentFolder() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return buffer;
}

TEST(ParentFolderName, ClimbsOneFolderFromThePathAloneAndKeepsTheBackslashOnlyAtARoot) {
    testing_support::TempFolder dir;
    // tNoSlash is the form the parent takes when it is not a root, as in the last case.
    const std::wstring t = dir.PathOf(L"");  // with its trailing backslash
    const std::wstring tNoSlash = t.substr(0, t.size() - 1);
    struct Case {
        std::wstring path, parent;
    };
    // Doubled trailing backslashes and forward slashes also count as separators. A drive or share
    // root keeps its backslash, and any other parent loses it.
    const Case cases[] = {
        {L"C:\\x", L"C:\\"},
        {L"C:\\x\\", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"C:\\a\\b", L"C:\\a"},
        {L"C:\\a\\b\\\\", L"C:\\a"},
        {L"D:\\a/b", L"D:\\a"},
        {L"\\\\server\\share\\dir", L"\\\\server\\share\\"},  // the root of a share
        // Folders that cannot be entered: the old way changed into them and failed.
        {t + L"missing\\deeper", t + L"missing"},
        {t + L"missing", tNoSlash},
    };
    const std::wstring before = CurrentFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::WideToUtf8(c.path));
        EXPECT_EQ(core::ParentFolderName(c.path), c.parent);
    }
    EXPECT_EQ(CurrentFolder(), before) << "the current folder stays where it was";
}

TEST(FolderMenu, TheFilterAdmitsItsExtensionsIgnoringCaseAndTheEmptyEntryAdmitsNamesWithoutADot) {
    // Empty or blank text means no filter at all, not a filter that admits nothing. An entry
    // without a leading dot gets one, and a trailing ';' leaves an empty entry.
    EXPECT_FALSE(core::ParseFolderFilter(L"").has_value());
    EXPECT_FALSE(core::ParseFolderFilter(L"  ").has_value());
    EXPECT_EQ(*core::ParseFolderFilter(L"txt;.doc"), (std::vector<std::wstring>{L".txt", L".doc"}));
    EXPECT_EQ(*core::ParseFolderFilter(L"txt;"), (std::vector<std::wstring>{L".txt", L""}));
}

class FolderMenuRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Covers an upper-case extension, a name with no dot, and a name that starts with a dot.
        for (const wchar_t* name : {L"a.txt", L"b.DOC", L"c.pdf", L"README", L".hidden"})
            dir.WriteFile(std::wstring(L"F\\") + name, "x");
        // Writing in.txt inside each name makes sub and my.folder folders, one of them with a dot
        // in its name.
        for (const wchar_t* name : {L"sub", L"my.folder"}) dir.WriteFile(std::wstring(L"F\\") + name + L"\\in.txt", "x");
    }
    testing_support::TempFolder dir;
};

TEST_F(FolderMenuRowsTest, ListsTheEntriesTheFilterAdmitsWithTheParentRowFirst) {
    struct Case {
        const char* name;
        std::wstring filter;
        bool addParent;
        std::vector<std::wstring> entries;  // sorted; the file system's own order is kept
    };
    // Lists every entry of F; the two in.txt files sit one level down and are not expected in any
    // listing.
    const std::vector<std::wstring> all = {L".hidden", L"README", L"a.txt", L"b.DOC", L"c.pdf", L"my.folder", L"sub"};
    const Case cases[] = {
        {"extensions with and without a dot", L"txt;.doc", false, {L"a.txt", L"b.DOC"}},
        {"no filter", L"", false, all},
        {"a blank filter", L"  ", true, all},
        {"an empty entry admits names without a dot", L"txt;", false, {L"README", L"a.txt", L"sub"}},
        {"a folder's name has an extension too", L"FOLDER", true, {L"my.folder"}},
        {"a leading dot is the whole extension", L"hidden", false, {L".hidden"}},
    };
    const std::wstring folder = dir.PathOf(L"F");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = core::FolderMenuRows(folder, c.filter, c.addParent);
        ASSERT_TRUE(rows.has_value());
        if (c.addParent) {
            ASSERT_FALSE(rows->empty());
            // The parent row runs the fixture's own folder, which is F's parent, with ".." as its
            // caption.
            EXPECT_EQ(rows->front(), (core::FolderMenuRow{dir.Path(), L".."}));
            rows->erase(rows->begin());
        }
        std::vector<std::wstring> captions;
        for (const auto& row : *rows) {
            // Every listed row's Run is the folder, one backslash, and the caption.
            EXPECT_EQ(row.Run, folder + L"\\" + row.Caption);
            captions.push_back(row.Caption);
        }
        std::sort(captions.begin(), captions.end());
        EXPECT_EQ(captions, c.entries);
    }
    EXPECT_EQ(core::FolderMenuRows(folder + L"\\", L"", false)->size(), all.size()) << "one backslash, not two";
    // A folder that does not exist gives nothing, not a lone parent row.
    EXPECT_FALSE(core::FolderMenuRows(dir.PathOf(L"missing"), L"", true).has_value());
    EXPECT_FALSE(core::FolderMenuRows(L"", L"", false).has_value()) << "never the root of the current drive";
}

// Names a file system allows but XML cannot hold would make the saved menu file
// unloadable; a line feed it can hold. Win32 refuses control characters in a name
// it creates, yet lists them where another system made them.
TEST_F(FolderMenuRowsTest, NamesXmlCannotHoldAreLeftOutOfTheListing) {
    // Win32 itself creates a name holding U+FFFF, a character IsXmlStorable rejects.
    const std::wstring path = dir.PathOf(std::wstring(L"F\\end") + wchar_t(0xFFFF) + L".txt");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);
    ASSERT_TRUE(testing_support::TouchOnHost(dir.PathOf(L"F"), "$'start\\001.txt' $'line\\nfeed.txt'"))
        << "the names are made on the Linux host under Wine";

    const auto rows = core::FolderMenuRows(dir.PathOf(L"F"), L"txt", false);
    ASSERT_TRUE(rows.has_value());
    std::vector<std::wstring> captions;
    for (const auto& row : *rows) captions.push_back(row.Caption);
    std::sort(captions.begin(), captions.end());
    // Of the four .txt names, only a.txt and the one with a line feed, which XML can hold, remain.
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"a.txt", L"line\nfeed.txt"}));
}

TEST(FolderMenu, ParentRowOfAFolderAtTheTopOfADriveIsTheRoot) {
    const auto rows = core::FolderMenuRows(L"C:\\windows", L"-no-such-extension", true);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front(), (core::FolderMenuRow{L"C:\\", L".."}));
}

TEST(FolderMenu, TheFillReplacesEveryChildByGeneratedRowsInTheirOrder) {
    // The DOM needs COM on this thread for the whole test.
    ui::ComSession com;
    ui::XmlDocument doc;
    // The subitem holds a comment before its old item, so the fill must remove non-element
    // children as well.
    ASSERT_TRUE(doc.LoadXml(L"<Items><item><subitem><!-- note --><item><Run>old</Run></item></subitem></item></Items>"));
    ui::XmlNode subitem = doc.Root().ElementAt(0).Child(L"subitem");
    // The ampersands check that names go in as text, not as markup.
    core::FillFolderMenu(subitem, {{L"C:\\", L".."}, {L"C:\\x\\a & b.txt", L"a & b.txt"}, {L"C:\\x\\c", L"c"}});
    ASSERT_EQ(subitem.ChildNodes().size(), 3u) << "the comment went too";
    const std::vector<std::wstring> names = {L"Run", L"Caption", L"ImageFile", L"Index", L"Type", L"subitem",
                                             L"RunVis", L"Params"};
    // Only Run and Caption vary by row; the other six fields hold the same fixed values in every
    // row.
    const std::vector<std::vector<std::wstring>> texts = {{L"C:\\", L"..", L"", L"0", L"55", L"", L"0", L""},
                                                          {L"C:\\x\\a & b.txt", L"a & b.txt", L"", L"0", L"55", L"", L"0", L""},
                                                          {L"C:\\x\\c", L"c", L"", L"0", L"55", L"", L"0", L""}};
    for (size_t row = 0; row < 3; ++row) {
        ui::XmlNode item = subitem.ElementAt(row);
        EXPECT_EQ(item.Name(), L"item");
        const auto children = item.ElementChildren();
        ASSERT_EQ(children.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(children[i].Name(), names[i]);
            EXPECT_EQ(children[i].Text(), texts[row][i]) << row << " " << ui::WideToUtf8(names[i]);
            // Empty fields hold no text node at all, which is how SetText leaves an element given
            // empty text.
            EXPECT_EQ(children[i].HasChildNodes(), !texts[row][i].empty());
        }
    }
    // An empty row list leaves the subitem with no children at all.
    core::FillFolderMenu(subitem, {});
    EXPECT_FALSE(subitem.HasChildNodes());
}

}  // namespace
