#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// Surface settings of a renderer: a main colour ("_Color"), named colours
// such as "_EmissionColor", and shader keywords such as "_EMISSION".
class Material {
  public:
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kEmissionKeyword = "_EMISSION";

    Color color;  // the main colour

    void SetColor(std::string_view property, const Color& value);
    // Unset colours read as black (the main colour as set).
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // What is drawn as glow: the emission colour while "_EMISSION" is on,
    // else black.
    Color emission() const;

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
