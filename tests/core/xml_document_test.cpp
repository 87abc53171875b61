/*
 * Checks the XML wrapper, which is built on a COM XML DOM. Each fixture test holds a COM session
 * and a scratch folder. Documents come from strings through Parsed, or from files and raw bytes;
 * the tests then walk them with element-only accessors, edit them, clone them and save them back.
 * Two free-function tests cover the character rules separately: IsXmlStorable judges UTF-16 text,
 * and HoldsOnlyXmlCharacters judges encoded bytes. The last test compares the wrapper's in-memory
 * serialization with a direct DOM save to a file, byte for byte.
 */
#include "support/temp_folder.h"
#include "ui/files.h"
#include "ui/sessions.h"
#include "ui/strings.h"
#include "ui/xml_document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

class XmlDocumentTest : public ::testing::Test {
protected:
    // Declared before folder_, so it is constructed first and destroyed last; every document a
    // test makes is created and freed while COM is up.
    ui::ComSession com_;
    testing_support::TempFolder folder_;
};

// Collects names of element children only, in document order, so comments, instructions and text
// never show up in the expected lists.
std::vector<std::wstring> ElementNames(const ui::XmlNode& node) {
    std::vector<std::wstring> names;
    for (auto& child : node.ElementChildren()) names.push_back(child.Name());
    return names;
}

// EXPECT rather than ASSERT, so a parse failure is reported with the offending text and the test
// goes on with an unloaded document instead of stopping.
ui::XmlDocument Parsed(std::wstring_view text) {
    ui::XmlDocument doc;
    EXPECT_TRUE(doc.LoadXml(text)) << std::wstring(text);
    return doc;
}

TEST_F(XmlDocumentTest, LoadFailsOnMissingEmptyMalformedAndTruncatedFiles) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not xml", "just some words"},
        {"truncated", "<?xml version=\"1.0\"?>\r\n<Items>\r\n\t<item><Run>a</Run>"},
        {"two roots", "<Items/><Items/>"},
        {"bad entity", "<Items>&nope;</Items>"},
    };
    for (const auto& c : cases) {
        // Every case reuses one path, so the old file is deleted first; otherwise the "missing"
        // case would find the previous case's bytes. A failed delete of an absent file is
        // harmless.
        const std::wstring path = folder_.Path() + L"case.xml";
        DeleteFileW(path.c_str());
        if (c.bytes) {
            ASSERT_TRUE(ui::WriteFileAtomic(path, c.bytes));
        }
        ui::XmlDocument doc;
        ASSERT_TRUE(doc.LoadXml(L"<Items><item/></Items>"));  // a failed load must not keep this
        std::wstring error;
        // Each check below confirms that the failed load also cleared the document loaded just
        // above, and that it filled the error text.
        EXPECT_FALSE(doc.Load(path, &error)) << c.name;
        EXPECT_FALSE(doc.Loaded()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(doc.HasRoot()) << c.name;
        EXPECT_THROW(doc.Root(), ui::XmlError) << c.name;
    }
}

