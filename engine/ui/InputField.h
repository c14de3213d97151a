#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line (or multi-line) text entry. It takes typed text while it is
// the event system's selection (a press on it selects it). onValueChanged
// fires on every change, also from SetText; onEndEdit when editing stops
// (Return, Escape, or a press elsewhere), not when the field is switched off.
class InputField final : public Selectable,
                         public IPointerDownHandler,
                         public ISelectHandler,
                         public IDeselectHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };
    enum class LineType { SingleLine, MultiLine };

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the character limit and filtered by the content type.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    // In UTF-16 units, as names are counted; 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType t) { contentType_ = t; }
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType t) { lineType_ = t; }

    const Handle<Text>& textComponent() const { return textComponent_; }
    void SetTextComponent(Handle<Text> t);
    // Shown (enabled) only while the text is empty.
    const Handle<Graphic>& placeholder() const { return placeholder_; }
    void SetPlaceholder(Handle<Graphic> g);

    bool isFocused() const { return focused_; }
    // Focus from code (through the event system's selection when there is one).
    void ActivateInputField();
    void DeactivateInputField();

    // The caret: a thin bar one line high at the insertion point (after the
    // typed text), in the label's world units, y up. widthOf measures one line
    // of the label's text, lineHeight is its font's line height; empty without
    // a label.
    static constexpr float kCaretWidth = 2.0f;
    Rect CaretRect(const std::function<float(const std::string&)>& widthOf, float lineHeight) const;
    // While focused, on for half a second and off for half, counted from the
    // last focus or edit, so it stands still while the player types.
    bool CaretVisible() const;
    // Focused when it starts (the first field of a form).
    bool selectOnStart() const { return selectOnStart_; }
    void SetSelectOnStart(bool on) { selectOnStart_ = on; }

    // Typed text and editing keys, given by the event system while focused.
    void TypeText(std::string_view utf8);
    void PressKey(KeyCode key);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    std::string Describe() const override;
    static void Register();

  private:
    std::string Filter(std::string_view text) const;
    bool Accepts(const std::string& current, char32_t cp) const;
    void Replace(std::string text, bool notify);
    void UpdateLabel();
    void UpdatePlaceholder();
    void EndEdit();
    void RestartCaret();

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    bool focused_ = false;
    bool started_ = false;
    bool selectOnStart_ = false;
    double caretSince_ = 0.0;
};

}  // namespace engine
