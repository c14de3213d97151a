/*
 * Checks the reader that cuts a byte stream into packages. A frame is a 4-byte length, a 2-byte
 * code and the body, numbers in little-endian order, and the length counts code and body but not
 * itself. The caller fills the space given by Missing, reports the byte count to Commit, and calls
 * TakePackage when a package is ready. Feed plays that caller, with reads cut to chosen sizes.
 */
#include "net/PackageFrameReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// `n` is written as given and not derived from `body`, so tests can build frames with false
// lengths. A length of 2048 becomes the bytes 00 08 00 00.
Bytes InboundFrame(std::int32_t n, std::int16_t cmd, const Bytes& body) {
    Bytes frame;
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(n >> shift));
    frame.push_back(static_cast<std::uint8_t>(cmd));
    frame.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(cmd) >> 8));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

struct Outcome {
    std::vector<Package> packages;
    bool badLength = false;
    std::vector<std::size_t> readSizes;  // what each read asked for
};

// Feeds `stream` in pieces of at most `pieces[i]` bytes (cycling), as reads would deliver it.
Outcome Feed(const Bytes& stream, const std::vector<std::size_t>& pieces) {
    PackageFrameReader reader;
    Outcome out;
    std::size_t at = 0;
    // `pieces` must not be empty, because of the modulo, and needs a non-zero entry, or `at` would
    // never advance.
    for (std::size_t i = 0; at < stream.size(); ++i) {
        // Asked anew in each round, because Commit changes which bytes are lacking.
        const auto missing = reader.Missing();
        out.readSizes.push_back(missing.size());
        const std::size_t n = std::min({missing.size(), pieces[i % pieces.size()], stream.size() - at});
        std::memcpy(missing.data(), stream.data() + at, n);
        at += n;
        const auto result = reader.Commit(n);
        if (result == PackageFrameReader::Result::PackageReady) out.packages.push_back(reader.TakePackage());
        if (result == PackageFrameReader::Result::BadLength) {
            out.badLength = true;
            break;
        }
    }
    return out;
}

TEST(PackageFrameReader, SplitReadsYieldOneWholePackage) {
    const Bytes body{1, 2, 3, 4, 5, 6, 7};
    // Length in two reads of 2, code and body in three pieces.
    const Outcome out = Feed(InboundFrame(9, 12, body), {2, 2, 3, 3, 3});
    // Length 9 is 2 bytes of code plus 7 of body. The reader asks for 4 and gets 2, asks for 2 and
    // gets them, then asks for 9, 6 and 3 as pieces of 3 arrive.
    ASSERT_EQ(out.packages.size(), 1u);
    EXPECT_EQ(out.packages[0].GetCmd(), 12);
    EXPECT_EQ(out.packages[0].GetData(), body);
    // Every read asks only for what the current field still lacks.
    EXPECT_EQ(out.readSizes, (std::vector<std::size_t>{4, 2, 9, 6, 3}));
}

TEST(PackageFrameReader, BackToBackFramesKeepTheirOrderAndBoundaries) {
    Bytes stream = InboundFrame(4, 10, {0xA, 0xB});
    const Bytes second = InboundFrame(2, 200, {});
    // 2048 is the largest length accepted: 2 for the code and 2046 for the body. The frame before
    // it, of length 2, is the smallest and has no body.
    const Bytes third = InboundFrame(2048, 12, Bytes(2046, 0xEE));
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());
    // Even when the whole stream is on offer, Feed copies no more than Missing asks for, so no
    // read crosses into the next frame.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        const Outcome out = Feed(stream, {piece});
        ASSERT_EQ(out.packages.size(), 3u) << piece;
        EXPECT_EQ(out.packages[0].GetData(), (Bytes{0xA, 0xB}));
        EXPECT_EQ(out.packages[1].GetCmd(), 200);
        EXPECT_TRUE(out.packages[1].GetData().empty());
        EXPECT_EQ(out.packages[2].GetData().size(), 2046u);
        EXPECT_FALSE(out.badLength);
    }
}

TEST(PackageFrameReader, LengthsThatCannotBeFramedAreRefused) {
    // 0 and 1 cannot hold the 2-byte code, and 2049 is one over the limit. The last value is the
    // smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int.
    for (std::int32_t n : {0, 1, 2049, 100000, -1, -2147483647 - 1}) {
        PackageFrameReader reader;
        const Outcome out = Feed(InboundFrame(n, 12, Bytes(8, 0)), {64});
        EXPECT_TRUE(out.badLength) << n;
        EXPECT_TRUE(out.packages.empty()) << n;
    }
}

TEST(PackageFrameReader, OverlongCommitNeverRunsPastTheField) {
    PackageFrameReader reader;
    const auto missing = reader.Missing();
    const Bytes length{2, 0, 0, 0};
    std::memcpy(missing.data(), length.data(), 4);
    // Only 4 bytes were lacking, so the count of 1000 is cut to 4. That completes the length, 2,
    // and the reader moves on to ask for exactly 2 bytes.
    EXPECT_EQ(reader.Commit(1000), PackageFrameReader::Result::NeedMore);
    EXPECT_FALSE(reader.ReadingLength());
    EXPECT_EQ(reader.Missing().size(), 2u);
}

}  // namespace