TEST_F(XmlDocumentTest, ElementWalksSkipCommentsInstructionsAndIndentation) {
    // CRLF-and-tab indentation between the nodes is there to show it is not counted as children.
    auto doc = Parsed(L"<r>\r\n\t<!--a-->\r\n\t<a/>\r\n\t<?pi x?>\r\n\t<b>t</b>\r\n\t<!--z-->\r\n</r>");
    ui::XmlNode root = doc.Root();
    EXPECT_EQ(ElementNames(root), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(root.ElementCount(), 2u);
    EXPECT_EQ(root.ElementAt(1).Name(), L"b");
    // Index 2 is past the two elements: indexes count elements only, and an out-of-range one
    // throws rather than returning an empty node.
    EXPECT_THROW(root.ElementAt(2), ui::XmlError);
    // Indentation is dropped on load, so these are the two comments, the
    // instruction and the two elements.
    EXPECT_EQ(root.ChildNodes().size(), 5u);
    // <a/> has no child nodes at all, while <b> holds one text node.
    EXPECT_FALSE(root.ElementAt(0).HasChildNodes());
    EXPECT_TRUE(root.ElementAt(1).HasChildNodes());
}

TEST_F(XmlDocumentTest, ChildFindsByExactNameOrCreatesItLast) {
    auto doc = Parsed(L"<item><!--c--><Caption>x</Caption><Run>first</Run><Run>second</Run></item>");
    ui::XmlNode item = doc.Root();
    EXPECT_FALSE(item.FindChild(L"caption"));  // names are case-sensitive
    // Two Run elements exist; Child returns the first one in order.
    EXPECT_EQ(item.Child(L"Run").Text(), L"first");
    EXPECT_EQ(item.Child(L"Caption").Text(), L"x");
    EXPECT_EQ(item.ElementCount(), 3u);

    // No Type element exists, so Child creates one and appends it after the last element, as the
    // name list below shows.
    ui::XmlNode type = item.Child(L"Type");
    EXPECT_EQ(type.Text(), L"");
    EXPECT_FALSE(type.HasChildNodes());
    item.Child(L"Type").SetText(L"3");  // the same element, not a second one
    EXPECT_EQ(ElementNames(item),
              (std::vector<std::wstring>{L"Caption", L"Run", L"Run", L"Type"}));
    EXPECT_EQ(item.FindChild(L"Type")->Text(), L"3");
}

TEST_F(XmlDocumentTest, TextKeepsSpacesAndJoinsTextAndCdata) {
    struct Case {
        const wchar_t* xml;
        const wchar_t* text;
    };
    // Cases: spaces kept as written, CDATA joined with the text around it, entities and character
    // references decoded, text inside child elements left out ("beforeafter"), and "" for an empty
    // or comment-only element.
    const Case cases[] = {
        {L"<c>  two  words </c>", L"  two  words "},
        {L"<c>a<![CDATA[<b> & ]]>c</c>", L"a<b> & c"},
        {L"<c>&amp;&lt;&#233;</c>", L"&<\u00e9"},
        {L"<c>before<x>inner</x>after</c>", L"beforeafter"},
        {L"<c/>", L""},
        {L"<c><!--only a comment--></c>", L""},
    };
    for (const auto& c : cases) {
        auto doc = Parsed(c.xml);
        EXPECT_EQ(doc.Root().Text(), c.text) << c.xml;
        // For each of these cases, HasValue is true exactly when the expected text is non-empty.
        EXPECT_EQ(doc.Root().HasValue(), *c.text != L'\0') << c.xml;
    }
}

TEST_F(XmlDocumentTest, SetTextReplacesChildrenAndEmptyLeavesElementEmpty) {
    auto doc = Parsed(L"<c>old<x/><!--n--></c>");
    ui::XmlNode c = doc.Root();
    // Every old child is replaced, text, element and comment alike, by one text node; the markup
    // characters are stored as text, not parsed.
    c.SetText(L" <new> & ");
    EXPECT_EQ(c.Text(), L" <new> & ");
    EXPECT_EQ(c.ChildNodes().size(), 1u);
    // An empty string leaves no child node at all, not even an empty text node.
    c.SetText(L"");
    EXPECT_FALSE(c.HasChildNodes());
    EXPECT_FALSE(c.HasValue());
}

TEST_F(XmlDocumentTest, InsertElementAtCountsElementsOnly) {
    struct Case {
        size_t position;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        {0, {L"x", L"a", L"b", L"c"}},
        {1, {L"a", L"x", L"b", L"c"}},
        {2, {L"a", L"b", L"x", L"c"}},
        {3, {L"a", L"b", L"c", L"x"}},
    };
    for (const auto& c : cases) {
        // Three comments sit between the elements. x is appended and then removed, so it is a
        // detached element of the same document before the insert.
        auto doc = Parsed(L"<r><!--1--><a/><!--2--><b/><c/><!--3--></r>");
        ui::XmlNode root = doc.Root();
        ui::XmlNode x = root.AppendElement(L"x");
        root.RemoveChild(x);
        // The position counts elements only: position 1 places x after a, and after the first two
        // comments, e.g. order a, x, b, c.
        root.InsertElementAt(x, c.position);
        EXPECT_EQ(ElementNames(root), c.order) << c.position;
        // Three comments plus four elements: no comment moved or vanished.
        EXPECT_EQ(root.ChildNodes().size(), 7u) << "comments stay";
    }
    auto doc = Parsed(L"<r><a/></r>");
    ui::XmlNode root = doc.Root();
    // A detached copy. Position 2 lies past the one element (positions 0 and 1 are valid), so the
    // insert throws and adds nothing.
    ui::XmlNode extra = root.ElementAt(0).CloneDeep();
    EXPECT_THROW(root.InsertElementAt(extra, 2), ui::XmlError);
    EXPECT_EQ(root.ElementCount(), 1u);
}

TEST_F(XmlDocumentTest, CloneDeepIsIndependentOfTheOriginal) {
    auto doc = Parsed(L"<r><item><Caption>a</Caption><subitem><item><Run>deep</Run></item></subitem></item></r>");
    ui::XmlNode root = doc.Root();
    ui::XmlNode copy = root.ElementAt(0).CloneDeep();
    EXPECT_EQ(copy.Child(L"subitem").ElementAt(0).Child(L"Run").Text(), L"deep");
    // Editing the copy must not reach the original, which still reads "a".
    copy.Child(L"Caption").SetText(L"b");
    EXPECT_EQ(root.ElementAt(0).Child(L"Caption").Text(), L"a");
    // The copy goes in after the original, then the original is removed, so the copy becomes
    // element 0.
    root.InsertElementAt(copy, 1);
    root.RemoveChild(root.ElementAt(0));
    EXPECT_EQ(root.ElementAt(0).Child(L"Caption").Text(), L"b");
    // Caption is a grandchild of root, not a child, so RemoveChild throws.
    EXPECT_THROW(root.RemoveChild(root.ElementAt(0).Child(L"Caption")), ui::XmlError);
}

TEST_F(XmlDocumentTest, SavedDocumentLoadsBackWithSpacesAndNonAsciiText) {
    // Kept away from entity references: Wine's parser drops a run of spaces
    // that stands alone next to one ("a &amp; " loads as "a &").
    const std::wstring text = L"  Caf\u00e9 <&> \u0436\u4e2d ";
    // A declaration and a comment come before the root, so Root must still pick out Items.
    ui::XmlDocument doc = Parsed(L"<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<Items><item/></Items>");
    doc.Root().ElementAt(0).AppendElement(L"Caption").SetText(text);
    const std::wstring path = folder_.Path() + L"saved.xml";
    ASSERT_TRUE(doc.Save(path));

    ui::XmlDocument again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.Root().Name(), L"Items");
    EXPECT_EQ(again.Root().ElementAt(0).Child(L"Caption").Text(), text);

    // The folder does not exist, so Save reports failure instead of throwing.
    EXPECT_FALSE(doc.Save(folder_.Path() + L"no such folder\\saved.xml"));
}

