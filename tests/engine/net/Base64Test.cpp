/*
 * Checks that base64 text decodes to the expected bytes, that malformed text yields no value
 * instead of partial output, and that encoding followed by decoding gives back the same bytes.
 */
#include "engine/platform/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(Base64, DecodesValidTexts) {
    const struct {
        const char* encoded;
        const char* decoded;
    } cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"eyJhIjoiMSJ9", "{\"a\":\"1\"}"},
        {"  Zm9v\r\n", "foo"},  // blanks around the text are a web reply's trailing newline
    };
    for (const auto& c : cases) {
        const auto bytes = engine::Base64::Decode(c.encoded);
        ASSERT_TRUE(bytes.has_value()) << c.encoded;
        EXPECT_EQ(AsText(*bytes), c.decoded) << c.encoded;
    }
}

TEST(Base64, RefusesMalformedTexts) {
    // The last entry is one string, as adjacent literals are joined: a newline between groups is
    // refused although one at the end is accepted.
    for (const char* bad : {"Zg=", "Zm9", "Zm9v!", "Zm 9v", "Z===", "=Zm9", "Zg==Zg==", "Zm=v", "<html>",
                            "Zm9v\n"
                            "Zm9v"}) {
        EXPECT_FALSE(engine::Base64::Decode(bad).has_value()) << bad;
    }
}

TEST(Base64, RoundTripsAllByteValues) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    // Lengths 1 and 256 leave one byte over after groups of three, 2 leaves two, and 3 and 255
    // leave none, so each padding form is met.
    for (std::size_t size : {0u, 1u, 2u, 3u, 255u, 256u}) {
        const std::vector<std::uint8_t> part(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(engine::Base64::Decode(engine::Base64::Encode(part)), part) << size;
    }
}

}  // namespace
