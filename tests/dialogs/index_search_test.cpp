/*
 * Tests the index search. SearchIndex::Parse and Load turn index bytes into lines; the bytes may
 * be ANSI, UTF-8 with a BOM or UTF-16 LE with a BOM. FindInIndex matches a mask against each
 * line's file name and returns line numbers. MatchesMask and SortFoldersFirst are also tested on
 * their own. Most cases go through Found, which builds a UTF-8 index in memory, searches it and
 * turns the numbers back into text. FindInIndex and Load both take a callback that they call again
 * and again; once it returns true, the call gives an empty optional. Load is also run on real
 * files in a temporary folder.
 */
#include "dialogs/index_search.h"
#include "dialogs/search_worker.h"
#include "support/held_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialogs::SearchIndex;

// Collects every line of the index in order, so a whole parse can be compared as one vector.
std::vector<std::wstring> Lines(const SearchIndex& index) {
    std::vector<std::wstring> lines;
    for (size_t i = 0; i < index.size(); ++i) lines.emplace_back(index.Line(i));
    return lines;
}

// The lines of an index of `lines` that a text finds.
std::vector<std::wstring> Found(const std::vector<std::wstring>& lines, const std::wstring& text) {
    // Each line ends in CR LF, the way an index file on disk is written, and the last line is
    // terminated too.
    std::wstring file;
    for (const auto& line : lines) file += line + L"\r\n";
    // The UTF-8 BOM makes Parse read the following bytes as UTF-8 rather than as code page 1252.
    std::string bytes = "\xEF\xBB\xBF";
    for (wchar_t c : file) {  // UTF-8 by hand: the lines are BMP text
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte form, for example é (0xE9): 0xC0 | (0xE9 >> 6) gives 0xC3 and 0x80 | (0xE9
            // & 0x3F) gives 0xA9.
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three-byte form for the rest of the 16-bit range, taking 4, 6 and 6 bits from the
            // top down.
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    const SearchIndex index = SearchIndex::Parse(bytes);
    // The cancel check never asks to stop, so an empty optional here would come from the search
    // itself; the result is then an empty list.
    const auto found = dialogs::FindInIndex(index, text, [] { return false; });
    std::vector<std::wstring> result;
    if (found)
        for (std::uint32_t line : *found) result.emplace_back(index.Line(line));
    return result;
}

// Each case is a one-line index. The mask must match the file name with its folder and last
// extension removed, in any case. In the mask, ? is one character, * is any run of characters,
// [..] is a set or range and [!..] is a negated set.
TEST(IndexSearchTest, NamesMatchWithoutFolderOrLastExtensionInAnyCaseWithTheMaskCharacters) {
    const std::wstring report = L"C:\\Work\\Report.final.doc";
    struct Case {
        std::wstring line, text;
        bool matches;
    };
    const std::vector<Case> cases = {
        {report, L"report", true},
        {report, L"final", true},
        {report, L"doc", false},          // the last extension is cut
        {report, L"REPORT.FIN", true},
        {L"C:\\abc\\file.txt", L"abc", false},  // only the name is searched
        {L"C:\\d\\\u00E9cole.txt", L"\u00C9COL", true},
        {L"C:\\d\\\u00E9cole.txt", L"?COL", true},  // one character, whatever its bytes
        {L"C:\\d\\\u00E9cole.txt", L"[\u00C9]c", true},
        {L"C:\\d\\\u00E9cole.txt", L"e?ol", false},
        {L"C:\\d\\abcd.txt", L"ab?d", true},
        {L"C:\\d\\abd.txt", L"ab?d", false},
        {L"C:\\d\\axxxd.txt", L"a*d", true},
        {L"C:\\d\\xbz.txt", L"x[a-c]z", true},
        {L"C:\\d\\xdz.txt", L"x[a-c]z", false},
        {L"C:\\d\\xBz.txt", L"x[a-c]z", true},
        {L"C:\\d\\abc.txt", L"a[!x]c", true},
        {L"C:\\d\\axc.txt", L"a[!x]c", false},
        {L"C:\\d\\ab[c.txt", L"ab[c", true},  // an unclosed "[" is a plain character
        {L"C:\\d\\abc.txt", L"ab[c", false},
        {L"C:\\d\\.hidden", L"hid", false},  // the whole name is an extension
        {L"C:\\d\\.hidden.txt", L"hid", true},
        {L"C:\\d\\x.y", L"***", true},
    };
    // SCOPED_TRACE puts the line and the mask into any failure message, so a failing case can be
    // told apart from the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + L" / " + c.text);
        EXPECT_EQ(Found({c.line}, c.text).size(), c.matches ? 1u : 0u);
    }
}

// "abcabc" matches twice but is listed once, and results come in file order. "y.abc" is not found
// because "abc" is only its last extension. "zab" followed by "cz" shows that a match may not run
// from one line's name into the next.
TEST(IndexSearchTest, MatchesComeInFileOrderOncePerLineAndNeverAcrossTwoNames) {
    const std::vector<std::wstring> lines = {L"C:\\zab.txt", L"C:\\cz.txt", L"C:\\abcabc.txt", L"C:\\x\\ABC",
                                             L"C:\\y.abc"};
    EXPECT_EQ(Found(lines, L"abc"), (std::vector<std::wstring>{L"C:\\abcabc.txt", L"C:\\x\\ABC"}));
    // The * may not cross a line end either, so "a*c" finds exactly the same two lines.
    EXPECT_EQ(Found(lines, L"a*c"), (std::vector<std::wstring>{L"C:\\abcabc.txt", L"C:\\x\\ABC"}));
}

// Matches close together and far apart, in a long index: each row names its own line.
TEST(IndexSearchTest, NearAndFarMatchesGiveTheirOwnLines) {
    // A 200000-line index. Every third line below 3000 gets "near", giving dense matches. Every
    // 7919th line and the last line get "far", giving sparse matches far apart.
    std::string bytes;
    std::vector<std::uint32_t> closeLines, farLines;
    for (std::uint32_t i = 0; i < 200000; ++i) {
        std::string name = std::to_string(i);
        if (i % 3 == 0 && i < 3000) {
            name += "near";
            closeLines.push_back(i);
        }
        if (i % 7919 == 0 || i == 199999) {
            name += "far";
            farLines.push_back(i);
        }
        // For example i = 10 gives "C:\dir3\n10.txt", since 10 % 7 is 3.
        bytes.append("C:\\dir").append(std::to_string(i % 7)).append("\\n").append(name).append(".txt\r\n");
    }
    const SearchIndex index = SearchIndex::Parse(bytes);
    const std::pair<const wchar_t*, std::vector<std::uint32_t>> cases[] = {
        {L"near", closeLines}, {L"far", farLines}, {L"f?r", farLines}};
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text);
        // Passing {} as the cancel check is expected to run the search to the end.
        const auto found = dialogs::FindInIndex(index, text, {});
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, lines);
    }
    // 199999 % 7 is 2, so the last line sits in dir2; this checks that the number of a far row
    // reads back as its own text.
    EXPECT_EQ(index.Line(farLines.back()), L"C:\\dir2\\n199999far.txt");
}

