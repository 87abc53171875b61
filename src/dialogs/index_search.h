// The quick-run box's search over Index.dat: the file as packed buffers, the
// case-folded name scan and the file-mask matcher. No windows here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// Index.dat held for searching, compactly: the kept lines in UTF-8 behind one another
// in one buffer, where each line starts, and the lines' names (the file name without
// its last extension) folded to upper case, in UTF-8, packed behind one another with
// a separator no line can hold. No line has an allocation of its own; a line becomes
// wide text only when it is shown, opened or matched against a mask.
class SearchIndex {
public:
    SearchIndex() = default;
    // Lines end at CR LF, lone CR or lone LF; a last line without an end counts.
    // Empty lines, lines holding a character below 0x20 and lines longer than
    // kMaxLine characters are skipped. The bytes are ANSI unless a UTF-8 or UTF-16LE
    // mark says otherwise.
    static SearchIndex Parse(std::string_view bytes);
    // Reads the file a block at a time and asks `cancelled` before each block. A
    // missing file is an empty index; nullopt when the file cannot be read or the
    // load was cancelled. Out of memory throws.
    static std::optional<SearchIndex> Load(const std::wstring& path, const std::function<bool()>& cancelled = {});

    size_t size() const { return lineStarts_.size(); }
    bool empty() const { return lineStarts_.empty(); }
    // The line as the file holds it, converted to wide text; the second form reuses
    // the caller's buffer, for a run over many lines.
    std::wstring Line(size_t i) const;
    void Line(size_t i, std::wstring& into) const;
    std::string_view LineUtf8(size_t i) const;
    // The folded names in line order, each followed by kSeparator.
    std::string_view FoldedNames() const { return folded_; }
    // Where the name of every kCheckpointLines-th line starts in FoldedNames(): a scan
    // finds the line of a match far from the last one without counting the names between.
    const std::vector<std::uint32_t>& NameCheckpoints() const { return checkpoints_; }
    static constexpr size_t kCheckpointLines = 256;
    // Bytes held by the buffers, for the benchmark.
    size_t MemoryBytes() const;

    static constexpr size_t kMaxLine = 32767;
    static constexpr char kSeparator = '\n';

private:
    friend class IndexBuilder;

    std::string text_;                       // the lines, each followed by kSeparator
    std::vector<std::uint32_t> lineStarts_;  // where each line starts in text_
    std::string folded_;                     // the names, each followed by kSeparator
    std::vector<std::uint32_t> checkpoints_;
};

// Upper case as the system folds it (CharUpperBuffW, one UTF-16 unit at a time), for
// names and typed text alike.
std::wstring FoldCase(std::wstring_view text);
// The part after the last "\", "/" or ":" with its last extension cut: ".hidden"
// has an empty name, "Report.final.doc" the name "Report.final".
std::wstring_view NameWithoutExtension(std::wstring_view path);
std::string_view NameWithoutExtension(std::string_view path);

// "*", "?" or "[" make the text a mask.
bool HasWildcards(std::wstring_view text);
// The whole of `name` matches `mask`: "*" any run, "?" any one character, "[set]"
// one character of the set ("a-c" ranges, "!" first negates). A "[" without its
// "]" is a plain character. Both sides are compared as given: fold them first.
bool MatchesMask(std::wstring_view name, std::wstring_view mask);

// The lines whose name holds `text` ("*" + text + "*" as a mask), in file order;
// nullopt when `cancelled` answered true on the way (it is asked every few thousand
// names). The text is folded here.
std::optional<std::vector<std::uint32_t>> FindInIndex(const SearchIndex& index, std::wstring_view text,
                                                      const std::function<bool()>& cancelled);

// Texts shorter than this show the hint row instead of a search.
inline constexpr size_t kMinSearchLength = 3;

}  // namespace dialogs
