/*
 * Exercises the menu document layer with GoogleTest. It covers parsing menu XML into item lists,
 * per-level lookups, moving items, clearing cached images, MenuStore's save, backup and recovery
 * rules, and reading shell shortcuts. Most tests build a document from inline XML through Parsed,
 * or from files written into the fixture's temporary folder, then call one core function and
 * compare rows or file bytes. MenuStore tests set a load state before saving, because that state
 * decides whether SaveMenu and SaveBackup write, refuse or fail.
 */
#include "core/menu_document.h"

#include "core/startup.h"
#include "support/held_file.h"
#include "support/temp_folder.h"

#include "ui/files.h"
#include "ui/sessions.h"
#include "ui/strings.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using core::MenuStore;

class MenuDocumentTest : public ::testing::Test {
protected:
    // Declared before folder_, so the session is constructed first and destroyed last, and it is
    // alive while the shortcut test calls CoCreateInstance.
    ui::ComSession com_;
    // Each test gets a fresh folder. Paths are built by appending names straight onto
    // folder_.Path(), as in L"cache\\" and L"1.xml", so Path() must end with a separator.
    testing_support::TempFolder folder_;

    // Writes the file into the folder and returns its full path.
    std::wstring Write(const std::wstring& name, std::string_view bytes) const {
        folder_.WriteFile(name, bytes);
        return folder_.PathOf(name);
    }
};

// Records a non-fatal failure, with the text printed as UTF-8, when LoadXml rejects it. The
// document is returned either way, so the test goes on with whatever LoadXml left.
ui::XmlDocument Parsed(std::wstring_view text) {
    ui::XmlDocument doc;
    EXPECT_TRUE(doc.LoadXml(text)) << ui::WideToUtf8(text);
    return doc;
}

// Starts from an empty list, so the result holds only the rows under doc's root. LoadItemList
// itself appends to whatever the list already holds.
core::TLNItemList ItemsOf(const ui::XmlDocument& doc) {
    core::TLNItemList list;
    core::LoadItemList(list, doc.Root());
    return list;
}

// Only element children are walked, so comments and whitespace between items never add an entry;
// each entry is the text of that item's Caption child, in document order.
std::vector<std::wstring> Captions(const ui::XmlNode& root) {
    std::vector<std::wstring> captions;
    for (auto& item : root.ElementChildren()) captions.push_back(item.Child(L"Caption").Text());
    return captions;
}

// --- item lists ------------------------------------------------------------

TEST_F(MenuDocumentTest, DefaultMenuLoadsThreeShellItemsAndSurvivesASave) {
    // The default menu is written as raw bytes, so the load sees exactly that text rather than a
    // re-serialized copy.
    const std::wstring path = Write(L"1.xml", core::DefaultMenuText);
    ui::XmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    const core::TLNItemList items = ItemsOf(doc);
    ASSERT_EQ(items.size(), 3u);
    // Compared against a default TLNItem with only five fields set, so every other field of the
    // first row must hold its default value.
    core::TLNItem first;
    first.Run = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    first.ImageFile = L"C:\\WINDOWS\\System32\\shell32.dll";
    first.Index = 15;
    first.Type = 3;
    first.Caption = L"My computer";
    EXPECT_EQ(items[0], first);
    EXPECT_EQ(items[1].Caption, L"My documents");
    EXPECT_EQ(items[1].Index, 126);
    EXPECT_EQ(items[2].Run, L"::{645FF040-5081-101B-9F08-00AA002F954E}");
    EXPECT_EQ(items[2].Index, 32);

    // Saving over the same path and reloading must give equal rows, and the saved bytes must still
    // carry the warning comment.
    ASSERT_TRUE(doc.Save(path));
    ui::XmlDocument again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(ItemsOf(again), items);
    auto saved = ui::ReadFileBytes(path);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Do not change this file yourself"), std::string::npos);
}

TEST_F(MenuDocumentTest, CaptionOnlyItemReadsAsDefaultsAndGainsItsFieldsInLookupOrder) {
    // An item with only a Caption reads back as a default TLNItem carrying that caption.
    ui::XmlDocument doc = Parsed(L"<Items><item><Caption>Only</Caption></item></Items>");
    const core::TLNItemList items = ItemsOf(doc);
    ASSERT_EQ(items.size(), 1u);
    core::TLNItem expected;
    expected.Caption = L"Only";
    EXPECT_EQ(items[0], expected);

    const std::wstring path = folder_.Path() + L"1.xml";
    ASSERT_TRUE(doc.Save(path));
    ui::XmlDocument again;
    ASSERT_TRUE(again.Load(path));
    std::vector<std::wstring> names;
    // After the save, the item holds every field in a fixed order, with Caption first as it was.
    // The fields the item lacked are added as empty elements with no child nodes.
    for (auto& field : again.Root().ElementAt(0).ElementChildren()) {
        names.push_back(field.Name());
        if (field.Name() != L"Caption") {
            EXPECT_FALSE(field.HasChildNodes()) << ui::WideToUtf8(field.Name());
        }
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Caption", L"Run", L"ImageFile", L"Index",
                                                L"RunVis", L"Params", L"Type", L"Param1"}));
}

