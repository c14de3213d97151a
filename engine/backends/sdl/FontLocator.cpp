/*
 * A font file is resolved in up to three steps: the explicit setting, then family with language,
 * then language alone. Match runs each fontconfig query and turns every failure into an empty
 * path, which is what sends Locate on to the next step.
 */
#include "engine/backends/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine::sdl {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

const FcChar8* Chars(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

}  // namespace

std::filesystem::path FontLocator::Match(const std::string& family, const std::string& lang) {
    if (FcInit() == FcFalse) return {};
    Pattern pattern(FcPatternCreate());
    if (!pattern) return {};
    if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, Chars(family));
    if (!lang.empty()) FcPatternAddString(pattern.get(), FC_LANG, Chars(lang));
    // FcFontMatch expects both substitutions first: the configuration's rules, then defaults for
    // properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) return {};

    // fontconfig always answers with something; a Latin-only fallback would
    // draw every Chinese label as boxes, so the match must cover the language.
    if (!lang.empty()) {
        FcLangSet* langs = nullptr;
        // Only a different language is refused; the same language for another territory still
        // passes.
        if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &langs) != FcResultMatch ||
            FcLangSetHasLang(langs, Chars(lang)) == FcLangDifferentLang) {
            return {};
        }
    }
    // The string belongs to match, so it is copied into the returned path before match is
    // destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return {};
    return std::filesystem::path(reinterpret_cast<const char*>(file));
}

std::filesystem::path FontLocator::Locate() const {
    if (!overridePath.empty()) {
        // With an error code, a failing file check returns false instead of throwing, and the
        // search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(overridePath, ec)) return overridePath;
        Log::Warning("font setting " + overridePath + " is not a readable file; asking fontconfig");
    }
    if (auto found = Match(family, lang); !found.empty()) return found;
    // Any family will do as long as it covers the language.
    if (auto found = Match("", lang); !found.empty()) return found;
    Log::Error("no font for language " + lang + " found through fontconfig (install fonts-wqy-microhei)");
    return {};
}

}  // namespace engine::sdl
