/*
 * Makes packages and converts them to and from little-endian wire bytes. The two directions count
 * length differently: inbound it covers code and body only, outbound it covers the whole frame
 * including the length field.
 */
#include "net/Package.h"

#include <stdexcept>
#include <string>

namespace {

std::int16_t ReadInt16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

Package::Package(std::int16_t cmd, std::vector<std::uint8_t> data) : cmd_(cmd), data_(std::move(data)) {}

Package Package::WithByte(std::int16_t cmd, std::uint8_t param) {
    // The braces matter: with parentheses, param would be the number of zero bytes.
    return Package(cmd, std::vector<std::uint8_t>{param});
}

Package::Package(std::span<const std::uint8_t> recvData, std::int32_t packageSize) {
    if (packageSize < MinInboundSize || packageSize > MaxInboundSize ||
        static_cast<std::size_t>(packageSize) > recvData.size()) {
        throw std::invalid_argument("inbound package size out of range: " + std::to_string(packageSize));
    }
    cmd_ = ReadInt16(recvData.data());
    // The first two bytes were the code, so size 2 leaves an empty body. Buffer bytes past
    // packageSize are ignored.
    data_.assign(recvData.begin() + 2, recvData.begin() + packageSize);
}

std::vector<std::uint8_t> Package::BuildSendPackage(std::int16_t cmd, std::span<const std::uint8_t> data) {
    // A body of 3 bytes gives 9, sent as 09 00 00 00.
    const auto length = static_cast<std::uint32_t>(data.size() + OutboundHeaderSize);
    const auto code = static_cast<std::uint16_t>(cmd);
    std::vector<std::uint8_t> frame;
    frame.reserve(length);
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(length >> shift));
    frame.push_back(static_cast<std::uint8_t>(code));
    frame.push_back(static_cast<std::uint8_t>(code >> 8));
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}
