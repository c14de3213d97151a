#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A small INI reader with deliberately plain rules: the first section of a
// name and the first value of a key win, there is no comment syntax (";a=b"
// is the key ";a"), and names compare exactly. Common INI libraries resolve
// duplicates the other way, which would change which text the player sees.
class IniFile {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // Never fails: lines that are not sections or pairs are ignored. A leading
    // UTF-8 byte-order mark is skipped; LF, CRLF and CR all end a line.
    static IniFile Parse(std::string_view text);

    bool HasSection(std::string_view section) const;
    // The section's pairs in file order; empty when there is no such section.
    const Pairs& Section(std::string_view section) const;
    // Null when the section or the key is absent.
    const std::string* Find(std::string_view section, std::string_view key) const;
    // The value, or the empty text when absent.
    std::string Get(std::string_view section, std::string_view key) const;

  private:
    struct SectionData {
        Pairs pairs;
        std::unordered_map<std::string, std::size_t> index;
    };
    const SectionData* Lookup(std::string_view section) const;

    std::unordered_map<std::string, SectionData> sections_;
};

}  // namespace engine
