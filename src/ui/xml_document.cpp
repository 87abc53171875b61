/*
 * Wraps the MSXML 6 DOM through COM: XmlDocument creates the document object, loads it from a
 * path, a string or raw bytes, and serializes it to bytes that Save writes atomically, while
 * XmlNode walks and edits the nodes beneath it. Every DOM call goes through Check, which turns any
 * answer other than S_OK into an XmlError, so callers get either a result or an exception. Bstr
 * and Variant free the COM strings and variants each call fills. The two character tests check
 * wide text and saved bytes against the characters XML 1.0 can hold.
 */
#include "ui/xml_document.h"

#include "ui/files.h"

#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace ui {

using Microsoft::WRL::ComPtr;

namespace {

// mingw's msxml2.h predates MSXML 6 and declares no usable GUIDs for it; these are
// the registered values, kept here so nothing else needs them.
constexpr CLSID kClsidDomDocument60 = {
    0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kIidXmlDomDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Owns a BSTR for the length of one call.
class Bstr {
public:
    Bstr() = default;
    // Copies the view's code units, embedded NULs included, since the length is passed rather than
    // searched for; a null result throws rather than reaching MSXML as a null BSTR.
    explicit Bstr(std::wstring_view text)
        : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!b_) throw XmlError("out of memory for a BSTR");
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(b_); }
    BSTR Get() const noexcept { return b_; }
    // Frees any string already held before giving out the address, so one Bstr can be reused as an
    // out parameter without leaking the earlier value.
    BSTR* Out() noexcept { SysFreeString(b_); b_ = nullptr; return &b_; }
    // Uses the stored length, not a NUL search, so a string with embedded NULs is kept whole; a
    // null BSTR, which COM uses for an empty string, reads as empty.
    std::wstring Str() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }
private:
    BSTR b_ = nullptr;
};

// Clears a VARIANT however it was filled.
class Variant {
public:
    Variant() noexcept { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&v_); }
    VARIANT* Get() noexcept { return &v_; }
    // Clears whatever an earlier call put in, be it a string, an array or an interface, before the
    // next call fills it.
    VARIANT* Out() noexcept { VariantClear(&v_); return &v_; }
private:
    VARIANT v_;
};

// The message is cut to fit the buffer when `what` is long; the HRESULT is printed as eight hex
// digits.
[[noreturn]] void Fail(const char* what, HRESULT hr) {
    char text[128];
    std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", what,
                  static_cast<unsigned long>(hr));
    throw XmlError(text);
}

// Node lookups and several getters answer S_FALSE with a NULL result: only
// exactly S_OK is success.
void Check(HRESULT hr, const char* what) {
    if (hr != S_OK) Fail(what, hr);
}

// The returned VARIANT only borrows the path's BSTR: it must never go to VariantClear, and `path`
// must outlive every use of it, as it does in Load.
VARIANT PathVariant(const Bstr& path) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = path.Get();  // borrowed: the caller's Bstr frees it
    return v;
}

// NODE_INVALID is never returned, because Check throws on any answer other than S_OK.
DOMNodeType TypeOf(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    Check(node->get_nodeType(&type), "IXMLDOMNode::get_nodeType");
    return type;
}

// Collects the children `keep` accepts, in document order, asking the list for its length once and
// then for each item by index. The result is a copy, so callers such as SetText can remove the
// listed nodes afterwards without upsetting the walk.
template <class Keep> std::vector<XmlNode> Children(IXMLDOMNode* node, Keep keep) {
    ComPtr<IXMLDOMNodeList> list;
    Check(node->get_childNodes(&list), "IXMLDOMNode::get_childNodes");
    long length = 0;
    Check(list->get_length(&length), "IXMLDOMNodeList::get_length");
    std::vector<XmlNode> result;
    for (long i = 0; i < length; ++i) {
        ComPtr<IXMLDOMNode> child;
        Check(list->get_item(i, &child), "IXMLDOMNodeList::get_item");
        if (keep(child.Get())) result.emplace_back(std::move(child));
    }
    return result;
}

}  // namespace