TEST_F(XmlDocumentTest, NewDocumentHasNoRoot) {
    ui::XmlDocument doc;
    EXPECT_FALSE(doc.Loaded());
    EXPECT_FALSE(doc.HasRoot());
    EXPECT_THROW(doc.Root(), ui::XmlError);
}

TEST_F(XmlDocumentTest, LoadBytesReadsTheEncodingFromTheBytesAsAFileWould) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        std::wstring text;
    };
    // The UTF-16 strings are built with explicit lengths (18 bytes) because their embedded NULs
    // would end a plain literal at the first zero byte.
    const Case cases[] = {
        {"UTF-8 by default", "<r>Z\xC3\xBCrich</r>", true, L"Z\u00FCrich"},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Z\xFCrich</r>", true, L"Z\u00FCrich"},
        {"UTF-16 with its mark", std::string("\xFF\xFE<\0r\0>\0" "7\0<\0/\0r\0>\0", 18), true, L"7"},
        {"empty", "", false, L""},
        {"malformed", "<r><x></r>", false, L""},
    };
    for (const Case& c : cases) {
        ui::XmlDocument doc;
        EXPECT_EQ(doc.LoadBytes(c.bytes), c.loads) << c.name;
        // The text is read only when a root exists, so a wrongly failed load is reported once, by
        // the check above.
        if (c.loads && doc.HasRoot()) {
            EXPECT_EQ(doc.Root().Text(), c.text) << c.name;
        }
    }
}

