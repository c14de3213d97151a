#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/Package.h"

// Cuts the inbound byte stream into packages: a LE int32 length N, then N bytes
// of code and body. The reader asks only for the bytes still missing of the
// field being read, so a read never takes bytes of the next frame. It owns
// no socket; the transport and the fuzzer feed it alike.
class PackageFrameReader {
  public:
    enum class Result { NeedMore, PackageReady, BadLength };

    // Where the next read goes; its size is exactly what the current field still lacks.
    std::span<std::uint8_t> Missing();
    // Records that `count` bytes (at most Missing().size()) arrived in Missing().
    Result Commit(std::size_t count);
    // The frame just completed; valid after Commit returned PackageReady.
    Package TakePackage() const;

    // True while the length field is being read.
    bool ReadingLength() const { return nextIsData_; }
    // The refused length after BadLength.
    std::int32_t Length() const { return length_; }
    // Back to the start of a length field, as for a new stream.
    void Reset();

  private:
    std::array<std::uint8_t, Package::MaxInboundSize> buffer_{};
    bool nextIsData_ = true;
    std::size_t want_ = 4;
    std::size_t have_ = 0;
    std::int32_t length_ = 0;
};