TEST_F(MenuDocumentTest, NonNumericNumberFieldRaisesConversionError) {
    // Each value must be rejected: letters, trailing junk, an inner space, a hex prefix, and an
    // eleven-digit number too large for the field.
    const wchar_t* cases[] = {
        L"<Index>abc</Index>", L"<RunVis>1x</RunVis>", L"<Type>3 4</Type>",
        L"<Type>0x10</Type>",  L"<Index>99999999999</Index>",
    };
    for (const wchar_t* field : cases) {
        // The bad field sits in the second item, after a valid first item, so the test can see
        // what was appended before the throw.
        ui::XmlDocument doc = Parsed(std::wstring(L"<Items><item><Caption>ok</Caption></item><item>") +
                                     field + L"</item></Items>");
        core::TLNItemList list;
        EXPECT_THROW(core::LoadItemList(list, doc.Root()), core::ConversionError)
            << ui::WideToUtf8(field);
        // Loading is not all-or-nothing: the valid first row stays in the list when the second row
        // throws.
        EXPECT_EQ(list.size(), 1u) << "the rows before the bad one were appended";
    }
    // Accepted forms are a leading minus, a leading plus, and surrounding whitespace including CR
    // LF, so " 777\r\n" reads as 777.
    ui::XmlDocument doc = Parsed(L"<Items><item><Index>-7</Index><RunVis>+2</RunVis><Type> 777\r\n</Type></item></Items>");
    const auto items = ItemsOf(doc);
    EXPECT_EQ(items[0].Index, -7);
    EXPECT_EQ(items[0].RunVis, 2);
    EXPECT_EQ(items[0].Type, 777);
}

TEST_F(MenuDocumentTest, CommentsAreNotRowsAndTheListIsAppendedTo) {
    // Comment nodes and whitespace text sit among the items; only the two item elements become
    // rows.
    ui::XmlDocument doc = Parsed(
        L"<Items>\r\n\t<!-- first -->\r\n\t<item><Caption>a</Caption></item>\r\n"
        L"\t<!-- between -->\r\n\t<item><Caption>b</Caption><Param1>1</Param1></item>\r\n</Items>");
    // The list starts with one row, to show that LoadItemList appends after existing entries
    // instead of clearing them.
    core::TLNItemList list(1);
    list[0].Caption = L"kept";
    core::LoadItemList(list, doc.Root());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Caption, L"kept");
    EXPECT_EQ(list[1].Caption, L"a");
    EXPECT_EQ(list[2].Caption, L"b");
    EXPECT_EQ(list[2].Param1, L"1");
}

TEST_F(MenuDocumentTest, CaptionSpacesSurviveLoadAndSave) {
    // Two spaces pad each side of the caption. Load must not trim them and save must not collapse
    // them, as the reload checks.
    const std::wstring path = Write(
        L"1.xml", "<?xml version=\"1.0\"?>\r\n<Items>\r\n\t<item><Caption>  padded  </Caption></item>\r\n</Items>\r\n");
    ui::XmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(ItemsOf(doc)[0].Caption, L"  padded  ");
    ASSERT_TRUE(doc.Save(path));
    ui::XmlDocument again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(ItemsOf(again)[0].Caption, L"  padded  ");
}

// --- per-level state -------------------------------------------------------

TEST(PerLevel, AddressesLevelsOneToThreeOnly) {
    // Indexes run from 1 to 3, and the constructor's three values fill levels 1, 2 and 3 in that
    // order.
    core::PerLevel<int> scrollMode(0, 1, 1);
    scrollMode[3] = 5;
    EXPECT_EQ(scrollMode[1], 0);
    EXPECT_EQ(scrollMode[2], 1);
    EXPECT_EQ(scrollMode[3], 5);
    // Indexes 0 and 4 throw std::out_of_range rather than reading outside the three slots.
    EXPECT_THROW(scrollMode[0], std::out_of_range);
    EXPECT_THROW(scrollMode[4], std::out_of_range);
}

// Zero for every level. The scrolled-parent test shows that a zero entry makes IsFolderMenuItem
// ignore the scroll offset for that level.
const core::PerLevel<std::uint8_t> kNoScroll(0, 0, 0);

