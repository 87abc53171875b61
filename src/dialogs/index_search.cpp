#include "dialogs/index_search.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace dialogs {
namespace {

// The cancel test of the scans comes every this many lines, or names' bytes.
constexpr size_t kBlockLines = 4096;
constexpr size_t kBlockBytes = 32 * 1024;
// A match this many bytes of names past the last one finds its line from the
// checkpoints rather than by counting.
constexpr size_t kFarMatch = 4096;
// The load reads the file in blocks of this size and asks for a stop before each.
constexpr DWORD kReadBlock = 1u << 20;
// A line longer than this many bytes has more than kMaxLine characters in any of the
// file's encodings (UTF-8 takes at most three bytes for one UTF-16 unit).
constexpr size_t kMaxLineBytes = 3 * SearchIndex::kMaxLine;

// The system's upper case of every UTF-16 unit, taken once: names fold a unit at a
// time while they are read, without a call per line, and typed text folds the same way.
const wchar_t* UpperTable() {
    static const std::unique_ptr<wchar_t[]> table = [] {
        auto t = std::make_unique<wchar_t[]>(0x10000);
        for (size_t c = 0; c < 0x10000; ++c) t[c] = static_cast<wchar_t>(c);
        CharUpperBuffW(t.get(), 0x10000);
        // A surrogate is half of a character, never a letter of its own.
        for (size_t c = 0xD800; c < 0xE000; ++c) t[c] = static_cast<wchar_t>(c);
        return t;
    }();
    return table.get();
}

// UTF-8 of one code point; the halves of a broken surrogate pair are kept as three
// bytes each, so that a line always comes back as the file held it.
void AppendCodePoint(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf8(std::string& out, std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            AppendCodePoint(out, 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
            continue;
        }
        AppendCodePoint(out, c);
    }
}

// Reads one code point of UTF-8 that AppendUtf8 wrote; `i` moves past it.
std::uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])); };
    const std::uint32_t lead = byte(i);
    if (lead < 0x80 || i + 1 >= text.size()) return ++i, lead;
    if (lead < 0xE0) {
        i += 2;
        return ((lead & 0x1F) << 6) | (byte(i - 1) & 0x3F);
    }
    if (lead < 0xF0 || i + 3 >= text.size()) {
        if (i + 2 >= text.size()) return ++i, lead;
        i += 3;
        return ((lead & 0x0F) << 12) | ((byte(i - 2) & 0x3F) << 6) | (byte(i - 1) & 0x3F);
    }
    i += 4;
    return ((lead & 0x07) << 18) | ((byte(i - 3) & 0x3F) << 12) | ((byte(i - 2) & 0x3F) << 6) | (byte(i - 1) & 0x3F);
}

void DecodeUtf8(std::string_view text, std::wstring& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {  // most paths are ASCII
            out.push_back(b);
            ++i;
            continue;
        }
        const std::uint32_t c = NextCodePoint(text, i);
        if (c < 0x10000) {
            out.push_back(static_cast<wchar_t>(c));
        } else {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
}

// The folded UTF-8 of a name in UTF-8; only units of the basic plane have a case.
void AppendFolded(std::string& out, std::string_view name) {
    const wchar_t* upper = UpperTable();
    for (size_t i = 0; i < name.size();) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (b < 0x80 && upper[b] < 0x80) {
            out.push_back(static_cast<char>(upper[b]));
            ++i;
            continue;
        }
        const std::uint32_t c = NextCodePoint(name, i);
        AppendCodePoint(out, c < 0x10000 ? upper[c] : c);
    }
}

template <class Char> std::basic_string_view<Char> NameOf(std::basic_string_view<Char> path) {
    constexpr Char separators[] = {Char('\\'), Char('/'), Char(':'), Char(0)};
    const size_t separator = path.find_last_of(separators);
    std::basic_string_view<Char> name = separator == path.npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind(Char('.'));
    if (dot != name.npos) name = name.substr(0, dot);
    return name;
}

struct MaskToken {
    enum class Kind { Char, Any, Star, Set } kind = Kind::Char;
    wchar_t c = 0;
    bool negate = false;
    std::wstring ranges;  // pairs of first and last character
};

