#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/UiBatch.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

namespace engine::sdl {

class TextRenderer;
class TextureCache;

// Draws the interface: canvases by sorting order (higher on top), each
// canvas's widgets depth-first in sibling order, clipped by rectangle masks.
// Images show their sprite (or plain colour) tinted, filled images only
// their filled part; texts use the CJK font. Operable widgets show their
// state on their own image: dimmed when not interactable, darker while
// pressed; a button that cannot be pressed is greyed with all it holds. Open drop-down lists, and the focused
// field's caret and input method text, are drawn over everything.
class UiPainter {
  public:
    struct Pointer {
        bool pressed = false;
        Vector2 position{0.0f};  // screen pixels, y up
    };

    UiPainter(UiBatch& batch, TextRenderer& text, TextureCache& textures)
        : batch_(batch), text_(text), textures_(textures) {}

    // composition: the input method's uncommitted text; the focused field blinks its own caret.
    void Draw(int width, int height, const Pointer& pointer, const std::string& composition, double seconds);

    // Where the focused input field is (screen pixels, y up), for the input method's window.
    const std::optional<Rect>& focusedField() const { return focusedField_; }

    // The tint a widget's own image gets for its state.
    static Color StateTint(const Color& base, bool interactable, bool pressed);
    // The colour of a graphic on or inside a button that cannot be pressed.
    static Color DisabledTint(const Color& base);

  private:
    // disabled: inside a button that cannot be pressed.
    void DrawTree(const GameObject& go, const Canvas& owner, bool disabled);
    void DrawImage(const Image& image, bool disabled);
    void DrawText(const Text& text, bool disabled);
    void DrawTextIn(const std::string& content, const Text& style, const Rect& box, int pixelSize,
                    Color color);
    void DrawDropdownList(const Dropdown& dropdown);
    void DrawFieldDecor(const InputField& field);
    void FillRect(const Rect& r, Color c);
    PixelRect ToPixels(const Rect& r) const;
    void PushClip(const Rect& r);
    void PopClip();
    bool Pressed(const Rect& r) const;

    UiBatch& batch_;
    TextRenderer& text_;
    TextureCache& textures_;
    int width_ = 0;
    int height_ = 0;
    Pointer pointer_;
    std::string composition_;
    double seconds_ = 0.0;
    std::vector<Rect> clips_;
    std::vector<const Dropdown*> openLists_;
    const InputField* focused_ = nullptr;
    std::optional<Rect> focusedField_;
    std::vector<UiVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::sdl
