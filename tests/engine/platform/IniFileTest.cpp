/*
 * Parses INI texts, from fixture files and from short strings, and checks which keys land in which
 * section. Lookups go by exact section and key. The header cases work indirectly: a key on the
 * following line shows whether the section was opened.
 */
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/platform/IniFile.h"

using engine::IniFile;

namespace {

// Binary mode passes CR and LF to the parser as they stand in the file. file_size() throws if the
// fixture is missing, so a wrong path fails the test instead of giving an empty text.
std::string ReadFixture(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(KORVANE_TEST_DATA) / "data" / "ini" / name;
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

struct LookupCase {
    const char* section;
    const char* key;
    const char* expected;  // null: absent
};

// GoogleTest finds this by argument-dependent lookup and shows section and key instead of the raw
// bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.section << "/" << c.key;
}

class IniRulesFixture : public ::testing::TestWithParam<LookupCase> {
  protected:
    // Shared by the cases of this suite, which only read it, so the file is parsed once.
    static IniFile ini;
    static void SetUpTestSuite() { ini = IniFile::Parse(ReadFixture("rules.ini")); }
};
IniFile IniRulesFixture::ini;

TEST_P(IniRulesFixture, FindsTheFirstValueUnderTheExactKey) {
    const LookupCase& c = GetParam();
    // Find tells an absent key (null) from an empty value, while Get gives "" for both: under
    // Mission, "Empty" has a value and "Mission_3" has none.
    const std::string* v = ini.Find(c.section, c.key);
    if (c.expected == nullptr) {
        EXPECT_EQ(v, nullptr) << c.section << "/" << c.key << " = " << (v ? *v : "");
        EXPECT_EQ(ini.Get(c.section, c.key), "");
    } else {
        ASSERT_NE(v, nullptr) << c.section << "/" << c.key;
        EXPECT_EQ(*v, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RulesFile, IniRulesFixture,
    ::testing::Values(
        // Spaces around key and value are trimmed; "\n" stays two characters.
        LookupCase{"Mission", "Mission_0", "第一段\\n第二段"},
        LookupCase{"Mission", "Mission_1", "first value"},                    // first of two wins
        LookupCase{"Mission", ";Mission_2", "semicolon is part of the key"},  // no comments
        LookupCase{"Mission", "Mission_2", nullptr},
        LookupCase{"Mission", "Empty", ""},     // present, empty value
        LookupCase{"Mission", "Inner", "a=b"},  // split at the first "="
        LookupCase{"Mission", "mission_1", "lower case is another key"},
        LookupCase{"Mission", "Mission_3", nullptr},  // "[ Mission ]" is another section
        LookupCase{" Mission ", "Mission_3", "in a section with spaces"},
        LookupCase{"Mission", "Mission_4", nullptr},  // repeated section skipped
        LookupCase{"Mission", "Mission_5", nullptr}, LookupCase{"Other", "Mission_5", "other section"},
        LookupCase{"Mission", "orphan", nullptr},       // before any section
        LookupCase{"Mission", "", nullptr},             // "=value without key"
        LookupCase{"mission", "Mission_1", nullptr}));  // section names exact

TEST(IniFile, KeepsPairsInFileOrderAndSkipsIgnoredLines) {
    const IniFile ini = IniFile::Parse(ReadFixture("rules.ini"));
    // The comparison is ordered. The second Mission_1, the line without a key and the repeated
    // section must leave no entry.
    const IniFile::Pairs expected{{"Mission_0", "第一段\\n第二段"},
                                  {"Mission_1", "first value"},
                                  {";Mission_2", "semicolon is part of the key"},
                                  {"Empty", ""},
                                  {"Inner", "a=b"},
                                  {"mission_1", "lower case is another key"}};
    EXPECT_EQ(ini.Section("Mission"), expected);
    EXPECT_TRUE(ini.Section("Absent").empty());
    EXPECT_FALSE(ini.HasSection("Absent"));
}

TEST(IniFile, AcceptsEveryLineEnding) {
    const IniFile ini = IniFile::Parse(ReadFixture("lineends.ini"));
    // A CR left on the value would make this "1\r" and fail.
    EXPECT_EQ(ini.Get("Crlf", "A"), "1");
    EXPECT_EQ(ini.Get("Crlf", "B"), "2");
    EXPECT_EQ(ini.Get("Crlf", "C"), "3");  // CR alone, and no final line end
}

struct SectionLineCase {
    const char* text;
    bool opensSectionX;
};

// Control and non-ASCII bytes as \xNN, so a byte-order mark or a tab shows in the test name.
void PrintTo(const SectionLineCase& c, std::ostream* os) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *os << '"';
    for (const char ch : std::string_view(c.text)) {
        // Plain char may be signed; 0xEF would then be negative, and so would its index into kHex.
        // As unsigned it prints as \xEF, high digit E and low digit F.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b >= 0x7F) {
            *os << "\\x" << kHex[b >> 4] << kHex[b & 0xF];
        } else {
            *os << ch;
        }
    }
    *os << '"';
}

class IniSectionLines : public ::testing::TestWithParam<SectionLineCase> {};

// The key line after the text lands in X only if the text opened X. "[x]" is false here because it
// names another section, as case counts; "[X] ;c" is false because the line does not end in a
// bracket.
TEST_P(IniSectionLines, OpensASectionOnlyForABracketedLineOfThreeOrMore) {
    const SectionLineCase& c = GetParam();
    const IniFile ini = IniFile::Parse(std::string(c.text) + "\nk=v\n");
    EXPECT_EQ(ini.Get("X", "k") == "v", c.opensSectionX) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Lines, IniSectionLines,
                         ::testing::Values(SectionLineCase{"[X]", true}, SectionLineCase{"  [X]\t", true},
                                           SectionLineCase{"[X", false}, SectionLineCase{"X]", false},
                                           SectionLineCase{"[x]", false}, SectionLineCase{"[X] ;c", false},
                                           // A leading byte-order mark is not part of the first line.
                                           SectionLineCase{"\xEF\xBB\xBF[X]", true}));

TEST(IniFile, EmptyAndBracketOnlyTextsGiveNoSections) {
    EXPECT_FALSE(IniFile::Parse("").HasSection(""));
    // The second "[]" must leave Mission as the current section, so that k still falls under it.
    const IniFile ini = IniFile::Parse("[]\n[Mission]\n[]\nk=v\n");
    EXPECT_FALSE(ini.HasSection(""));
    EXPECT_EQ(ini.Get("Mission", "k"), "v");  // "[]" is too short to open a section
}

}  // namespace
