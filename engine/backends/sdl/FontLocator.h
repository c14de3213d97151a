#pragma once

#include <filesystem>
#include <string>

namespace engine::sdl {

// Finds the interface font. All visible texts are Chinese, so the default
// asks fontconfig for a family that covers simplified Chinese; a setting
// (a file path) wins when it names a readable file.
class FontLocator {
  public:
    static constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
    static constexpr const char* kDefaultLang = "zh-cn";

    // The setting: an explicit font file; empty to ask fontconfig.
    std::string overridePath;
    std::string family = kDefaultFamily;
    std::string lang = kDefaultLang;

    // The file to use; empty (with an error line) when nothing fits.
    std::filesystem::path Locate() const;

    // fontconfig's best match for family and lang that really covers lang;
    // empty when there is none.
    static std::filesystem::path Match(const std::string& family, const std::string& lang);
};

}  // namespace engine::sdl
