/*
 * Splits a label's string into lines, sums up its state for dumps, and binds its fields by name in
 * the component registry.
 */
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"

namespace engine {

std::vector<std::string> Text::lines() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Yields one line more than there are newlines: empty text gives one empty line, and "a\n"
    // gives "a" and "".
    while (true) {
        const std::size_t nl = text_.find('\n', start);
        std::string line = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Drops a single '\r' at the end of a line, including one that ends the text with no '\n'
        // after it; a '\r' inside a line stays.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string Text::Describe() const {
    std::string escaped;
    // Breaks are escaped to keep the summary on one line. Going byte by byte is fine for UTF-8,
    // since the bytes of multi-byte characters never equal these ASCII ones.
    for (char c : text_) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '"') {
            escaped += "\\\"";
        } else {
            escaped += c;
        }
    }
    std::string out = fmt::format("Text(\"{}\", color=({:g},{:g},{:g},{:g})", escaped, color_.r, color_.g,
                                  color_.b, color_.a);
    if (!raycastTarget_) out += ", noRaycast";
    return out + ")";
}

void Text::Register() {
    // An alignment added to the enum needs a row here as well, or it has no name in the binding.
    ComponentRegistry::Register<Text>("Text", [](FieldBinder<Text>& b) {
        b.Field("text", &Text::text_)
            .Field<Color>("color", &Text::color_)
            .Field<bool>("raycastTarget", &Text::raycastTarget_)
            .Field("fontSize", &Text::fontSize_)
            .Field("font", &Text::font_)
            .Field("lineSpacing", &Text::lineSpacing_)
            .Enum("alignment", &Text::alignment_,
                  {{"UpperLeft", Alignment::UpperLeft},
                   {"UpperCenter", Alignment::UpperCenter},
                   {"UpperRight", Alignment::UpperRight},
                   {"MiddleLeft", Alignment::MiddleLeft},
                   {"MiddleCenter", Alignment::MiddleCenter},
                   {"MiddleRight", Alignment::MiddleRight},
                   {"LowerLeft", Alignment::LowerLeft},
                   {"LowerCenter", Alignment::LowerCenter},
                   {"LowerRight", Alignment::LowerRight}});
    });
}

}  // namespace engine