std::vector<MaskToken> ParseMask(std::wstring_view mask) {
    std::vector<MaskToken> tokens;
    for (size_t i = 0; i < mask.size(); ++i) {
        const wchar_t c = mask[i];
        MaskToken token;
        if (c == L'*') {
            if (!tokens.empty() && tokens.back().kind == MaskToken::Kind::Star) continue;
            token.kind = MaskToken::Kind::Star;
        } else if (c == L'?') {
            token.kind = MaskToken::Kind::Any;
        } else if (c == L'[') {
            size_t first = i + 1;
            const bool negate = first < mask.size() && mask[first] == L'!';
            if (negate) ++first;
            const size_t close = mask.find(L']', first);
            if (close == std::wstring_view::npos) {
                token.c = c;  // no set without its end: a plain "["
            } else {
                token.kind = MaskToken::Kind::Set;
                token.negate = negate;
                for (size_t p = first; p < close; ++p) {
                    const bool range = p + 2 < close && mask[p + 1] == L'-';
                    token.ranges.push_back(mask[p]);
                    token.ranges.push_back(range ? mask[p + 2] : mask[p]);
                    if (range) p += 2;
                }
                i = close;
            }
        } else {
            token.c = c;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool MatchesOne(const MaskToken& token, wchar_t c) {
    switch (token.kind) {
    case MaskToken::Kind::Char: return token.c == c;
    case MaskToken::Kind::Any: return true;
    case MaskToken::Kind::Set: {
        bool in = false;
        for (size_t p = 0; p + 1 < token.ranges.size() && !in; p += 2)
            in = c >= token.ranges[p] && c <= token.ranges[p + 1];
        return in != token.negate;
    }
    case MaskToken::Kind::Star: break;
    }
    return false;
}

// Greedy with a step back to the last "*": linear in practice, never recursive. The
// name is wide text, or ASCII bytes, whose values are the same characters.
template <class Char> bool MatchesTokens(std::basic_string_view<Char> name, const std::vector<MaskToken>& tokens) {
    size_t n = 0, t = 0, starToken = std::wstring_view::npos, starName = 0;
    while (n < name.size()) {
        if (t < tokens.size() && tokens[t].kind == MaskToken::Kind::Star) {
            starToken = t++;
            starName = n;
        } else if (t < tokens.size() && MatchesOne(tokens[t], static_cast<wchar_t>(name[n]))) {
            ++t;
            ++n;
        } else if (starToken != std::wstring_view::npos) {
            t = starToken + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == MaskToken::Kind::Star) ++t;
    return t == tokens.size();
}

}  // namespace

// Turns the file's lines, in whatever pieces they arrive, into the index's buffers.
class IndexBuilder {
public:
    explicit IndexBuilder(SearchIndex& index) : index_(index) {}

    // True once the 32-bit offsets are used up: nothing more fits.
    bool Full() const { return full_; }

    // A line of ANSI (codePage CP_ACP) or UTF-8 bytes, without its end.
    void AddBytes(std::string_view line, UINT codePage) {
        bool ascii = true;
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            // Below 0x20 a byte is that control character in UTF-8 and in every ANSI
            // code page (a second byte of a double-byte character is 0x40 or more).
            if (b < 0x20) return;
            if (b >= 0x80) ascii = false;
        }
        if (ascii) {
            if (!line.empty() && line.size() <= SearchIndex::kMaxLine) AddUtf8(line);
            return;
        }
        if (line.size() > static_cast<size_t>(INT_MAX)) return;
        const int size = static_cast<int>(line.size());
        wide_.resize(line.size());  // never more units than bytes
        const int length = MultiByteToWideChar(codePage, 0, line.data(), size, wide_.data(), size);
        if (length <= 0) return;
        wide_.resize(static_cast<size_t>(length));
        AddWide(wide_);
    }

    void AddWide(std::wstring_view line) {
        if (line.empty() || line.size() > SearchIndex::kMaxLine) return;
        if (std::any_of(line.begin(), line.end(), [](wchar_t c) { return c < 0x20; })) return;
        utf8_.clear();
        AppendUtf8(utf8_, line);
        AddUtf8(utf8_);
    }

    // Hands back what growth left unused; the load's buffers were sized by a guess.
    void Finish() {
        const auto fit = [](auto& buffer) {
            if (buffer.capacity() - buffer.size() > buffer.size() / 32) buffer.shrink_to_fit();
        };
        fit(index_.text_);
        fit(index_.lineStarts_);
        fit(index_.folded_);
        fit(index_.checkpoints_);
    }

private:
    void AddUtf8(std::string_view line) {
        std::string& text = index_.text_;
        std::string& folded = index_.folded_;
        const size_t foldedBefore = folded.size();
        AppendFolded(folded, NameOf(line));
        folded.push_back(SearchIndex::kSeparator);
        if (text.size() + line.size() + 1 > UINT32_MAX || folded.size() > UINT32_MAX) {
            folded.resize(foldedBefore);
            full_ = true;
            return;
        }
        if (index_.lineStarts_.size() % SearchIndex::kCheckpointLines == 0)
            index_.checkpoints_.push_back(static_cast<std::uint32_t>(foldedBefore));
        index_.lineStarts_.push_back(static_cast<std::uint32_t>(text.size()));
        text.append(line);
        text.push_back(SearchIndex::kSeparator);
    }

    SearchIndex& index_;
    bool full_ = false;
    std::wstring wide_;
    std::string utf8_;
};

namespace {

// Cuts text that arrives in pieces into lines at CR, LF or CR LF (a CR LF cut
// between two pieces gives an empty line, which the index skips anyway). A line that
// grows beyond `maxLength` units is dropped whole.
template <class Char> class LineSplitter {
public:
    explicit LineSplitter(size_t maxLength) : maxLength_(maxLength) {}

    template <class OnLine> void Feed(std::basic_string_view<Char> data, OnLine&& onLine) {
        size_t i = 0;
        while (i < data.size()) {
            size_t end = i;
            while (end < data.size() && data[end] != Char('\r') && data[end] != Char('\n')) ++end;
            if (end == data.size()) {
                Keep(data.substr(i));
                return;
            }
            if (pending_.empty() && !tooLong_) {
                onLine(data.substr(i, end - i));
            } else {
                Keep(data.substr(i, end - i));
                if (!tooLong_) onLine(std::basic_string_view<Char>(pending_));
            }
            pending_.clear();
            tooLong_ = false;
            i = end + 1;
        }
    }

    template <class OnLine> void Finish(OnLine&& onLine) {
        if (!pending_.empty() && !tooLong_) onLine(std::basic_string_view<Char>(pending_));
        pending_.clear();
    }

private:
    void Keep(std::basic_string_view<Char> part) {
        if (tooLong_) return;
        if (pending_.size() + part.size() > maxLength_) {
            tooLong_ = true;
            pending_.clear();
            return;
        }
        pending_.append(part);
    }

    size_t maxLength_;
    std::basic_string<Char> pending_;
    bool tooLong_ = false;
};

// Reads the index's bytes as they come: the first piece's mark chooses the encoding.
class IndexReader {
public:
    explicit IndexReader(SearchIndex& index) : builder_(index) {}

    bool Full() const { return builder_.Full(); }

    void Feed(std::string_view bytes) {
        if (first_) {
            first_ = false;
            if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
                codePage_ = CP_UTF8;
                bytes.remove_prefix(3);
            } else if (bytes.substr(0, 2) == "\xFF\xFE") {
                wide_ = true;
                bytes.remove_prefix(2);
            }
        }
        if (!wide_) {
            byteLines_.Feed(bytes, [&](std::string_view line) { builder_.AddBytes(line, codePage_); });
            return;
        }
        units_.clear();
        size_t i = 0;
        if (oddByte_ && !bytes.empty()) {
            units_.push_back(static_cast<wchar_t>(*oddByte_ | static_cast<unsigned char>(bytes[0]) << 8));
            oddByte_.reset();
            i = 1;
        }
        for (; i + 1 < bytes.size(); i += 2)
            units_.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (i < bytes.size()) oddByte_ = static_cast<unsigned char>(bytes[i]);
        unitLines_.Feed(std::wstring_view(units_), [&](std::wstring_view line) { builder_.AddWide(line); });
    }

    // An odd last byte is a truncated character and is dropped.
    void Finish() {
        if (wide_) unitLines_.Finish([&](std::wstring_view line) { builder_.AddWide(line); });
        else byteLines_.Finish([&](std::string_view line) { builder_.AddBytes(line, codePage_); });
        builder_.Finish();
    }

private:
    IndexBuilder builder_;
    bool first_ = true;
    bool wide_ = false;
    UINT codePage_ = CP_ACP;
    std::optional<unsigned char> oddByte_;
    std::wstring units_;
    LineSplitter<char> byteLines_{kMaxLineBytes};
    LineSplitter<wchar_t> unitLines_{SearchIndex::kMaxLine};
};

struct HandleCloser {
    void operator()(HANDLE h) const noexcept { CloseHandle(h); }
};

}  // namespace

SearchIndex SearchIndex::Parse(std::string_view bytes) {
    SearchIndex index;
    IndexReader reader(index);
    reader.Feed(bytes);
    reader.Finish();
    return index;
}

std::optional<SearchIndex> SearchIndex::Load(const std::wstring& path, const std::function<bool()>& cancelled) {
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return SearchIndex();
        return std::nullopt;
    }
    const std::unique_ptr<void, HandleCloser> file(opened);
    SearchIndex index;
    LARGE_INTEGER size{};
    // Room for the lines up front: most paths are ASCII, whose UTF-8 is no longer than
    // the file, and a buffer grown by doubling would hold up to twice that.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        index.text_.reserve(static_cast<size_t>(std::min<long long>(size.QuadPart + 1, UINT32_MAX)));
    IndexReader reader(index);
    std::string block(kReadBlock, '\0');
    for (;;) {
        if (cancelled && cancelled()) return std::nullopt;
        DWORD read = 0;
        if (!ReadFile(file.get(), block.data(), kReadBlock, &read, nullptr)) return std::nullopt;
        if (read == 0 || reader.Full()) break;
        reader.Feed(std::string_view(block.data(), read));
    }
    reader.Finish();
    return index;
}