// Works on UTF-16 code units: a high surrogate must be followed by a low one, and the pair is
// stepped over together. For example L"\xD83D\xDE00" passes, while a lone L"\xD83D" at the end, or
// L"\xDE00" on its own, fails.
bool IsXmlStorable(std::wstring_view text) noexcept {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a low half with no high half before it
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

namespace {

// The XML 1.0 Char range for a whole code point: the three white-space controls, everything from
// 0x20 up to the surrogates, everything from just above them up to 0xFFFD, and the planes above
// the first up to 0x10FFFF.
bool IsXmlChar(unsigned long c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    return (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE)) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Lower-cases only A to Z and leaves every other byte untouched, UTF-8 lead and continuation bytes
// included.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The encoding the declaration names, lower-cased; empty when it names none.
std::string DeclaredEncoding(std::string_view bytes) {
    // A declaration counts only at the very first byte; the caller strips a UTF-8 byte order mark
    // before calling.
    if (bytes.substr(0, 5) != "<?xml") return {};
    // Without a closing "?>" the search runs over all the bytes.
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return {};
    // Takes whichever quote comes first after the name and ends the value at the next quote of the
    // same kind.
    const size_t open = declaration.find_first_of("\"'", name);
    if (open == std::string_view::npos) return {};
    const size_t close = declaration.find(declaration[open], open + 1);
    // An unclosed quote gives an empty value, which the caller reads as no encoding named.
    std::string encoding(declaration.substr(open + 1, close == std::string_view::npos ? 0 : close - open - 1));
    for (char& c : encoding) c = LowerAscii(c);
    return encoding;
}

// "&#...;" at `at`: the character it names, and where it ends; nothing when malformed.
std::optional<unsigned long> CharacterReference(std::string_view bytes, size_t at, size_t& end) {
    // Skips the "&#" the caller has already seen; only a lower-case 'x' switches to hexadecimal.
    size_t i = at + 2;
    const bool hex = i < bytes.size() && bytes[i] == 'x';
    if (hex) ++i;
    unsigned long value = 0;
    const size_t digits = i;
    for (; i < bytes.size() && bytes[i] != ';'; ++i) {
        const char c = LowerAscii(bytes[i]);
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        // Any byte other than a digit of the chosen base, or a run of too many digits, makes the
        // reference malformed.
        if (digit < 0 || i - digits > 8) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    // No digits, as in "&#;" or "&#x;", or no ';' before the end of the bytes, is malformed. For
    // "&#x41;" the value is 0x41 and `end` points just past the ';'.
    if (i == digits || i == bytes.size()) return std::nullopt;
    end = i + 1;
    return value;
}

// One UTF-8 sequence at `at`: its character and length; nothing when malformed
// (overlong forms included, so that no character hides in one).
std::optional<unsigned long> Utf8Character(std::string_view bytes, size_t at, size_t& length) {
    // `at` must lie inside `bytes`; the caller only passes an index it has already checked.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    unsigned long value = 0;
    unsigned long least = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // The lead byte sets the length and the smallest value that length may encode: 110xxxxx gives
    // two bytes and at least 0x80, 1110xxxx three and 0x800, 11110xxx four and 0x10000. A
    // continuation byte as a lead, or a lead of 0xF8 and above, is malformed.
    if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; least = 0x10000; }
    else return std::nullopt;
    // A sequence cut short by the end of the bytes is malformed, rather than read past the end.
    if (at + length > bytes.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0 against a least value of 0x80 and fails.
    // Surrogates and values above 0x10FFFF pass here and are left to IsXmlChar.
    if (value < least) return std::nullopt;
    return value;
}

}  // namespace

// Scans every byte, markup included, without parsing. Printable ASCII passes as it stands, "&#" is
// read as a character reference whose value is tested, and every other byte starts a UTF-8
// sequence. Controls below 0x20 reach Utf8Character as one-byte sequences and are rejected there
// by IsXmlChar.
std::optional<bool> HoldsOnlyXmlCharacters(std::string_view bytes) {
    // UTF-16, with its mark or without (a NUL in the first two bytes).
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                              bytes[0] == '\0' || bytes[1] == '\0'))
        return std::nullopt;
    // The mark is dropped so that the declaration check sees "<?xml" at the start.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::string encoding = DeclaredEncoding(bytes);
    // No declared encoding counts as UTF-8. Any other name returns nothing, including "utf8"
    // without the hyphen.
    if (!encoding.empty() && encoding != "utf-8") return std::nullopt;
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x80) {
            if (byte == '&' && i + 1 < bytes.size() && bytes[i + 1] == '#') {
                size_t end = 0;
                const std::optional<unsigned long> named = CharacterReference(bytes, i, end);
                // "&#1;" names a control XML cannot hold, so the bytes fail even though each byte
                // is printable. A malformed reference fails as well.
                if (!named || !IsXmlChar(*named)) return false;
                i = end;
            } else {
                ++i;
            }
            continue;
        }
        size_t length = 0;
        const std::optional<unsigned long> c = Utf8Character(bytes, i, length);
        // Invalid UTF-8 and characters outside the XML range both make the answer false.
        if (!c || !IsXmlChar(*c)) return false;
        i += length;
    }
    return true;
}

