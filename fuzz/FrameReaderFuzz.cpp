// Feeds arbitrary bytes to the inbound frame reader in read-sized pieces taken
// from the input itself, checking that it never hands out more than a frame
// holds and never asks for bytes past the field being read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/PackageFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how reads split the stream (1 to 256 bytes each).
    const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
    PackageFrameReader reader;
    std::size_t at = 1;
    while (at < size) {
        const auto missing = reader.Missing();
        if (missing.empty() || missing.size() > static_cast<std::size_t>(Package::MaxInboundSize))
            std::abort();
        std::size_t n = missing.size() < piece ? missing.size() : piece;
        if (n > size - at) n = size - at;
        std::memcpy(missing.data(), data + at, n);
        at += n;
        switch (reader.Commit(n)) {
            case PackageFrameReader::Result::PackageReady: {
                const Package package = reader.TakePackage();
                if (package.GetData().size() + 2 != static_cast<std::size_t>(reader.Length())) std::abort();
                break;
            }
            case PackageFrameReader::Result::BadLength:
                if (reader.Length() >= Package::MinInboundSize &&
                    reader.Length() <= Package::MaxInboundSize) {
                    std::abort();
                }
                reader.Reset();  // as a new connection would
                break;
            case PackageFrameReader::Result::NeedMore:
                break;
        }
    }
    return 0;
}