TEST(IsFolderMenuItem, NeedsAFolderWithParam1OneAtTheParentSelection) {
    struct Case {
        int type;
        const wchar_t* param1;
        int selected;  // 1-based row of the parent level
        bool expected;
    };
    // A row counts only when Type is 1 and Param1 is exactly "1", and when the one-based selection
    // names an existing row. Selections 0, -1 and 3 (past a two-row list) all give false;
    // selection 2 reads index 1.
    const Case cases[] = {
        {1, L"1", 2, true},  {1, L"0", 2, false}, {1, L"", 2, false}, {0, L"1", 2, false},
        {1, L"1", 0, false}, {1, L"1", -1, false}, {1, L"1", 3, false},
    };
    for (const auto& c : cases) {
        // For level L the parent list is lists[L-1] and its row is selected[L-1], so both level 2
        // and level 3 read their parent the same way.
        for (int level : {2, 3}) {
            core::PerLevel<core::TLNItemList> lists;
            core::PerLevel<int> selected(-1, -1, -1);
            // Only the second row is set, which a one-based selection of 2 reaches.
            lists[level - 1].resize(2);
            lists[level - 1][1].Type = c.type;
            lists[level - 1][1].Param1 = c.param1;
            selected[level - 1] = c.selected;
            EXPECT_EQ(core::IsFolderMenuItem(lists, selected, kNoScroll, 0, level), c.expected)
                << "level " << level << " type " << c.type << " selected " << c.selected;
        }
    }
    core::PerLevel<core::TLNItemList> lists;
    lists[1].resize(1);
    lists[1][0].Type = 1;
    lists[1][0].Param1 = L"1";
    // Level 1 has no parent level, so it is never a folder item, even when every list and
    // selection points at a folder row.
    EXPECT_FALSE(core::IsFolderMenuItem(lists, core::PerLevel<int>(1, 1, 1), kNoScroll, 0, 1));
}

TEST(IsFolderMenuItem, AScrolledParentIsReadFromItsFirstRowShown) {
    // Level 2 lists a folder and is scrolled by 5: its row 3 shows entry 7, a
    // sub-folder listed in turn, while entry 2 is a plain file.
    core::PerLevel<core::TLNItemList> lists;
    // Worked case: selected[2] is 3 and the offset is 5. With level 2 scrolling, the row read is 3
    // - 1 + 5 = index 7, the folder. Without scrolling it is index 2, whose Type of 55 is not a
    // folder.
    lists[2].resize(10);
    lists[2][2].Type = 55;
    lists[2][7].Type = 1;
    lists[2][7].Param1 = L"1";
    const core::PerLevel<int> selected(1, 3, -1);
    // The scroll flags (0, 1, 0) turn scrolling on for level 2 only, the parent of level 3.
    EXPECT_TRUE(core::IsFolderMenuItem(lists, selected, core::PerLevel<std::uint8_t>(0, 1, 0), 5, 3));
    EXPECT_FALSE(core::IsFolderMenuItem(lists, selected, kNoScroll, 5, 3)) << "a level that does not scroll";
    // With offset 8 the row would be 2 + 8 = index 10, past the ten-row list, so the answer is
    // false.
    EXPECT_FALSE(core::IsFolderMenuItem(lists, selected, core::PerLevel<std::uint8_t>(0, 1, 0), 8, 3))
        << "row 3 past the list's end";
}

// --- moving items ----------------------------------------------------------