// --- XmlNode ---------------------------------------------------------------

XmlNode::XmlNode(ComPtr<IXMLDOMNode> node) : node_(std::move(node)) {
    // Every XmlNode holds a node, so no member checks node_ for null.
    if (!node_) throw XmlError("XmlNode made from a NULL node");
}

std::wstring XmlNode::Name() const {
    Bstr name;
    Check(node_->get_nodeName(name.Out()), "IXMLDOMNode::get_nodeName");
    return name.Str();
}

bool XmlNode::IsElement() const { return TypeOf(node_.Get()) == NODE_ELEMENT; }

std::vector<XmlNode> XmlNode::ElementChildren() const {
    return Children(node_.Get(), [](IXMLDOMNode* n) { return TypeOf(n) == NODE_ELEMENT; });
}

size_t XmlNode::ElementCount() const { return ElementChildren().size(); }

// Each call builds the whole element list again, so calling ElementAt for every position walks the
// children once per position.
XmlNode XmlNode::ElementAt(size_t index) const {
    auto elements = ElementChildren();
    if (index >= elements.size()) throw XmlError("element position out of range");
    return elements[index];
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    return Children(node_.Get(), [](IXMLDOMNode*) { return true; });
}

bool XmlNode::HasChildNodes() const {
    VARIANT_BOOL has = VARIANT_FALSE;
    // S_FALSE here is the honest answer "no children", not a failure.
    HRESULT hr = node_->hasChildNodes(&has);
    if (FAILED(hr)) Fail("IXMLDOMNode::hasChildNodes", hr);
    return has == VARIANT_TRUE;
}

// Compares names exactly, case included, and returns the first match in document order; a text or
// comment node is never found.
std::optional<XmlNode> XmlNode::FindChild(std::wstring_view name) const {
    for (auto& child : ElementChildren())
        if (child.Name() == name) return child;
    return std::nullopt;
}

// Not const, because a missing name appends a new empty element and so changes the document.
XmlNode XmlNode::Child(std::wstring_view name) {
    if (auto found = FindChild(name)) return *found;
    return AppendElement(name);
}

// Reads only the node's direct children: for <a>x<b>y</b>z</a> it gives "xz". A text node whose
// value is not a BSTR adds nothing.
std::wstring XmlNode::Text() const {
    std::wstring text;
    for (auto& child : ChildNodes()) {
        DOMNodeType type = TypeOf(child.Get());
        if (type != NODE_TEXT && type != NODE_CDATA_SECTION) continue;
        Variant value;
        Check(child.Get()->get_nodeValue(value.Out()), "IXMLDOMNode::get_nodeValue");
        if (V_VT(value.Get()) == VT_BSTR && V_BSTR(value.Get()))
            text.append(V_BSTR(value.Get()), SysStringLen(V_BSTR(value.Get())));
    }
    return text;
}

// Empty text and an element holding only child elements both count as having no value.
bool XmlNode::HasValue() const { return !Text().empty(); }

void XmlNode::SetText(std::wstring_view text) {
    // ChildNodes returns a copied list, so removing each listed child does not upset the loop;
    // comments and child elements are removed too.
    for (auto& child : ChildNodes()) RemoveChild(child);
    // Returns after the removal, so empty text leaves no text node behind and HasChildNodes then
    // answers false.
    if (text.empty()) return;
    ComPtr<IXMLDOMText> textNode;
    Bstr value(text);
    // The text node is made by the document that owns this element, so it can be appended here.
    Check(OwnerDocument()->createTextNode(value.Get(), &textNode),
          "IXMLDOMDocument::createTextNode");
    ComPtr<IXMLDOMNode> added;
    Check(node_->appendChild(textNode.Get(), &added), "IXMLDOMNode::appendChild");
}

