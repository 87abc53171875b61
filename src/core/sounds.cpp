/*
 * Decides whether a byte buffer is a WAVE file that can be played. The buffer must hold a RIFF
 * header, a declared length that fits inside it, and chunks in which one PCM "fmt " chunk comes
 * before one "data" chunk, each chunk lying inside the RIFF length. ReadPlayableWave reads a file
 * up to the size cap and returns its bytes only when they pass this check; otherwise it returns an
 * empty string.
 */
#include "core/sounds.h"

#include "ui/files.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace core {
namespace {

// No hover sound needs more; a larger file is not read into memory at all.
constexpr std::size_t kMaxSoundBytes = 16u * 1024u * 1024u;
// A 4-byte id followed by a 4-byte little-endian body size.
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::uint16_t kPcm = 1;

// The caller must make sure four bytes exist at `at`. Going through unsigned char keeps bytes of
// 0x80 and above from being sign-extended.
std::uint32_t Le32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

bool IsPcmFormat(std::string_view fmt) {
    if (fmt.size() < kPcmFormatSize) return false;
    const std::uint16_t tag = Le16(fmt, 0);
    const std::uint16_t channels = Le16(fmt, 2);
    const std::uint32_t rate = Le32(fmt, 4);
    const std::uint16_t blockAlign = Le16(fmt, 12);
    const std::uint16_t bits = Le16(fmt, 14);
    if (tag != kPcm || channels == 0 || rate == 0 || bits == 0 || bits % 8 != 0 || bits > 32) return false;
    // Whole frames only: stereo 16-bit needs a block of 2 * 2 = 4 bytes.
    return blockAlign == channels * (bits / 8);
}

}  // namespace

bool IsPlayableWave(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
    // The size field counts from byte 8, so a field of 36 gives a riffEnd of 44. Bytes past
    // riffEnd are allowed and ignored.
    const std::uint64_t riffEnd = kChunkHeader + static_cast<std::uint64_t>(Le32(bytes, 4));
    if (riffEnd > bytes.size()) return false;
    bool pcm = false;
    bool samples = false;
    std::uint64_t at = 12;
    while (at < riffEnd) {
        // Every chunk, also those after the samples: the player may look at any of them.
        if (at + kChunkHeader > riffEnd) return false;
        const std::string_view id = bytes.substr(static_cast<std::size_t>(at), 4);
        const std::uint64_t size = Le32(bytes, static_cast<std::size_t>(at) + 4);
        const std::uint64_t body = at + kChunkHeader;
        // The 64-bit sums keep a size near 0xFFFFFFFF from wrapping past the check.
        if (body + size > riffEnd) return false;
        const std::string_view content = bytes.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(size));
        if (id == "fmt ") {
            // A second format chunk, or one placed after the samples, rejects the file.
            if (pcm || samples || !IsPcmFormat(content)) return false;
            pcm = true;
        } else if (id == "data") {
            if (!pcm || samples) return false;  // the samples need their format first
            samples = true;
        }
        // Chunks are word-aligned; the pad byte of the last one may be missing.
        at = std::min(body + size + (size & 1), riffEnd);
    }
    // Reached only when the walk stops exactly at riffEnd, so a file with a format chunk but no
    // data chunk still returns false.
    return samples;
}

std::string ReadPlayableWave(const std::wstring& path) {
    std::optional<std::string> bytes = ui::ReadFileBytes(path, kMaxSoundBytes);
    // A missing file, one over the cap and one that fails the check all give the same empty
    // string.
    if (!bytes || !IsPlayableWave(*bytes)) return std::string();
    return std::move(*bytes);
}

}  // namespace core
