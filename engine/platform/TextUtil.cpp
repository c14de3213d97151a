/*
 * Walks UTF-8 text one code point at a time. DecodeOne judges the sequence at an offset,
 * ForEachCodePoint steps by the length it reports, and the counting, decoding, trimming and
 * truncating functions are callbacks on that walk, so they agree on where a code point starts.
 * AppendUtf8 goes the other way.
 */
#include "engine/platform/TextUtil.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i]; sets len to the bytes used (at least 1).
char32_t DecodeOne(std::string_view text, std::size_t i, std::size_t& len) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the number of following bytes, the first payload bits and the smallest
    // value allowed at that length. For E2 82 AC, cp goes 2, 82, 20AC (hex).
    if ((b0 & 0xE0) == 0xC0) {
        need = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return kReplacement;
    }
    // Errors from here on leave len at 1, so the walk resumes at the next byte: a text ending in
    // E2 82 gives two U+FFFD.
    if (text.size() - i <= need) return kReplacement;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<std::uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min catches overlong forms: C1 81 decodes to 0x41, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    len = need + 1;
    return cp;
}

template <class Fn>
void ForEachCodePoint(std::string_view text, Fn&& fn) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = 1;
        const char32_t cp = DecodeOne(text, i, len);
        // Returning false from fn ends the walk early.
        if (!fn(cp, i, len)) return;
        i += len;
    }
}

std::size_t UnitsOf(char32_t cp) {
    return cp > 0xFFFF ? 2 : 1;
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        units += UnitsOf(cp);
        return true;
    });
    return units;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        out.push_back(cp);
        return true;
    });
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void PopBackUtf8(std::string& text) {
    std::size_t lastStart = 0;
    // Found by walking from the front, so a malformed tail is split just as the decoder splits it.
    ForEachCodePoint(text, [&](char32_t, std::size_t start, std::size_t) {
        lastStart = start;
        return true;
    });
    text.resize(text.empty() ? 0 : lastStart);
}

std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits) {
    std::string out;
    std::size_t units = 0;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        // A code point that does not fit whole is left out: "a" plus U+1F600 needs 3 units, so
        // maxUnits 2 yields "a".
        if (units + UnitsOf(cp) > maxUnits) return false;
        units += UnitsOf(cp);
        AppendUtf8(out, cp);
        return true;
    });
    return out;
}

}  // namespace engine