std::wstring SearchIndex::Line(size_t i) const {
    std::wstring line;
    Line(i, line);
    return line;
}

void SearchIndex::Line(size_t i, std::wstring& into) const {
    const std::string_view utf8 = LineUtf8(i);
    into.reserve(utf8.size());  // one allocation at most: never more units than bytes
    DecodeUtf8(utf8, into);
}

std::string_view SearchIndex::LineUtf8(size_t i) const {
    const size_t start = lineStarts_[i];
    const size_t end = i + 1 < lineStarts_.size() ? lineStarts_[i + 1] : text_.size();
    return std::string_view(text_).substr(start, end - start - 1);
}

size_t SearchIndex::MemoryBytes() const {
    return text_.capacity() + folded_.capacity() +
           (lineStarts_.capacity() + checkpoints_.capacity()) * sizeof(std::uint32_t);
}

std::wstring FoldCase(std::wstring_view text) {
    const wchar_t* upper = UpperTable();
    std::wstring folded(text);
    for (wchar_t& c : folded) c = upper[c];
    return folded;
}

std::wstring_view NameWithoutExtension(std::wstring_view path) { return NameOf(path); }
std::string_view NameWithoutExtension(std::string_view path) { return NameOf(path); }

bool HasWildcards(std::wstring_view text) { return text.find_first_of(L"*?[") != std::wstring_view::npos; }

