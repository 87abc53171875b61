// The check a hover sound passes before it is played from memory.
#include "core/sounds.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Encodes the value little-endian, low byte first: 0x11223344 gives the bytes 44 33 22 11.
std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }

// Builds a chunk as its id, a claimed size, the body, and a pad byte when the body is odd. The
// claimed size can differ from the body, which lets cases build chunks that overstate their size.
// The pad byte is never counted in the size, so a 3-byte body claims 3 and takes 12 bytes in all.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t claimed) {
    return id + Le32(claimed) + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}
std::string Chunk(const std::string& id, const std::string& body) {
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// 16-bit mono PCM at 22050 Hz unless told otherwise.
std::string Fmt(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint16_t bits = 16) {
    // Block align is channels times whole bytes per sample. The default 1 * (16 / 8) = 2 gives a
    // byte rate of 22050 * 2 = 44100.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
    // The 16-byte fmt body is tag, channels, rate, byte rate, align and bits, in that order.
    // Cutting it to 14 bytes drops the bits field.
    return Le16(tag) + Le16(channels) + Le32(22050) + Le32(22050u * align) + Le16(align) + Le16(bits);
}

// The RIFF size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// 64 bytes is even, so the data chunk needs no pad byte.
const std::string kSamples(64, '\x10');

TEST(HoverSound, OnlyARiffWaveWithEveryChunkInsideAndPcmSamplesIsPlayable) {
    const std::string fmt = Chunk("fmt ", Fmt());
    const std::string data = Chunk("data", kSamples);
    const std::string list = Chunk("LIST", "INFOISFT" + Le32(4) + "Zrv!");
    struct Case {
        const char* name;
        std::string bytes;
        bool playable;
    };
    // A 0xFFFFFFF8 size added to the chunk's offset wraps past 32 bits. "not RIFF" keeps a good
    // file but changes its first four bytes. A tag of 3 is a format other than PCM's tag 1.
    const Case cases[] = {
        {"plain", Riff(fmt + data), true},
        {"with a LIST chunk before and after", Riff(list + fmt + data + list), true},
        {"odd data chunk without its pad byte at the end", Riff(fmt + "data" + Le32(3) + "abc"), true},
        {"fmt claims more than the file", Riff(Chunk("fmt ", Fmt(), 0x7FFFFFF0) + data), false},
        {"LIST claims more than the file", Riff(fmt + data + Chunk("LIST", "INFO", 4000)), false},
        {"data claims more than the file", Riff(fmt + Chunk("data", kSamples, 100000)), false},
        {"chunk size wraps round", Riff(fmt + Chunk("LIST", "INFO", 0xFFFFFFF8u) + data), false},
        {"RIFF claims more than the file", "RIFF" + Le32(5000) + "WAVE" + fmt + data, false},
        {"a chunk header cut off", Riff(fmt + data + "LI"), false},
        {"not PCM", Riff(Chunk("fmt ", Fmt(3, 1, 32)) + data), false},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 16)) + data), false},
        {"fmt too short", Riff(Chunk("fmt ", Fmt().substr(0, 14)) + data), false},
        {"samples before their format", Riff(data + fmt), false},
        {"no samples", Riff(fmt), false},
        {"no format", Riff(data), false},
        {"not WAVE", "RIFF" + Le32(4 + static_cast<std::uint32_t>(fmt.size() + data.size())) + "AVI " + fmt + data, false},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), false},
        {"empty", "", false},
        {"header only", "RIFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(core::IsPlayableWave(c.bytes), c.playable) << c.name;
}

TEST(HoverSound, AnUnplayableOrMissingFileReadsAsNoSound) {
    testing_support::TempFolder folder;
    const std::string good = Riff(Chunk("fmt ", Fmt()) + Chunk("data", kSamples));
    folder.WriteFile(L"good.wav", good);
    // The fmt chunk claims 1000 bytes, far more than the file holds.
    folder.WriteFile(L"bad.wav", Riff(Chunk("fmt ", Fmt(), 1000) + Chunk("data", kSamples)));
    // A playable file comes back byte for byte. An unplayable or missing one comes back as an
    // empty string.
    EXPECT_EQ(core::ReadPlayableWave(folder.Path() + L"good.wav"), good);
    EXPECT_EQ(core::ReadPlayableWave(folder.Path() + L"bad.wav"), "");
    EXPECT_EQ(core::ReadPlayableWave(folder.Path() + L"missing.wav"), "");
}

}  // namespace