// MatchesMask alone on edge masks. * matches the empty name but ? does not. "[]bc" does not match
// "abc". A "-" at the end of a set is literal. A "[" or "[!" with no closing bracket stands for
// itself.
TEST(IndexSearchTest, MaskMatcherTable) {
    struct Case {
        const wchar_t* name;
        const wchar_t* mask;
        bool matches;
    };
    for (const Case& c : std::vector<Case>{{L"", L"*", true},
                                           {L"", L"?", false},
                                           {L"abc", L"a*b*c*", true},
                                           {L"aaab", L"*a*ab", true},
                                           {L"abc", L"[]bc", false},
                                           {L"-bc", L"[a-]bc", true},
                                           {L"[", L"[", true},
                                           {L"[!", L"[!", true},
                                           {L"b", L"[!a-c]", false},
                                           {L"d", L"[!a-c]", true}}) {
        SCOPED_TRACE(std::wstring(c.name) + L" / " + c.mask);
        EXPECT_EQ(dialogs::MatchesMask(c.name, c.mask), c.matches);
    }
}

// Parse by example. CR, LF and CR LF each end a line, and empty lines are dropped. A line
// containing a tab, a control character or a NUL is dropped whole. kMaxLine characters are kept,
// one more drops the line. Without a BOM, bytes are read as code page 1252. Characters beyond the
// basic plane become surrogate pairs, and an unpaired UTF-16 surrogate comes back unchanged.
TEST(IndexSearchTest, ReaderRules) {
    const std::string longLine(SearchIndex::kMaxLine, 'x');
    struct Case {
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", {L"a", L"b"}},
        {"a\rb\nc", {L"a", L"b", L"c"}},  // lone CR, lone LF, a last line without its end
        {"a\r\n\r\n\n\rb", {L"a", L"b"}},
        {"a\tb\r\nc\x01\r\nd", {L"d"}},
        {std::string("a\0b\r\nc", 6), {L"c"}},
        {longLine + "\r\n" + longLine + "y\r\nz", {std::wstring(SearchIndex::kMaxLine, L'x'), L"z"}},
        {"C:\\\xE9", {L"C:\\\u00E9"}},  // ANSI, code page 1252
        {"\xEF\xBB\xBF" "C:\\\xC3\xA9\r\n", {L"C:\\\u00E9"}},
        {std::string("\xFF\xFE" "a\0\r\0\n\0\x01\x26", 10), {L"a", L"\u2601"}},
        {"\xEF\xBB\xBF" "C:\\\xF0\x9F\x98\x80", {L"C:\\\xD83D\xDE00"}},  // beyond the basic plane
        {std::string("\xFF\xFE" "a\0\x00\xD8", 6), {L"a\xD800"}},  // half a pair comes back as it was
        {"", {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Traces by case number, since the byte strings are not printable.
        SCOPED_TRACE(i);
        EXPECT_EQ(Lines(SearchIndex::Parse(cases[i].bytes)), cases[i].lines);
    }
}

// The same line in each encoding the index may have: found by its folded name and
// shown as written.
TEST(IndexSearchTest, EveryEncodingMatchesWithoutRegardToCaseAndGivesTheLineBack) {
    // é and ß are letters whose encoded forms differ in each of the three encodings.
    const std::wstring line = L"C:\\Docs\\\u00E9cole Stra\u00DFe.txt";
    // The UTF-16 case is built from wchar_t, whose bytes are taken as they lie in memory, BOM
    // first.
    std::wstring utf16 = L"\xFEFF" + line + L"\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"ANSI", "C:\\Docs\\\xE9" "cole Stra\xDF" "e.txt\r\n"},
        {"UTF-8", "\xEF\xBB\xBF" "C:\\Docs\\\xC3\xA9" "cole Stra\xC3\x9F" "e.txt\r\n"},
        {"UTF-16", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * sizeof(wchar_t))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchIndex index = SearchIndex::Parse(c.bytes);
        ASSERT_EQ(Lines(index), std::vector<std::wstring>{line});
        // Each text must find the single line once: one in another case, one lower case with a
        // space, one with ?, and one with * before ß.
        for (const wchar_t* text : {L"\u00C9COLE", L"\u00E9cole stra", L"?cole", L"cole*\u00DF"}) {
            SCOPED_TRACE(text);
            const auto found = dialogs::FindInIndex(index, text, {});
            ASSERT_TRUE(found);
            EXPECT_EQ(found->size(), 1u);
        }
        const auto docs = dialogs::FindInIndex(index, L"docs", {});
        ASSERT_TRUE(docs);
        // "docs" appears only in the folder part of the line.
        EXPECT_TRUE(docs->empty()) << "only the name is searched";
    }
}

// More than one read block: lines cut between blocks (a CR LF as well), an overlong
// line spread over a cut, and the lines after it.
TEST(IndexSearchTest, ALoadReadInBlocksGivesTheLinesOfTheWholeFile) {
    // Lines are added until the bytes are just under one block. Then one line of q's is sized so
    // that it ends at kBlock - 2, putting its CR at kBlock - 1 and its LF at kBlock.
    constexpr size_t kBlock = 1u << 20;  // the load's read block
    std::string bytes;
    std::vector<std::wstring> expected;
    const auto add = [&](const std::string& line) {
        bytes += line + "\r\n";
        // Widening byte by byte is right only because every added line is ASCII.
        expected.push_back(std::wstring(line.begin(), line.end()));
    };
    for (int i = 0; bytes.size() + 200 < kBlock; ++i) add("C:\\dir\\file" + std::to_string(i) + ".txt");
    add(std::string(kBlock - 1 - bytes.size(), 'q'));  // its CR ends the first block, its LF starts the next
    ASSERT_EQ(bytes[kBlock - 1], '\r');
    // The second block is filled to within 20000 bytes of its end.
    for (int i = 0; bytes.size() + 20000 < 2 * kBlock; ++i) add("C:\\more\\x" + std::to_string(i));
    // Over the second cut and longer than a line of kMaxLine characters in any
    // encoding: dropped while it is read, and the lines after it kept.
    bytes += std::string(3 * SearchIndex::kMaxLine + 1, 'z') + "\n";
    // Confirms the z line reaches past the second block's end.
    ASSERT_GT(bytes.size(), 2 * kBlock);
    // The z line is not in expected, while the lines after it are.
    for (int i = 0; i < 1000; ++i) add("C:\\last\\y" + std::to_string(i));
    bytes += "C:\\end";
    expected.push_back(L"C:\\end");

    testing_support::TempFolder folder;
    folder.WriteFile(L"Index.dat", bytes);
    // Load reads the file in blocks. The Parse of the whole buffer below must give the same lines,
    // so any cut handled differently would show.
    const auto loaded = SearchIndex::Load(folder.PathOf(L"Index.dat"));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Lines(*loaded) == expected);
    EXPECT_TRUE(Lines(SearchIndex::Parse(bytes)) == expected);
}