TEST_F(MenuDocumentTest, MoveItemLandsBeforeTheItemThatWasAtTo) {
    struct Case {
        int from, to;
        bool moved;
        std::vector<std::wstring> order;
    };
    // Captions are 0 to 4. The item lands before the one that was at to, so 0->2 gives 1,0,2. A to
    // of 5, the item count, appends. from equal to to returns true and changes nothing. A from
    // outside 0..4 or a to outside 0..5 returns false and leaves the order alone.
    const Case cases[] = {
        {0, 2, true, {L"1", L"0", L"2", L"3", L"4"}},
        {3, 1, true, {L"0", L"3", L"1", L"2", L"4"}},
        {1, 5, true, {L"0", L"2", L"3", L"4", L"1"}},
        {4, 0, true, {L"4", L"0", L"1", L"2", L"3"}},
        {2, 2, true, {L"0", L"1", L"2", L"3", L"4"}},
        {5, 0, false, {L"0", L"1", L"2", L"3", L"4"}},
        {-1, 0, false, {L"0", L"1", L"2", L"3", L"4"}},
        {0, 6, false, {L"0", L"1", L"2", L"3", L"4"}},
        {0, -1, false, {L"0", L"1", L"2", L"3", L"4"}},
    };
    for (const auto& c : cases) {
        // Comments lie among the items and item 0 holds a sub-menu, so from and to count items,
        // not child nodes.
        ui::XmlDocument doc = Parsed(
            L"<Items><!--top--><item><Caption>0</Caption><subitem><item><Caption>in</Caption></item></subitem></item>"
            L"<item><Caption>1</Caption></item><!--mid--><item><Caption>2</Caption></item>"
            L"<item><Caption>3</Caption></item><item><Caption>4</Caption></item></Items>");
        EXPECT_EQ(core::MoveItemInDocument(doc.Root(), c.from, c.to), c.moved)
            << c.from << "->" << c.to;
        EXPECT_EQ(Captions(doc.Root()), c.order) << c.from << "->" << c.to;
        // Five items plus two comments make seven child nodes; a move must neither drop nor
        // duplicate a node.
        EXPECT_EQ(doc.Root().ChildNodes().size(), 7u) << "comments stay";
        // Wherever item 0 lands, its nested sub-menu must still hold its one item.
        for (auto& item : doc.Root().ElementChildren())
            if (item.Child(L"Caption").Text() == L"0") {
                EXPECT_EQ(item.Child(L"subitem").ElementCount(), 1u) << "the sub-menu moves along";
            }
    }
}

// --- cached images ---------------------------------------------------------

TEST(IsValidCacheId, AcceptsOnlyWhatTheCacheWriterProduces) {
    struct Case {
        const wchar_t* id;
        bool valid;
    };
    // Valid ids have one to five decimal digits with a value up to 99998, and leading zeros are
    // allowed. Rejected: 99999, six digits, empty, signs, spaces, path pieces, a decimal point and
    // the non-ASCII digit U+0661.
    const Case cases[] = {
        {L"0", true},      {L"7", true},       {L"99998", true},  {L"00012", true},
        {L"99999", false}, {L"123456", false}, {L"", false},      {L"-1", false},
        {L"+1", false},    {L" 1", false},     {L"1a", false},    {L"..\\x", false},
        {L"C:\\x", false}, {L"1.5", false},    {L"\u0661", false},
    };
    for (const auto& c : cases) EXPECT_EQ(core::IsValidCacheId(c.id), c.valid) << ui::WideToUtf8(c.id);
    // Joins folder, prefix, id and extension in that order. An id that fails validation yields a
    // result that tests false, so no path is built from it.
    EXPECT_EQ(core::CachedImagePath(L"C:\\c\\", L"42", L"s", L".png"), L"C:\\c\\s42.png");
    EXPECT_FALSE(core::CachedImagePath(L"C:\\c\\", L"..\\42", L"s", L".png"));
}

TEST_F(MenuDocumentTest, DeleteCachedImagesRemovesOnlyValidIdsWithAnIconStrip) {
    const std::wstring cache = folder_.Path() + L"cache\\";
    ASSERT_TRUE(CreateDirectoryW(cache.c_str(), nullptr));
    // The first four files belong to ids 123 and 456. The rest are files for invalid ids, strips
    // without a matching image, images for ids the document marks wrongly, and one file outside
    // the cache folder.
    const wchar_t* files[] = {
        L"cache\\123.png",    L"cache\\s123.png",    L"cache\\456.png",   L"cache\\s456.png",
        L"cache\\99999.png",  L"cache\\s99999.png",  L"cache\\123456.png", L"cache\\s123456.png",
        L"cache\\s7.png",     L"cache\\5.png",       L"cache\\s5.png",    L"cache\\8.png",
        L"x.png",
    };
    for (const wchar_t* f : files) folder_.WriteFile(f, "png");
    // The ID for 456 is nested two sub-menus deep, so the walk must recurse. The lowercase <id>
    // for 8 is not read. The ID holding 5 also contains an element, and id 7 has only its
    // s-prefixed file; none of their files are removed.
    ui::XmlDocument doc = Parsed(
        L"<Items><item><ID>123</ID><subitem>"
        L"<item><ID>..\\x</ID></item><item><ID>99999</ID></item><item><ID>123456</ID></item>"
        L"<item><ID>7</ID></item><item><ID>5<b/></ID></item><item><id>8</id></item>"
        L"<item><subitem><item><ID>456</ID></item></subitem></item>"
        L"</subitem></item></Items>");
    core::DeleteCachedImages(doc.Root(), cache, L".png");

    const wchar_t* gone[] = {L"cache\\123.png", L"cache\\s123.png", L"cache\\456.png", L"cache\\s456.png"};
    // Only the first four entries of files may disappear, so the order of that array matters to
    // the survival loop below.
    for (const wchar_t* f : gone) EXPECT_FALSE(ui::FileExists(folder_.Path() + f)) << ui::WideToUtf8(f);
    for (size_t i = 4; i < std::size(files); ++i)
        EXPECT_TRUE(ui::FileExists(folder_.Path() + files[i])) << ui::WideToUtf8(files[i]);
}