XmlNode XmlNode::CloneDeep() const {
    ComPtr<IXMLDOMNode> copy;
    // The copy has no parent until InsertElementAt or an append places it.
    Check(node_->cloneNode(VARIANT_TRUE, &copy), "IXMLDOMNode::cloneNode");
    return XmlNode(std::move(copy));
}

// Positions count elements only. With children [comment, A, B], position 0 inserts before A and
// after the comment, position 1 inserts before B, and position 2 appends.
void XmlNode::InsertElementAt(const XmlNode& child, size_t position) {
    auto elements = ElementChildren();
    if (position > elements.size()) throw XmlError("insert position out of range");
    ComPtr<IXMLDOMNode> added;
    if (position == elements.size()) {
        Check(node_->appendChild(child.Get(), &added), "IXMLDOMNode::appendChild");
        return;
    }
    VARIANT before;
    VariantInit(&before);
    V_VT(&before) = VT_DISPATCH;
    // Never VariantClear-ed: the VARIANT holds no reference of its own, and `elements` keeps the
    // node alive through the call.
    V_DISPATCH(&before) = elements[position].Get();  // borrowed for the call
    Check(node_->insertBefore(child.Get(), before, &added), "IXMLDOMNode::insertBefore");
}

void XmlNode::RemoveChild(const XmlNode& child) {
    ComPtr<IXMLDOMNode> removed;
    Check(node_->removeChild(child.Get(), &removed), "IXMLDOMNode::removeChild");
}

XmlNode XmlNode::AppendElement(std::wstring_view name) {
    Bstr tag(name);
    ComPtr<IXMLDOMElement> element;
    Check(OwnerDocument()->createElement(tag.Get(), &element), "IXMLDOMDocument::createElement");
    ComPtr<IXMLDOMNode> added;
    Check(node_->appendChild(element.Get(), &added), "IXMLDOMNode::appendChild");
    // Returns the node appendChild reports as added, which is the one now in the tree.
    return XmlNode(std::move(added));
}

ComPtr<IXMLDOMDocument> XmlNode::OwnerDocument() const {
    ComPtr<IXMLDOMDocument> doc;
    Check(node_->get_ownerDocument(&doc), "IXMLDOMNode::get_ownerDocument");
    return doc;
}

// --- XmlDocument -----------------------------------------------------------

XmlDocument::XmlDocument() {
    // Asks for IXMLDOMDocument2 from the start, so that setProperty is available to
    // LimitForUntrustedInput.
    HRESULT hr = CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER,
                                  kIidXmlDomDocument2,
                                  reinterpret_cast<void**>(doc_.GetAddressOf()));
    // A success code that comes with a null pointer is treated as a failure too.
    if (FAILED(hr) || !doc_) Fail("creating the MSXML 6 document", hr);
    // Windows loads in the background by default, and an empty document would be
    // taken for the menu.
    Check(doc_->put_async(VARIANT_FALSE), "IXMLDOMDocument::put_async");
    // Keeps indentation out of the children, so that they are the elements.
    Check(doc_->put_preserveWhiteSpace(VARIANT_FALSE), "IXMLDOMDocument::put_preserveWhiteSpace");
}

bool XmlDocument::Finish(HRESULT hr, VARIANT_BOOL success, std::wstring* error) {
    // A parse error comes back as S_FALSE with VARIANT_FALSE, not as a failure code.
    loaded_ = hr == S_OK && success == VARIANT_TRUE;
    // `error` is written only on failure; after a success it stays as the caller passed it.
    if (!loaded_ && error) {
        ComPtr<IXMLDOMParseError> parseError;
        Bstr reason;
        if (doc_->get_parseError(&parseError) == S_OK && parseError &&
            parseError->get_reason(reason.Out()) == S_OK)
            *error = reason.Str();
        // When no reason can be had from the parser, a fixed message still reports the failure.
        if (error->empty()) *error = L"the document could not be loaded";
    }
    return loaded_;
}

bool XmlDocument::Load(const std::wstring& path, std::wstring* error) {
    // Async is switched off again before every file load, so load returns only once parsing has
    // ended and Finish sees the outcome.
    Check(doc_->put_async(VARIANT_FALSE), "IXMLDOMDocument::put_async");
    Bstr source(path);
    VARIANT_BOOL success = VARIANT_FALSE;
    // PathVariant borrows source's BSTR, which lives until this function returns.
    HRESULT hr = doc_->load(PathVariant(source), &success);
    return Finish(hr, success, error);
}