// A missing file is an empty index; an unreadable one, or a load stopped between two
// blocks, gives nothing.
TEST(IndexSearchTest, LoadsOfMissingUnreadableAndStoppedFiles) {
    testing_support::TempFolder folder;
    const std::wstring path = folder.PathOf(L"Index.dat");
    // A file that does not exist loads as an empty index, not as a failure.
    const auto missing = SearchIndex::Load(path);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());

    std::string bytes;
    // About 3 MiB, so the load needs several blocks.
    for (int i = 0; bytes.size() < (3u << 20); ++i) bytes += "C:\\abc" + std::to_string(i) + "\r\n";
    folder.WriteFile(L"Index.dat", bytes);
    int asked = 0;
    // The callback answers false on its first call and true from its second.
    EXPECT_FALSE(SearchIndex::Load(path, [&] { return ++asked > 1; }));
    EXPECT_EQ(asked, 2) << "asked again once the first block was read";
    {
        // With the file held open by FileHeldOpen, Load is expected to fail rather than give an
        // empty index.
        const testing_support::FileHeldOpen held(path, 0);
        ASSERT_TRUE(held.IsOpen());
        EXPECT_FALSE(SearchIndex::Load(path));
    }
    asked = 0;
    // This callback allows 100 checks before it asks to stop, and the load is expected to finish
    // within them.
    const auto whole = SearchIndex::Load(path, [&] { return ++asked > 100; });
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), Lines(SearchIndex::Parse(bytes)).size());
    EXPECT_EQ(whole->Line(0), L"C:\\abc0");
}

