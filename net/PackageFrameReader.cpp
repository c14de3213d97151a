/*
 * Switches between a length field and the bytes it announces, both read into the same buffer. The
 * caller fills Missing, reports with Commit and must take a ready package before reading on, since
 * the next length field overwrites its start.
 */
#include "net/PackageFrameReader.h"

#include <algorithm>

std::span<std::uint8_t> PackageFrameReader::Missing() {
    return std::span<std::uint8_t>(buffer_).subspan(have_, want_ - have_);
}

PackageFrameReader::Result PackageFrameReader::Commit(std::size_t count) {
    // The clamp keeps have_ from passing want_; their unsigned difference in Missing would wrap
    // otherwise.
    have_ += std::min(count, want_ - have_);
    if (have_ < want_) return Result::NeedMore;
    if (nextIsData_) {
        const std::uint32_t raw =
            static_cast<std::uint32_t>(buffer_[0]) | (static_cast<std::uint32_t>(buffer_[1]) << 8) |
            (static_cast<std::uint32_t>(buffer_[2]) << 16) | (static_cast<std::uint32_t>(buffer_[3]) << 24);
        length_ = static_cast<std::int32_t>(raw);
        // A refused length leaves the field full, so Missing stays empty until Reset.
        if (length_ < Package::MinInboundSize || length_ > Package::MaxInboundSize) return Result::BadLength;
        nextIsData_ = false;
        want_ = static_cast<std::size_t>(length_);
        have_ = 0;
        return Result::NeedMore;
    }
    nextIsData_ = true;
    want_ = 4;
    have_ = 0;
    return Result::PackageReady;
}

Package PackageFrameReader::TakePackage() const {
    return Package(buffer_, length_);
}

void PackageFrameReader::Reset() {
    nextIsData_ = true;
    want_ = 4;
    have_ = 0;
    length_ = 0;
}