bool XmlDocument::LoadXml(std::wstring_view text, std::wstring* error) {
    Bstr source(text);
    VARIANT_BOOL success = VARIANT_FALSE;
    HRESULT hr = doc_->loadXML(source.Get(), &success);
    return Finish(hr, success, error);
}

bool XmlDocument::LoadBytes(std::string_view bytes, std::wstring* error) {
    Check(doc_->put_async(VARIANT_FALSE), "IXMLDOMDocument::put_async");
    // A length too large for a SAFEARRAY count fails the way a load would: loaded_ is cleared and
    // nothing is thrown.
    if (bytes.size() > ULONG_MAX) return Finish(E_INVALIDARG, VARIANT_FALSE, error);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array) throw XmlError("out of memory for a SAFEARRAY");
    Variant source;
    source.Get()->vt = VT_ARRAY | VT_UI1;
    // The array joins the Variant before anything else can throw, so a failing SafeArrayAccessData
    // still frees it on the way out.
    source.Get()->parray = array;  // the Variant frees it
    // Empty input skips the copy and hands the parser an empty array.
    if (!bytes.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) Fail("SafeArrayAccessData", E_FAIL);
        std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    VARIANT_BOOL success = VARIANT_FALSE;
    HRESULT hr = doc_->load(*source.Get(), &success);
    return Finish(hr, success, error);
}

// Affects only later loads; a document that is already loaded is not parsed again.
void XmlDocument::LimitForUntrustedInput() {
    // Wine rejects MaxElementDepth and ignores ProhibitDTD, yet resolves no external
    // entity and fails entity bombs and deep nesting itself; Windows honours all three.
    Variant on;
    on.Get()->vt = VT_BOOL;
    on.Get()->boolVal = VARIANT_TRUE;
    // Each Bstr temporary lives until the end of its full statement, which covers the call.
    doc_->setProperty(Bstr(L"ProhibitDTD").Get(), *on.Get());
    Variant depth;
    depth.Get()->vt = VT_I4;
    depth.Get()->lVal = 64;
    doc_->setProperty(Bstr(L"MaxElementDepth").Get(), *depth.Get());
    doc_->put_resolveExternals(VARIANT_FALSE);
}

bool XmlDocument::HasRoot() const {
    ComPtr<IXMLDOMElement> root;
    // Compares with S_OK instead of using Check, because a document with no root answers S_FALSE
    // and this must not throw.
    return doc_->get_documentElement(&root) == S_OK && root;
}

XmlNode XmlDocument::Root() const {
    ComPtr<IXMLDOMElement> root;
    Check(doc_->get_documentElement(&root), "IXMLDOMDocument::get_documentElement");
    // The element pointer converts up to IXMLDOMNode and adds a reference of its own.
    return XmlNode(ComPtr<IXMLDOMNode>(root));
}

std::optional<std::string> XmlDocument::Serialize() const {
    // save() into a stream writes exactly what it writes into a file: the `xml`
    // property would give UTF-16 text whose declaration no longer fits it. Writing
    // the bytes ourselves is what lets a full disk be noticed: save() to a path
    // reports success with an empty file.
    ComPtr<IStream> stream;
    // TRUE hands the HGLOBAL to the stream, which frees it when `stream` is released at the end of
    // this function.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return std::nullopt;
    VARIANT target;
    VariantInit(&target);
    V_VT(&target) = VT_UNKNOWN;
    V_UNKNOWN(&target) = stream.Get();  // borrowed for the call
    if (doc_->save(target) != S_OK) return std::nullopt;
    // STATFLAG_NONAME keeps Stat from allocating a name that would then need freeing.
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.Get(), &memory)))
        return std::nullopt;
    // An empty stream returns empty bytes without locking any memory.
    if (stat.cbSize.QuadPart == 0) return std::string();
    // The reported size must fit inside the block, or the copy below would read past its end.
    if (stat.cbSize.QuadPart > GlobalSize(memory)) return std::nullopt;
    const void* data = GlobalLock(memory);
    if (!data) return std::nullopt;
    // The bytes are copied out before the unlock, because the memory goes away with the stream.
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return bytes;
}

bool XmlDocument::Save(const std::wstring& path) const {
    const std::optional<std::string> bytes = Serialize();
    // Nothing is written when serialization fails, so the existing file stays as it was.
    return bytes && WriteFileAtomic(path, *bytes);
}

}  // namespace ui
