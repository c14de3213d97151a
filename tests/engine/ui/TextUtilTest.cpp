/*
 * Checks the UTF-8 text helpers against literal byte strings: counting UTF-16 units, cutting to a
 * unit limit, dropping the last character, and decoding then re-encoding. Malformed bytes are
 * handled one at a time rather than rejected.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/TextUtil.h"

namespace engine::test {
namespace {

TEST(TextUtilTest, Utf16LengthCountsUnitsAndSurvivesMalformedInput) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t units;
    };
    // A valid character counts one unit, or two above U+FFFF, so "a😀" is 1 + 2 = 3. Each byte of a
    // malformed sequence counts one: "ab" plus three bytes of a cut-off emoji gives 5.
    const Case cases[] = {
        {"empty", "", 0},
        {"ascii", "abc", 3},
        {"CJK name", "玩家名字", 4},
        {"emoji takes a surrogate pair", "a😀", 3},
        {"sign and full-width colon", "×：", 2},
        {"stray continuation byte", "\x80", 1},
        {"bad lead byte",
         "a\xff"
         "b",
         3},
        {"truncated three-byte sequence", "\xe5\x90", 2},
        {"overlong slash", "\xc0\xaf", 2},
        {"encoded surrogate", "\xed\xa0\x80", 3},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 4},
        {"truncated at the very end", "ab\xf0\x9f\x98", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf16Length(c.text), c.units);
    }
}

TEST(TextUtilTest, TruncateAndPopBackKeepWholeCharacters) {
    // The emoji needs units 2 and 3, so a limit of 2 drops it whole instead of splitting the pair.
    EXPECT_EQ(TruncateUtf16("名😀x", 2), "名");
    EXPECT_EQ(TruncateUtf16("名😀x", 3), "名😀");
    EXPECT_EQ(TruncateUtf16("ab", 10), "ab");

    std::string s = "a😀";
    PopBackUtf8(s);
    EXPECT_EQ(s, "a");
    s = "a\xe5\x90";  // malformed tail: one byte at a time
    PopBackUtf8(s);
    EXPECT_EQ(s, "a\xe5");
    std::string empty;
    PopBackUtf8(empty);
    EXPECT_EQ(empty, "");
}

TEST(TextUtilTest, DecodeAndEncodeRoundTrip) {
    const std::string text = "提示 × 😀";
    std::string back;
    for (char32_t cp : DecodeUtf8(text)) AppendUtf8(back, cp);
    EXPECT_EQ(back, text);
    std::string bad;
    // A lone surrogate is no valid code point, so U+FFFD is written instead.
    AppendUtf8(bad, 0xD800);
    EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine::test