bool MatchesMask(std::wstring_view name, std::wstring_view mask) { return MatchesTokens(name, ParseMask(mask)); }

namespace {

bool MatchesName(std::string_view utf8, const std::vector<MaskToken>& tokens, std::wstring& scratch) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return MatchesTokens(utf8, tokens);
    DecodeUtf8(utf8, scratch);
    return MatchesTokens(std::wstring_view(scratch), tokens);
}

// Every name against the mask.
std::vector<std::uint32_t> MatchEveryName(const SearchIndex& index, const std::vector<MaskToken>& tokens,
                                          const std::function<bool()>& cancelled, bool& stopped) {
    std::vector<std::uint32_t> found;
    const std::string_view names = index.FoldedNames();
    std::wstring scratch;
    size_t at = 0;
    for (size_t line = 0; line < index.size(); ++line) {
        if (line % kBlockLines == 0 && cancelled && cancelled()) {
            stopped = true;
            return found;
        }
        const size_t end = names.find(SearchIndex::kSeparator, at);
        if (MatchesName(names.substr(at, end - at), tokens, scratch)) found.push_back(static_cast<std::uint32_t>(line));
        at = end + 1;
    }
    return found;
}

// The names that hold `literal` and that `accept` takes. Names are packed behind one
// another with a separator the literal cannot hold, so one find over a block of names
// never matches across two of them. The line of a match is counted on from the last
// one: each byte is counted at most once.
template <class Accept>
std::vector<std::uint32_t> FindLiteral(const SearchIndex& index, const std::string& literal,
                                       const std::function<bool()>& cancelled, bool& stopped, Accept&& accept) {
    std::vector<std::uint32_t> found;
    const std::string_view names = index.FoldedNames();
    size_t line = 0;       // the line whose name starts at lineStart
    size_t lineStart = 0;
    for (size_t begin = 0; begin < names.size();) {
        if (cancelled && cancelled()) {
            stopped = true;
            return found;
        }
        // Blocks end after a separator; the last name has one too.
        const size_t end = names.find(SearchIndex::kSeparator, std::min(begin + kBlockBytes, names.size()) - 1) + 1;
        const std::string_view block = names.substr(begin, end - begin);
        size_t at = 0;
        while ((at = block.find(literal, at)) != std::string_view::npos) {
            const size_t match = begin + at;
            if (match - lineStart > kFarMatch) {
                const std::vector<std::uint32_t>& marks = index.NameCheckpoints();
                const auto mark = std::upper_bound(marks.begin(), marks.end(), match) - 1;  // the first is 0
                const size_t markLine = static_cast<size_t>(mark - marks.begin()) * SearchIndex::kCheckpointLines;
                if (markLine > line) {
                    line = markLine;
                    lineStart = *mark;
                }
            }
            const char* const from = names.data() + lineStart;
            const char* const to = names.data() + match;
            if (const auto skipped = std::count(from, to, SearchIndex::kSeparator); skipped > 0) {
                line += static_cast<size_t>(skipped);
                lineStart = names.rfind(SearchIndex::kSeparator, match) + 1;
            }
            // On to the next name: one row per line however often it matches.
            const size_t nameEnd = names.find(SearchIndex::kSeparator, match);
            if (accept(names.substr(lineStart, nameEnd - lineStart))) found.push_back(static_cast<std::uint32_t>(line));
            ++line;
            lineStart = nameEnd + 1;
            at = lineStart - begin;
        }
        begin = end;
    }
    return found;
}

