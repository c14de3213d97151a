#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers. Malformed input never throws: every byte that does not
// belong to a well-formed sequence (stray continuation, truncated or overlong
// sequence, encoded surrogate, value above U+10FFFF) reads as one U+FFFD.

// Length in UTF-16 code units: two for code points above U+FFFF, one otherwise.
std::size_t Utf16Length(std::string_view utf8);

// The code points of the text.
std::u32string DecodeUtf8(std::string_view utf8);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value
// out of range).
void AppendUtf8(std::string& out, char32_t cp);

// Removes the last code point (a malformed tail byte counts as one).
void PopBackUtf8(std::string& text);

// The longest prefix of whole code points whose UTF-16 length is at most
// maxUnits; malformed bytes come out as U+FFFD.
std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits);

}  // namespace engine
