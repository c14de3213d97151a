/*
 * Learns an image's size from the first 24 bytes of a PNG file, without decoding pixels.
 */
#include "engine/ui/Texture.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/ResourceFile.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// PNG stores integers with the highest byte first, so 00 00 01 00 reads as 256 on any host. Each
// byte is widened before shifting, as p[0] << 24 could overflow a signed int.
std::uint32_t ReadBigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const ResourceFile& f) {
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> header{};
    std::ifstream in(f.file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A file that cannot be opened or is shorter than 24 bytes leaves the stream failed and ends
    // here too.
    if (!in || std::memcmp(header.data(), kSignature, sizeof kSignature) != 0 ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        Log::Warning("not a PNG image: " + f.path);
        return nullptr;
    }
    const std::uint32_t w = ReadBigEndian(header.data() + 16);
    const std::uint32_t h = ReadBigEndian(header.data() + 20);
    // PNG limits sizes to 2^31-1; zero is not allowed either.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        Log::Warning("PNG image with a bad size: " + f.path);
        return nullptr;
    }
    // The range check above makes both casts to int lossless.
    return std::make_shared<Texture>(f.path, f.file, static_cast<int>(w), static_cast<int>(h));
}

}  // namespace engine