// The longest run of plain characters in the mask: every name the mask matches holds
// it, so a find for it passes over most names without matching them one by one.
std::wstring LongestLiteral(const std::vector<MaskToken>& tokens) {
    std::wstring longest, run;
    for (const MaskToken& token : tokens) {
        if (token.kind == MaskToken::Kind::Char) {
            run.push_back(token.c);
            if (run.size() > longest.size()) longest = run;
        } else {
            run.clear();
        }
    }
    return longest;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> FindInIndex(const SearchIndex& index, std::wstring_view text,
                                                      const std::function<bool()>& cancelled) {
    const std::wstring needle = FoldCase(text);
    // No name holds a control character, and the separator must never match.
    if (std::any_of(needle.begin(), needle.end(), [](wchar_t c) { return c < 0x20; }))
        return std::vector<std::uint32_t>();
    if (needle.empty()) {
        std::vector<std::uint32_t> all(index.size());
        for (size_t line = 0; line < all.size(); ++line) all[line] = static_cast<std::uint32_t>(line);
        return all;
    }
    bool stopped = false;
    std::vector<std::uint32_t> found;
    std::string literal;
    if (!HasWildcards(needle)) {
        AppendUtf8(literal, needle);
        found = FindLiteral(index, literal, cancelled, stopped, [](std::string_view) { return true; });
    } else {
        const std::vector<MaskToken> tokens = ParseMask(L"*" + needle + L"*");
        AppendUtf8(literal, LongestLiteral(tokens));
        std::wstring scratch;
        found = literal.empty() ? MatchEveryName(index, tokens, cancelled, stopped)
                                : FindLiteral(index, literal, cancelled, stopped, [&](std::string_view name) {
                                      return MatchesName(name, tokens, scratch);
                                  });
    }
    if (stopped) return std::nullopt;
    return found;
}

}  // namespace dialogs
