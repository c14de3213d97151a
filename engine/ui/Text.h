#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// A text label: any Unicode (UTF-8), several lines split at "\n" (a
// "\r\n" counts as one break), drawn in its colour with its alpha.
class Text final : public Graphic {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    // Resource path of the font; empty: the backend's default font.
    const std::string& font() const { return font_; }
    void SetFont(std::string path) { font_ = std::move(path); }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

    // The lines as drawn.
    std::vector<std::string> lines() const;

    std::string Describe() const override;
    static void Register();

  private:
    std::string text_;
    int fontSize_ = 14;
    std::string font_;
    Alignment alignment_ = Alignment::UpperLeft;
    float lineSpacing_ = 1.0f;
};

}  // namespace engine
