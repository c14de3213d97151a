/*
 * Converts between bytes and Base64 text with OpenSSL's EVP coder. Decoding trims the text, checks
 * its shape and only then feeds it to a decode context; a failure at any of these stages gives an
 * empty optional. Both encoders end in one block call that fills a presized string.
 */
#include "engine/platform/Base64.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace engine {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// OpenSSL's decoder skips blanks and accepts some sloppy input, so the shape is
// checked here first: groups of four, padding only at the very end.
bool IsWellFormed(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    // At most two '=' count as padding, so in "Q===" the second character is still checked against
    // the alphabet and refused.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!IsAlphabet(text[i])) return false;
    }
    return true;
}

struct EncodeContextDeleter {
    void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    text = Trim(text);
    if (!IsWellFormed(text)) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    // Blank text is a success with no bytes, distinct from a refusal.
    if (text.empty()) return std::vector<std::uint8_t>{};

    std::unique_ptr<EVP_ENCODE_CTX, EncodeContextDeleter> ctx(EVP_ENCODE_CTX_new());
    if (!ctx) return std::nullopt;
    EVP_DecodeInit(ctx.get());
    int written = 0;
    int finalWritten = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // Zero only means that the end of the data was seen, as after padding, so just a negative
    // result is an error.
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &written, in, static_cast<int>(text.size())) < 0) {
        return std::nullopt;
    }
    if (EVP_DecodeFinal(ctx.get(), out.data() + written, &finalWritten) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte: 4 input bytes reserve
    // 4 * 2 + 1 = 9, cut back to 8 below.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Base64::Encode(const std::vector<std::uint8_t>& bytes) {
    return Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace engine
