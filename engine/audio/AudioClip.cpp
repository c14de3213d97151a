/*
 * Reads just enough of a WAV or Ogg Vorbis file to learn its channel count, sample rate and
 * samples per channel; no audio is decoded. Load picks the parser by extension and hands it the
 * whole file as bytes. The parsers check sizes before reading, because the little-endian helpers
 * have no bounds checks of their own. RegisterLoader connects Load to Resources, so clips can be
 * requested by path.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>

#include "engine/core/ResourceFile.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Goes from the highest byte down, so the bytes 44 AC 00 00 give 0xAC44 = 44100 whatever the
// host's byte order. The caller makes sure that four bytes exist from at.
std::uint32_t U32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint64_t U64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(U32(b, at)) | (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string path, int frequency, int channels, long long samples)
    : name_(std::move(name)),
      path_(std::move(path)),
      frequency_(frequency),
      channels_(channels),
      samples_(samples) {}

// 88200 samples at 44100 Hz give 2 seconds; a rate of 0 gives 0 instead of a division by zero.
float AudioClip::length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view b, std::string name, std::string path) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return nullptr;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    std::size_t at = 12;
    // Chunks may come in any order; the data size may be cut short by a
    // truncated file, so the bytes actually present count.
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return nullptr;
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
        } else if (id == "data") {
            // Counting needs the values from "fmt ", so a data chunk met before it ends the parse
            // with null.
            if (channels <= 0 || rate <= 0 || blockAlign <= 0) return nullptr;
            // One block holds a sample for each channel: 16-bit stereo has blockAlign 4, so 400
            // bytes present make 100 samples per channel.
            const std::uint64_t present = std::min<std::uint64_t>(size, b.size() - body);
            return std::make_shared<AudioClip>(
                std::move(name), std::move(path), rate, channels,
                static_cast<long long>(present / static_cast<unsigned>(blockAlign)));
        }
        // RIFF pads chunk bodies to an even length, so a chunk of size 5 moves the position on by
        // 6.
        at = body + static_cast<std::size_t>(size) + (size & 1u);
    }
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string_view b, std::string name, std::string path) {
    // The first page carries the Vorbis identification header; the last
    // page's granule position is the total sample count.
    constexpr std::size_t kHeader = 27;
    if (b.size() < kHeader || b.substr(0, 4) != "OggS") return nullptr;
    // Byte 26 is the number of segment table entries after the fixed header; with one entry the
    // packet starts at 28.
    const std::size_t segments = static_cast<unsigned char>(b[26]);
    const std::size_t packet = kHeader + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || b.substr(packet + 1, 6) != "vorbis") return nullptr;
    const int channels = static_cast<unsigned char>(b[packet + 11]);
    const int rate = static_cast<int>(U32(b, packet + 12));
    if (channels <= 0 || rate <= 0) return nullptr;
    std::uint64_t granule = 0;
    // Searches backwards for the last usable page. "OggS" may also turn up inside packet data, so
    // the version byte must be 0 and a full header must fit. A granule of all ones means that no
    // packet ends on the page, so an earlier one is tried; if none qualifies the count stays 0.
    for (std::size_t at = b.rfind("OggS"); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : b.rfind("OggS", at - 1)) {
        if (at + kHeader > b.size() || b[at + 4] != 0) continue;
        const std::uint64_t g = U64(b, at + 6);
        if (g != ~std::uint64_t{0}) {
            granule = g;
            break;
        }
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(path), rate, channels,
                                       static_cast<long long>(granule));
}

std::shared_ptr<AudioClip> AudioClip::Load(const ResourceFile& file) {
    const std::string bytes = file.ReadAll();
    std::string name = file.file.stem().string();
    const std::string ext = file.file.extension().string();
    // Anything but ".ogg" goes to the WAV parser, whose RIFF check turns other content into null.
    std::shared_ptr<AudioClip> clip =
        ext == ".ogg" ? FromOgg(bytes, name, file.path) : FromWav(bytes, name, file.path);
    if (clip == nullptr) {
        Log::Error("unreadable audio file: " + file.file.string());
        return nullptr;
    }
    clip->SetFile(file.file);
    return clip;
}

void AudioClip::RegisterLoader() {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const ResourceFile& f) { return Load(f); });
}

}  // namespace engine
