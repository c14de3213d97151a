#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard-alphabet Base64. Decoding is strict: a text with a character outside
// the alphabet, a length that is not a multiple of four or misplaced padding is
// refused rather than half-decoded. Blanks and line ends around the text are
// ignored, since web replies often end with a newline.
class Base64 {
  public:
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
    static std::string Encode(const std::vector<std::uint8_t>& bytes);
    static std::string Encode(std::string_view bytes);
};

}  // namespace engine
