#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One message unit: an EClientMsg code and its body. Never changed after it is
// made, so it crosses from the socket's worker to the main thread by the
// queue's lock alone.
class Package {
  public:
    // Largest inbound frame after its length field (code and body).
    static constexpr std::int32_t MaxInboundSize = 2048;
    static constexpr std::int32_t MinInboundSize = 2;
    static constexpr std::size_t OutboundHeaderSize = 6;

    Package() = default;
    // A package to send, or a local event without body.
    Package(std::int16_t cmd, std::vector<std::uint8_t> data);
    explicit Package(std::int16_t cmd) : cmd_(cmd) {}
    // A local event whose body is the one byte `param` (the connect result).
    // A named maker, not a constructor: Package(cmd, {}) must stay an empty body.
    static Package WithByte(std::int16_t cmd, std::uint8_t param);
    // A received package: `recvData` holds the `packageSize` bytes that followed
    // an inbound length field. Throws std::invalid_argument when `packageSize`
    // is outside 2..2048 or larger than the buffer.
    Package(std::span<const std::uint8_t> recvData, std::int32_t packageSize);

    std::int16_t GetCmd() const { return cmd_; }
    const std::vector<std::uint8_t>& GetData() const { return data_; }

    // The outbound frame: LE int32 length of the whole frame, LE int16 code, body.
    static std::vector<std::uint8_t> BuildSendPackage(std::int16_t cmd, std::span<const std::uint8_t> data);

  private:
    std::int16_t cmd_ = 0;
    std::vector<std::uint8_t> data_;
};