// --- saving the menu -------------------------------------------------------

class MenuStoreTest : public MenuDocumentTest {
protected:
    // Member initializers run after the base fixture's members are built, so folder_ exists when
    // these paths are formed.
    std::wstring menu_ = folder_.Path() + L"1.xml";
    std::wstring bak_ = folder_.Path() + L"1.bak";
};

TEST_F(MenuStoreTest, NothingIsWrittenWhenTheMenuDidNotParse) {
    // A failed parse and no load at all must both block every write.
    for (auto state : {MenuStore::LoadState::ParseFailed, MenuStore::LoadState::NotLoaded}) {
        // The menu is truncated so doc.Load fails, and the backup holds the default text. Both
        // files must be byte-identical afterwards.
        folder_.WriteFile(L"1.xml", "<Items>\r\n\t<item><Caption>half");
        folder_.WriteFile(L"1.bak", core::DefaultMenuText);
        ui::XmlDocument doc;
        EXPECT_FALSE(doc.Load(menu_));
        ui::XmlDocument other = Parsed(L"<Items><item><Caption>fresh</Caption></item></Items>");

        MenuStore store;
        store.SetLoadState(state);
        // Refused whichever document is passed, since the store's state, not the document,
        // decides.
        EXPECT_EQ(store.SaveMenu(other, menu_), MenuStore::SaveResult::Refused);
        EXPECT_EQ(store.SaveMenu(doc, menu_), MenuStore::SaveResult::Refused);
        EXPECT_EQ(store.SaveBackup(other, bak_), MenuStore::SaveResult::Refused);
        EXPECT_EQ(ui::ReadFileBytes(menu_), "<Items>\r\n\t<item><Caption>half");
        EXPECT_EQ(ui::ReadFileBytes(bak_), core::DefaultMenuText);
        // A refusal writes nothing, not even the temporary file a save would write first.
        EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(menu_)));
        // True once after the first refusal, then false even after later refusals, so one store
        // warns at most once.
        EXPECT_TRUE(store.TakeRefusalWarning());
        EXPECT_FALSE(store.TakeRefusalWarning());
        EXPECT_EQ(store.SaveMenu(other, menu_), MenuStore::SaveResult::Refused);
        EXPECT_FALSE(store.TakeRefusalWarning()) << "one warning per session";
    }
}

TEST_F(MenuStoreTest, BuildFailureSavesTheMenuButKeepsTheBackup) {
    // The text parses, but building the item list throws because Index holds letters. The test
    // sets BuildFailed itself, as a caller would.
    folder_.WriteFile(L"1.xml", "<Items><item><Index>abc</Index></item></Items>");
    folder_.WriteFile(L"1.bak", core::DefaultMenuText);
    ui::XmlDocument doc;
    ASSERT_TRUE(doc.Load(menu_));
    MenuStore store;
    core::TLNItemList list;
    try {
        core::LoadItemList(list, doc.Root());
        store.SetLoadState(MenuStore::LoadState::Good);
    } catch (const core::ConversionError&) {
        store.SetLoadState(MenuStore::LoadState::BuildFailed);
    }
    ASSERT_EQ(store.State(), MenuStore::LoadState::BuildFailed);

    // The item has no Caption in the file, yet the saved menu lists "edited", so Child followed by
    // SetText yields a Caption element here.
    doc.Root().ElementAt(0).Child(L"Caption").SetText(L"edited");
    // In the BuildFailed state the menu may still be saved, but the backup is refused so the
    // earlier backup survives. This refusal raises no warning.
    EXPECT_EQ(store.SaveMenu(doc, menu_), MenuStore::SaveResult::Saved);
    EXPECT_EQ(store.SaveBackup(doc, bak_), MenuStore::SaveResult::Refused);
    EXPECT_EQ(ui::ReadFileBytes(bak_), core::DefaultMenuText);
    EXPECT_FALSE(store.TakeRefusalWarning());
    ui::XmlDocument saved;
    ASSERT_TRUE(saved.Load(menu_));
    EXPECT_EQ(Captions(saved.Root()), std::vector<std::wstring>{L"edited"});
}

