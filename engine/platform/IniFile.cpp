/*
 * Parses INI text into sections held by name, each keeping its pairs in file order beside an index
 * from key to position. Parse walks the lines and fills the section that the latest header opened.
 * The lookups share one section search, and Find and Section hand out pointers or references into
 * the parsed object, so those must not outlive it.
 */
#include "engine/platform/IniFile.h"

namespace engine {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits at LF, CRLF or CR; calls fn for each line without its terminator.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        fn(text.substr(start, i - start));
        // Steps over the second half of a CRLF, so "a\r\nb" gives two lines and no empty one
        // between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) fn(text.substr(start));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    IniFile ini;
    SectionData* current = nullptr;  // null: before any section, or in a repeated one
    ForEachLine(text, [&](std::string_view raw) {
        const std::string_view line = Trim(raw);
        // "[]" is too short to be a header; it has no '=' either, so it is ignored and the current
        // section stays open.
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            const std::string name(line.substr(1, line.size() - 2));
            // References to unordered_map elements survive rehashing, so current stays valid. A
            // repeated name sets it to null, which drops the lines up to the next new header.
            const auto [it, added] = ini.sections_.try_emplace(name);
            current = added ? &it->second : nullptr;
            return;
        }
        if (current == nullptr) return;
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) return;
        const std::string key(Trim(line.substr(0, eq)));
        if (key.empty() || current->index.contains(key)) return;
        // Must precede the append, since size() is then the position the pair is about to take.
        current->index.emplace(key, current->pairs.size());
        current->pairs.emplace_back(key, std::string(Trim(line.substr(eq + 1))));
    });
    return ini;
}

const IniFile::SectionData* IniFile::Lookup(std::string_view section) const {
    const auto it = sections_.find(std::string(section));
    return it == sections_.end() ? nullptr : &it->second;
}

bool IniFile::HasSection(std::string_view section) const {
    return Lookup(section) != nullptr;
}

const IniFile::Pairs& IniFile::Section(std::string_view section) const {
    // A shared empty list lets the function return a valid reference when the section is absent.
    static const Pairs kNone;
    const SectionData* s = Lookup(section);
    return s == nullptr ? kNone : s->pairs;
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const SectionData* s = Lookup(section);
    if (s == nullptr) return nullptr;
    const auto it = s->index.find(std::string(key));
    return it == s->index.end() ? nullptr : &s->pairs[it->second].second;
}

std::string IniFile::Get(std::string_view section, std::string_view key) const {
    const std::string* v = Find(section, key);
    return v == nullptr ? std::string() : *v;
}

}  // namespace engine