TEST(IndexSearchTest, ACancelledScanGivesNothing) {
    std::string bytes;
    // Every line contains "abc", so a finished scan must report all 20000 lines.
    for (int i = 0; i < 20000; ++i) bytes += "C:\\abc" + std::to_string(i) + "\r\n";
    const SearchIndex index = SearchIndex::Parse(bytes);
    for (const wchar_t* text : {L"abc", L"a?c"}) {
        SCOPED_TRACE(text);
        int asked = 0;
        // Stops on the second check. The check must run during the scan, not only before it, and
        // both the plain text and the mask path must honour it.
        EXPECT_FALSE(dialogs::FindInIndex(index, text, [&] { return ++asked > 1; }));
        EXPECT_GE(asked, 2) << "asked again during the scan";
        const auto all = dialogs::FindInIndex(index, text, [] { return false; });
        ASSERT_TRUE(all);
        EXPECT_EQ(all->size(), 20000u);
    }
}

TEST(IndexSearchTest, FoldersComeFirstOtherwiseInFileOrder) {
    // The second member marks the rows that count as folders here. Folders move ahead while each
    // group keeps its file order: 1, 3, then 0, 2.
    std::vector<dialogs::SearchRow> rows = {{0, false}, {1, true}, {2, false}, {3, true}};
    dialogs::SortFoldersFirst(rows);
    std::vector<std::uint32_t> order;
    for (const auto& row : rows) order.push_back(row.line);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 0, 2}));
}

}  // namespace