TEST_F(MenuStoreTest, GoodSaveReplacesBothFilesAndLeavesNoTemporaryFile) {
    folder_.WriteFile(L"1.xml", core::DefaultMenuText);
    folder_.WriteFile(L"1.bak", "old backup");
    ui::XmlDocument doc;
    ASSERT_TRUE(doc.Load(menu_));
    // Moves the third default item to the front, so both saved files must list it first.
    ASSERT_TRUE(core::MoveItemInDocument(doc.Root(), 2, 0));
    MenuStore store;
    store.SetLoadState(MenuStore::LoadState::Good);
    EXPECT_EQ(store.SaveMenu(doc, menu_), MenuStore::SaveResult::Saved);
    EXPECT_EQ(store.SaveBackup(doc, bak_), MenuStore::SaveResult::Saved);
    // Each save goes through a file named by AtomicTempName, and a successful save leaves none
    // behind.
    EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(menu_)));
    EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(bak_)));
    for (const std::wstring& path : {menu_, bak_}) {
        ui::XmlDocument saved;
        ASSERT_TRUE(saved.Load(path)) << ui::WideToUtf8(path);
        EXPECT_EQ(Captions(saved.Root()),
                  (std::vector<std::wstring>{L"Recycle bin", L"My computer", L"My documents"}));
    }
    EXPECT_FALSE(store.TakeRefusalWarning());
}

TEST_F(MenuStoreTest, FailedWriteReportsFailureAndLeavesNoTemporaryFile) {
    ui::XmlDocument doc = Parsed(L"<Items/>");
    MenuStore store;
    store.SetLoadState(MenuStore::LoadState::Good);
    // The parent folder does not exist, so not even the temporary file can be created.
    const std::wstring nowhere = folder_.Path() + L"missing\\1.xml";
    EXPECT_EQ(store.SaveMenu(doc, nowhere), MenuStore::SaveResult::Failed);
    // The target is a folder: the temporary file is written, the move fails.
    const std::wstring folderTarget = folder_.Path() + L"taken";
    ASSERT_TRUE(CreateDirectoryW(folderTarget.c_str(), nullptr));
    EXPECT_EQ(store.SaveMenu(doc, folderTarget), MenuStore::SaveResult::Failed);
    // A failed move must still remove the temporary file it wrote.
    EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(folderTarget)));
    EXPECT_FALSE(store.TakeRefusalWarning());
}

TEST_F(MenuStoreTest, RecoverMenuFileTakesOnlyACompleteTemporaryMenu) {
    using Recovery = MenuStore::Recovery;
    // RecoverMenuFile checks the same temporary name that saves to the menu path use.
    const std::wstring temp = ui::AtomicTempName(menu_);
    struct Case {
        const char* name;
        const char* menu;  // nullptr: missing
        const char* temp;
        bool held;  // the temporary file is open in another program, without sharing
        Recovery result;
    };
    // Only a missing menu plus a complete temporary file with an Items root is Recovered. A
    // truncated file or another root is Unusable, a temporary file held without sharing is
    // Blocked, and a present menu or no temporary file gives None.
    const Case cases[] = {
        {"complete", nullptr, core::DefaultMenuText, false, Recovery::Recovered},
        {"truncated", nullptr, "<?xml version=\"1.0\"?>\r\n<Items>\r\n\t<item><Run>", false, Recovery::Unusable},
        {"other root", nullptr, "<Other/>", false, Recovery::Unusable},
        {"held open", nullptr, core::DefaultMenuText, true, Recovery::Blocked},
        {"menu present", "<Items/>", core::DefaultMenuText, false, Recovery::None},
        {"no temporary file", nullptr, nullptr, false, Recovery::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts clean; the return values are ignored because either file may not exist.
        DeleteFileW(menu_.c_str());
        DeleteFileW(temp.c_str());
        if (c.menu) folder_.WriteFile(L"1.xml", c.menu);
        // WriteFile takes a name inside the folder, so only the file-name part of the temporary
        // path is passed.
        if (c.temp) folder_.WriteFile(ui::ExtractFileName(temp), c.temp);
        {
            // The holder lives only in this block, so the file is released before its bytes are
            // read back below.
            std::optional<testing_support::FileHeldOpen> held;
            if (c.held) held.emplace(temp, 0);
            EXPECT_EQ(MenuStore::RecoverMenuFile(menu_), c.result);
        }
        if (c.result == Recovery::Recovered) {
            // Recovery moves the temporary file's bytes into the menu file and removes the
            // temporary file.
            EXPECT_EQ(ui::ReadFileBytes(menu_), c.temp);
            EXPECT_FALSE(ui::FileExists(temp));
        } else {
            // Outside Recovered, both files must stay exactly as the case created them.
            EXPECT_EQ(ui::FileExists(menu_), c.menu != nullptr);
            if (c.menu) {
                EXPECT_EQ(ui::ReadFileBytes(menu_), c.menu);
            }
            if (c.temp) {
                EXPECT_EQ(ui::ReadFileBytes(temp), c.temp);
            } else {
                EXPECT_FALSE(ui::FileExists(temp));
            }
        }
    }
}

class MenuStoreFailureTest : public MenuStoreTest {
protected:
    // Differs from the default menu, so any write to the backup would change its bytes and be
    // noticed.
    static constexpr char kBackup[] = "<?xml version=\"1.0\"?>\r\n<Items><item><Caption>kept</Caption></item></Items>\r\n";
    // Each test starts from a good load state and a parsed default menu, so a failure comes from
    // the document or the disk, never from a refusal.
    void SetUp() override {
        folder_.WriteFile(L"1.xml", core::DefaultMenuText);
        folder_.WriteFile(L"1.bak", kBackup);
        ASSERT_TRUE(doc_.Load(menu_));
        store_.SetLoadState(MenuStore::LoadState::Good);
    }
    // Neither save goes through; both files stay as they were, and no temporary file.
    void ExpectBothSavesFail() {
        EXPECT_EQ(store_.SaveMenu(doc_, menu_), MenuStore::SaveResult::Failed);
        EXPECT_EQ(store_.SaveBackup(doc_, bak_), MenuStore::SaveResult::Failed);
        EXPECT_EQ(ui::ReadFileBytes(menu_), core::DefaultMenuText);
        EXPECT_EQ(ui::ReadFileBytes(bak_), kBackup);
        EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(menu_)));
        EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(bak_)));
        EXPECT_FALSE(store_.TakeRefusalWarning()) << "a failed write, not a refused one";
    }
    ui::XmlDocument doc_;
    MenuStore store_;
};

