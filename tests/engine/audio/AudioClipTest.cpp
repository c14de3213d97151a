/*
 * Checks that clip lengths are read from WAV and Ogg Vorbis bytes, and that unusable input gives a
 * null clip. The helpers build small files in memory from the inside out: integers go into chunks
 * or pages, and these go into a whole file for FromWav or FromOgg. The last test goes through
 * Resources instead, using files in the test data folder.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"

using engine::AudioClip;

namespace {

// Little-endian, as RIFF and Ogg both store integers: 44100 is 0xAC44 and becomes the bytes 44 AC
// 00 00.
std::string U32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    return s;
}
// The low half comes first in U32, so its first two bytes are the 16-bit form.
std::string U16(std::uint16_t v) {
    return U32(v).substr(0, 2);
}

std::string Chunk(const std::string& id, const std::string& body) {
    return id + U32(static_cast<std::uint32_t>(body.size())) + body;
}

// The block size is the bytes of one sample across the channels. For 2 channels at 16 bits it is
// 4, which gives 176400 bytes per second at 44100 Hz.
std::string Fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    return Chunk("fmt ", U16(1) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits));
}

// The RIFF size leaves out its own 8-byte header but counts the 4 bytes of "WAVE".
std::string Wav(const std::string& chunks) {
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(AudioClip, WavLengthFromItsHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        float length;
    };
    const std::string second16Stereo(44100u * 4u, '\0');
    // Length is data bytes over bytes per second: 176400 / 176400 = 1 s and 4000 / 8000 = 0.5 s.
    // The last case declares 8000 bytes but holds 2000, and the bytes present decide: 0.25 s.
    const Case cases[] = {
        {"16-bit stereo", Wav(Fmt(2, 44100, 16) + Chunk("data", second16Stereo)), 1.0f},
        {"another chunk before the data",
         Wav(Fmt(1, 8000, 8) + Chunk("LIST", "abcd") + Chunk("data", std::string(4000, '\0'))), 0.5f},
        {"data cut short by a truncated file",
         Wav(Fmt(1, 8000, 8) + "data" + U32(8000) + std::string(2000, '\0')), 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::FromWav(c.bytes, "x", "Sounds/x");
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
    }
}

TEST(AudioClip, UnreadableWavIsNothing) {
    const std::string cases[] = {
        "",
        "RIFF....WAVE",
        Wav(Chunk("data", std::string(100, '\0'))),  // no format before the data
        Wav(Chunk("fmt ", U16(1) + U16(1) + U32(8000) + U32(0) + U16(0) + U16(0)) +
            Chunk("data", "ab")),  // zero block size
        Wav(Chunk("fmt ", "short")),
    };
    for (const std::string& bytes : cases) EXPECT_EQ(AudioClip::FromWav(bytes, "x", "x"), nullptr);
}

// Builds a page with one segment. The segment length is a single byte, so a packet must stay below
// 255 bytes.
std::string OggPage(std::uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p += '\0';  // version
    p += '\0';  // flags
    p += U32(static_cast<std::uint32_t>(granule)) + U32(static_cast<std::uint32_t>(granule >> 32));
    p += U32(1) + U32(0) + U32(0);  // serial, sequence, checksum (not checked)
    p += static_cast<char>(1);
    p += static_cast<char>(packet.size());
    return p + packet;
}

TEST(AudioClip, OggLengthFromTheLastGranule) {
    const std::string ident = std::string(1, '\x01') + "vorbis" + U32(0) + static_cast<char>(2) + U32(22050) +
                              std::string(13, '\0');
    // The granule counts samples from the start of the stream, so the last page alone gives the
    // length: 33075 / 22050 = 1.5 s.
    const std::string file = OggPage(0, ident) + OggPage(11025, "audio") + OggPage(33075, "audio");
    auto clip = AudioClip::FromOgg(file, "music", "Sounds/music");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(AudioClip::FromOgg("OggS", "x", "x"), nullptr);
    EXPECT_EQ(AudioClip::FromOgg(OggPage(0, "not vorbis at all"), "x", "x"), nullptr);
}

TEST(AudioClip, LoadedByPathFromTheAssets) {
    engine::TestHarness h(std::string(KORVANE_TEST_DATA) + "/media");
    engine::AudioSystem::Install(h.engine());
    auto clip = engine::Resources::Load<AudioClip>("Sounds/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "click");
    EXPECT_EQ(clip->path(), "Sounds/click");
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);

    EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/none"), nullptr);
    // Capturing starts after the missing path was tried, so the error found below belongs to the
    // broken file.
    engine::LogCapture log;
    EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/broken"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "unreadable audio file"));
}

}  // namespace
