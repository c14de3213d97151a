/*
 * Pins the byte layout of packages in both directions. An outbound frame starts with a four-byte
 * little-endian length that counts itself, then a two-byte code and the body. A received buffer
 * starts at the code, and its size covers code and body. Sizes outside the allowed range must
 * throw.
 */
#include "net/Package.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "protocol/protoPB.pb.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Package, OutboundFrameCountsItsOwnLength) {
    EXPECT_EQ(Package::BuildSendPackage(protoPB::ReqAllAIData, {}), (Bytes{0x06, 0, 0, 0, 0x13, 0}));
    EXPECT_EQ(Package::BuildSendPackage(protoPB::Ping, Bytes{0xAA}), (Bytes{0x07, 0, 0, 0, 0xC8, 0, 0xAA}));

    const Bytes body(300, 0x5A);
    const Bytes frame = Package::BuildSendPackage(protoPB::ReqOperate, body);
    ASSERT_EQ(frame.size(), 306u);
    // 300 body bytes plus 6 of header make 306, which is 0x0132, so the low byte 0x32 comes first.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 6), (Bytes{0x32, 0x01, 0, 0, 0x0A, 0}));
    EXPECT_EQ(Bytes(frame.begin() + 6, frame.end()), body);
    // Codes travel as signed 16-bit values.
    EXPECT_EQ(Package::BuildSendPackage(-2, {}), (Bytes{0x06, 0, 0, 0, 0xFE, 0xFF}));
}

TEST(Package, ReceivedPackageSplitsCodeAndBody) {
    const struct {
        Bytes recv;
        std::int32_t size;
        std::int16_t cmd;
        Bytes body;
    } cases[] = {
        {{0x0C, 0x00}, 2, 12, {}},                         // N = 2: code only
        {{0xC8, 0x00, 1, 2, 3, 9, 9}, 5, 200, {1, 2, 3}},  // bytes past N belong to nobody
        {{0x01, 0x80}, 2, -32767, {}},                     // above 32767 reads negative
    };
    for (const auto& c : cases) {
        const Package pkg(c.recv, c.size);
        EXPECT_EQ(pkg.GetCmd(), c.cmd);
        EXPECT_EQ(pkg.GetData(), c.body);
    }
    // 2048 is still accepted, and two of those bytes are the code, which leaves 2046 for the body.
    Bytes full(2048, 7);
    EXPECT_EQ(Package(full, 2048).GetData().size(), 2046u);
}

TEST(Package, ReceivedSizeOutsideTheFrameRulesIsRefused) {
    const Bytes buffer(2049, 0);
    // The buffer really holds 2049 bytes, so 2049 is refused for passing the limit and not for
    // running past the buffer.
    for (std::int32_t size : {-1, 0, 1, 2049})
        EXPECT_THROW(Package(buffer, size), std::invalid_argument) << size;
    EXPECT_THROW(Package(Bytes{1, 2, 3}, 4), std::invalid_argument);  // larger than the buffer
}

TEST(Package, LocalEvents) {
    const Package connected = Package::WithByte(protoPB::Connect, 1);
    EXPECT_EQ(connected.GetCmd(), protoPB::Connect);
    EXPECT_EQ(connected.GetData(), Bytes{1});
    EXPECT_TRUE(Package(protoPB::Disconnect).GetData().empty());
    EXPECT_TRUE(Package(protoPB::ReqRoomInfos, {}).GetData().empty());
}

}  // namespace