// Any edit may put text into the document: what the next start would refuse to
// load is never written.
TEST_F(MenuStoreFailureTest, ADocumentTheLoaderWouldRefuseIsNotWritten) {
    struct Case {
        const char* name;
        std::wstring caption;
    };
    // U+0001 and U+001F are control characters and U+FFFF is a noncharacter. XML 1.0 allows none
    // of them in text, so the saves must fail rather than write.
    const Case cases[] = {
        {"U+0001", std::wstring(L"a") + wchar_t(0x0001) + L"b"},
        {"U+001F", std::wstring(L"a") + wchar_t(0x001F)},
        {"U+FFFF", std::wstring(L"a") + wchar_t(0xFFFF) + L"b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same caption, so the bad characters do not pile up across
        // cases.
        doc_.Root().ElementAt(0).Child(L"Caption").SetText(c.caption);
        ExpectBothSavesFail();
    }
    ui::XmlDocument latin;
    // The same bad character in a document declared ISO-8859-1 must also fail, so the check does
    // not depend on the encoding.
    ASSERT_TRUE(latin.LoadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Items><item/></Items>"));
    latin.Root().ElementAt(0).Child(L"Caption").SetText(std::wstring(L"a") + wchar_t(0x0001));
    EXPECT_EQ(store_.SaveMenu(latin, menu_), MenuStore::SaveResult::Failed) << "another encoding";
    // A document whose root is not Items is never written as the menu.
    ui::XmlDocument other = Parsed(L"<Menu><item><Caption>x</Caption></item></Menu>");
    EXPECT_EQ(store_.SaveMenu(other, menu_), MenuStore::SaveResult::Failed) << "another root";
    EXPECT_EQ(ui::ReadFileBytes(menu_), core::DefaultMenuText);
}

// The in-process twin of a program folder on a full disk: the writes stop part-way.
TEST_F(MenuStoreFailureTest, AFullDiskFailsBothSavesAndLeavesTheFilesWhole) {
    doc_.Root().ElementAt(0).Child(L"Caption").SetText(L"edited");
    // value() throws if Serialize fails. The limits tried are no space, 100 bytes and one byte
    // short of the full text, so each write stops before its end.
    const size_t size = doc_.Serialize().value().size();
    for (unsigned long long space : {0ull, 100ull, static_cast<unsigned long long>(size - 1)}) {
        SCOPED_TRACE(space);
        // Limits the space file writes see. Resetting it to nullopt after each case lets the final
        // save succeed.
        ui::SetDiskSpaceForTests(space);
        ExpectBothSavesFail();
        ui::SetDiskSpaceForTests(std::nullopt);
    }
    EXPECT_EQ(store_.SaveMenu(doc_, menu_), MenuStore::SaveResult::Saved) << "room again";
}

// --- shortcuts -------------------------------------------------------------

core::ShortcutInfo Sentinel(const std::wstring& linkFile) {
    // Every field gets a non-default value so ExpectSame can tell whether ReadShortcut touched the
    // record.
    core::ShortcutInfo info;
    info.LinkFile = linkFile;
    info.Target = L"target";
    info.Arguments = L"args";
    info.WorkingDir = L"dir";
    info.Description = L"desc";
    info.IconFile = L"icon";
    info.IconIndex = 9;
    info.HotKey = 0x1234;
    info.ShowCmd = 42;
    info.FindData.nFileSizeLow = 77;
    wcscpy(info.FindData.cFileName, L"kept");
    return info;
}

// FindData is compared as raw bytes, so a change to any of its members shows.
void ExpectSame(const core::ShortcutInfo& a, const core::ShortcutInfo& b) {
    EXPECT_EQ(a.LinkFile, b.LinkFile);
    EXPECT_EQ(a.Target, b.Target);
    EXPECT_EQ(a.Arguments, b.Arguments);
    EXPECT_EQ(a.WorkingDir, b.WorkingDir);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.IconFile, b.IconFile);
    EXPECT_EQ(a.IconIndex, b.IconIndex);
    EXPECT_EQ(a.HotKey, b.HotKey);
    EXPECT_EQ(a.ShowCmd, b.ShowCmd);
    EXPECT_EQ(0, memcmp(&a.FindData, &b.FindData, sizeof a.FindData));
}

TEST_F(MenuDocumentTest, ReadShortcutLeavesTheRecordAloneForNonShortcuts) {
    const std::wstring text = Write(L"notes.lnk", "plain text, not a shell link");
    // A text file named .lnk, a missing file and an empty path must each return false and leave
    // the record exactly as built.
    for (const std::wstring& path : {text, folder_.Path() + L"missing.lnk", std::wstring()}) {
        core::ShortcutInfo info = Sentinel(path);
        EXPECT_FALSE(core::ReadShortcut(info)) << ui::WideToUtf8(path);
        ExpectSame(info, Sentinel(path));
    }
}

TEST_F(MenuDocumentTest, ReadShortcutReturnsWhatTheShortcutHolds) {
    using Microsoft::WRL::ComPtr;
    // A real file is the target, so FindData can report its name, tool.exe.
    const std::wstring target = Write(L"tool.exe", "MZ");
    const std::wstring linkFile = folder_.Path() + L"tool.lnk";
    {
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        // When the shell link class cannot be created or does not expose IPersistFile, the test is
        // skipped instead of failing.
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&link))) ||
            FAILED(link.As(&file)))
            GTEST_SKIP() << "no shell link object here";
        ASSERT_HRESULT_SUCCEEDED(link->SetPath(target.c_str()));
        ASSERT_HRESULT_SUCCEEDED(link->SetArguments(L"-a \"b c\""));
        ASSERT_HRESULT_SUCCEEDED(link->SetDescription(L"A tool"));
        ASSERT_HRESULT_SUCCEEDED(link->SetWorkingDirectory(folder_.Path().c_str()));
        ASSERT_HRESULT_SUCCEEDED(link->SetIconLocation(L"C:\\icons.dll", 3));
        // The block ends right after the save, releasing both interfaces before ReadShortcut opens
        // the file.
        if (FAILED(file->Save(linkFile.c_str(), TRUE))) GTEST_SKIP() << "cannot save a shell link here";
    }
    // Starting from the sentinel means every checked field must have been overwritten by the read.
    core::ShortcutInfo info = Sentinel(linkFile);
    ASSERT_TRUE(core::ReadShortcut(info));
    EXPECT_EQ(info.LinkFile, linkFile);
    // Compared ordinally and ignoring case, so a stored path that differs only in letter case
    // still matches.
    EXPECT_EQ(CompareStringOrdinal(info.Target.c_str(), -1, target.c_str(), -1, TRUE), CSTR_EQUAL)
        << ui::WideToUtf8(info.Target);
    EXPECT_EQ(info.Arguments, L"-a \"b c\"");
    EXPECT_EQ(info.Description, L"A tool");
    EXPECT_EQ(info.IconFile, L"C:\\icons.dll");
    EXPECT_EQ(info.IconIndex, 3);
    // Left at their defaults (Wine keeps no other show command), so the sentinel
    // values must have been replaced.
    EXPECT_EQ(info.ShowCmd, SW_SHOWNORMAL);
    // 0 replaces the sentinel's 0x1234, so the hot key was read rather than left alone.
    EXPECT_EQ(info.HotKey, 0);
    EXPECT_EQ(std::wstring(info.FindData.cFileName), L"tool.exe");
}

}  // namespace
