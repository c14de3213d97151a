/*
 * Converts between hex text and raw byte strings for the protocol tests; ToHex puts one space
 * between bytes, and FromHex skips whitespace.
 */
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

// "0a 03 61 62" <-> bytes, so fixtures read like a wire dump.
inline std::string FromHex(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int v = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // A letter past f lands above 15: g gives 16 and throws.
        if (v < 0 || v > 15) throw std::invalid_argument("bad hex");
        // high is -1 while no digit waits for its partner. For 61 it becomes 6, then 6 * 16 + 1 =
        // 97 is stored.
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd hex");
    return out;
}

inline std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading as unsigned keeps bytes from 0x80 up positive, so both indexes stay within 0 to 15.
    for (unsigned char b : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}