// Per these cases: tab, LF, CR, every other BMP character and every well-formed surrogate pair
// pass. NUL, other C0 controls, U+FFFE, U+FFFF and any surrogate without its partner fail.
TEST(IsXmlStorable, RefusesWhatXmlCannotHoldAndNothingElse) {
    struct Case {
        const char* name;
        std::wstring text;
        bool storable;
    };
    // Built unit by unit: a hex escape in a literal would swallow the letter after it.
    auto text = [](std::initializer_list<unsigned> units) {
        // Each unsigned value becomes one UTF-16 unit, so lone surrogates and NUL can be placed
        // exactly.
        std::wstring t;
        for (unsigned u : units) t += static_cast<wchar_t>(u);
        return t;
    };
    const Case cases[] = {
        {"plain", L"report 2024.txt", true},
        {"empty", L"", true},
        {"tab, line feed, carriage return", L"a\tb\nc\rd", true},
        {"a character past the BMP", text({'a', 0xD83D, 0xDE00, 'b'}), true},
        {"private use and the replacement character", text({0xE000, 0xFFFD}), true},
        {"U+0001", text({'a', 0x0001, 'b'}), false},
        {"U+000B", text({'a', 0x000B, 'b'}), false},
        {"U+001F", text({0x001F}), false},
        {"U+FFFE", text({'a', 0xFFFE}), false},
        {"U+FFFF", text({'a', 0xFFFF, 'b'}), false},
        {"a high surrogate at the end", text({'a', 0xD83D}), false},
        {"a high surrogate before a letter", text({0xD83D, 'b'}), false},
        {"two high surrogates", text({0xD83D, 0xD83D, 0xDE00}), false},
        {"a low surrogate alone", text({'a', 0xDE00, 'b'}), false},
        {"NUL", text({'a', 0, 'b'}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::IsXmlStorable(c.text), c.storable) << c.name;
}

// The result is tri-state. True or false is given only for UTF-8 input, with each raw character
// and each numeric reference checked. It is nullopt when the bytes declare another encoding or
// look like UTF-16, with or without a byte-order mark.
TEST(HoldsOnlyXmlCharacters, ChecksEveryCharacterOfUtf8BytesRawOrReferenced) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<bool> result;
    };
    // A UTF-8 byte-order mark followed by a UTF-8 declaration is still checked. Malformed UTF-8
    // (overlong, cut off, a stray continuation byte or an encoded surrogate) counts as false, and
    // so does an empty reference "&#x;".
    const Case cases[] = {
        {"plain", "<?xml version=\"1.0\"?>\r\n<r a=\"&#xD;&#x9;\">Z\xC3\xBCrich &#65; \xF0\x9F\x98\x80</r>", true},
        {"declared UTF-8 after a mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", true},
        {"a raw control character", "<r>a\x01b</r>", false},
        {"a hex reference to one", "<r>a&#x1;b</r>", false},
        {"a decimal reference to one", "<r>a&#31;b</r>", false},
        {"a reference to NUL", "<r>&#0;</r>", false},
        {"a malformed reference", "<r>&#x;</r>", false},
        {"U+FFFF", "<r>\xEF\xBF\xBF</r>", false},
        {"U+FFFE referenced", "<r>&#xFFFE;</r>", false},
        {"an encoded surrogate", "<r>\xED\xA0\x80</r>", false},
        {"an overlong form", "<r>\xC0\x81</r>", false},
        {"a sequence cut off", "<r>\xE4\xB8", false},
        {"a stray continuation byte", "<r>\x80</r>", false},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\x01</r>", std::nullopt},
        {"UTF-16", std::string("\xFF\xFE<\0r\0/\0>\0", 10), std::nullopt},
        {"UTF-16 without its mark", std::string("<\0r\0/\0>\0", 8), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::HoldsOnlyXmlCharacters(c.bytes), c.result) << c.name;
}

// The document is written from memory: those bytes must be exactly what MSXML's
// save() puts into a file, declaration and encoding included, so that the file
// loads as it always did.
TEST_F(XmlDocumentTest, SerializedBytesAreWhatASaveToAFileWrites) {
    // Inputs cover a prolog with a comment, declared Latin-1, UTF-16 with a mark, and a bare root
    // with no declaration.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?>\r\n<!-- note --><r a=\"1\">Z\xC3\xBCrich \xE4\xB8\xAD <x/></r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Z\xFCrich</r>",
        std::string("\xFF\xFE<\0r\0>\0" "7\0<\0/\0r\0>\0", 18),
        "<r/>",
    };
    for (const std::string& input : cases) {
        SCOPED_TRACE(input);
        ui::XmlDocument doc;
        ASSERT_TRUE(doc.LoadBytes(input));
        // The underlying DOM document is reached through the root's owner, so its own save() can
        // serve as the reference output.
        Microsoft::WRL::ComPtr<IXMLDOMDocument> raw;
        ASSERT_EQ(doc.Root().Get()->get_ownerDocument(&raw), S_OK);
        const std::wstring path = folder_.PathOf(L"saved.xml");
        // save() takes the target as a VARIANT holding a BSTR path; VariantClear frees that BSTR
        // whether or not the save worked.
        VARIANT target;
        VariantInit(&target);
        V_VT(&target) = VT_BSTR;
        V_BSTR(&target) = SysAllocString(path.c_str());
        const HRESULT saved = raw->save(target);
        VariantClear(&target);
        ASSERT_EQ(saved, S_OK);
        // The in-memory bytes must equal the saved file exactly, including declaration, encoding
        // and line breaks.
        EXPECT_EQ(doc.Serialize(), ui::ReadFileBytes(path));
    }
}

}  // namespace
