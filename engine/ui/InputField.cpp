/*
 * Holds the text of an entry field, filters what goes into it and keeps the label, placeholder and
 * caret in step. Setters, typed text and editing keys build a new string and hand it to Replace,
 * which stores it, updates the label and tells the listeners. Focus normally follows the event
 * system's selection through OnSelect and OnDeselect; without an event system the field sets it
 * itself. Awake cleans text that a layout wrote directly, and Start then shows or hides the
 * placeholder.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerBinder.h"
#include "engine/core/Time.h"
#include "engine/platform/TextUtil.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Judges one code point against the text kept so far, so the answer depends on what came before
// it.
bool InputField::Accepts(const std::string& current, char32_t cp) const {
    // Control characters never enter a field; a line break only a multi-line one.
    if (cp == U'\n') return lineType_ == LineType::MultiLine;
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
    // Code points above 0xFFFF take two UTF-16 units. With a limit of 5 and 4 units present, an
    // emoji is refused (4 + 2 = 6) but a plain letter still fits.
    if (characterLimit_ > 0 &&
        Utf16Length(current) + (cp > 0xFFFF ? 2u : 1u) > static_cast<std::size_t>(characterLimit_)) {
        return false;
    }
    switch (contentType_) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            return (cp >= U'0' && cp <= U'9') || (cp == U'-' && current.empty());
        case ContentType::DecimalNumber:
            if (cp >= U'0' && cp <= U'9') return true;
            // A minus sign is taken only as the first character, and one decimal point at most:
            // "-1.2.3" becomes "-1.23".
            if (cp == U'-') return current.empty();
            return cp == U'.' && current.find('.') == std::string::npos;
    }
    return false;
}

std::string InputField::Filter(std::string_view text) const {
    std::string out;
    for (char32_t cp : DecodeUtf8(text)) {
        if (cp == U'\r') continue;
        // Checked against the output, not the input: in an integer field "a-5" gives "-5", because
        // the refused letter leaves the output empty.
        if (Accepts(out, cp)) AppendUtf8(out, cp);
    }
    return out;
}

void InputField::Replace(std::string text, bool notify) {
    // Setting the same text again neither restarts the caret nor calls listeners.
    if (text == text_) return;
    text_ = std::move(text);
    RestartCaret();
    UpdateLabel();
    // Called last, so listeners find the new text and label already in place.
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Replace(Filter(text), true);
}
void InputField::SetTextWithoutNotify(std::string_view text) {
    Replace(Filter(text), false);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Text that is already too long is cut at once, and listeners hear of it.
    if (characterLimit_ > 0) Replace(TruncateUtf16(text_, static_cast<std::size_t>(characterLimit_)), true);
}

void InputField::SetTextComponent(Handle<Text> t) {
    textComponent_ = std::move(t);
    UpdateLabel();
}

void InputField::SetPlaceholder(Handle<Graphic> g) {
    placeholder_ = std::move(g);
    UpdateLabel();
}

void InputField::RestartCaret() {
    caretSince_ = Time::timeAsDouble();
}

bool InputField::CaretVisible() const {
    // At 2.3 seconds after the last restart the remainder is 0.3 and the caret shows; at 2.7 it is
    // hidden.
    return focused_ && std::fmod(Time::timeAsDouble() - caretSince_, 1.0) < 0.5;
}

Rect InputField::CaretRect(const std::function<float(const std::string&)>& widthOf, float lineHeight) const {
    const Text* label = textComponent_.Get();
    const RectTransform* rt = label != nullptr ? label->GetComponent<RectTransform>() : nullptr;
    if (rt == nullptr) return {};
    const Rect box = rt->worldRect();
    const auto lines = label->lines();
    // Empty text still counts as one row, so the caret has a line to stand on.
    const float rows = static_cast<float>(std::max<std::size_t>(1, lines.size()));
    const float lastWidth = widthOf(lines.empty() ? std::string() : lines.back());
    // Alignments run upper, middle, lower, each left, centre, right.
    const int column = static_cast<int>(label->alignment()) % 3;
    // Alignment value 5 gives column 2 and row 1, that is, middle right.
    const int row = static_cast<int>(label->alignment()) / 3;
    // The x where the last line ends. Centred text 60 wide in a box 200 wide runs from 70 to 130,
    // and (200 + 60) / 2 = 130.
    const float x = column == 0   ? box.x + lastWidth
                    : column == 1 ? box.x + (box.width + lastWidth) * 0.5f
                                  : box.xMax();
    const float blockTop = row == 0   ? box.yMax()
                           : row == 1 ? box.y + (box.height + lineHeight * rows) * 0.5f
                                      : box.y + lineHeight * rows;
    // The bottom of the last line. Two rows of 20 centred in a height of 100 have their top at 70
    // and their bottom at 30.
    const float lineBottom = blockTop - lineHeight * rows;
    // A pixel clear of the last glyph, a little shorter than the line.
    return {x + 1.0f, lineBottom + 2.0f, kCaretWidth, std::max(0.0f, lineHeight - 4.0f)};
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.Get()) t->SetText(text_);
    // Before Start the placeholder is left alone; Start brings it up to date.
    if (started_) UpdatePlaceholder();
}

void InputField::UpdatePlaceholder() {
    // Switched only when its state is wrong, so further typing does not touch it.
    if (Graphic* p = placeholder_.Get(); p != nullptr && p->enabled() != text_.empty())
        p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) {
        // Focus is not set here; it arrives through OnSelect when the selection changes.
        es->SetSelectedGameObject(&gameObject());
    } else {
        focused_ = true;
        RestartCaret();
    }
}

void InputField::DeactivateInputField() {
    EventSystem* es = EventSystem::current();
    if (es != nullptr && es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
    // Covers a field that has focus without being selected. If deselecting has already ended the
    // edit, this does nothing.
    EndEdit();
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that deactivates the field again does not fire the
    // event twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::TypeText(std::string_view utf8) {
    if (!focused_ || !IsInteractable()) return;
    // Works on a copy, so a run of several characters gives one change event instead of one for
    // each.
    std::string next = text_;
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (cp == U'\r') continue;
        if (Accepts(next, cp)) AppendUtf8(next, cp);
    }
    Replace(std::move(next), true);
}

void InputField::PressKey(KeyCode key) {
    if (!focused_ || !IsInteractable()) return;
    if (key == KeyCode::Backspace) {
        std::string next = text_;
        PopBackUtf8(next);
        Replace(std::move(next), true);
    } else if (key == KeyCode::Return && lineType_ == LineType::MultiLine) {
        // Goes through TypeText so that the line break passes the same checks as typed text.
        TypeText("\n");
    } else if (key == KeyCode::Return || key == KeyCode::Escape) {
        DeactivateInputField();
    }
}

void InputField::Awake() {
    // The layout's text has not been through the filter yet. Listeners are not told of this
    // change.
    text_ = Filter(text_);
    UpdateLabel();
}

// The placeholder is another component; switching it is left out of the
// wake step, which may run while the engine is still building the tree.
void InputField::Start() {
    started_ = true;
    UpdatePlaceholder();
    // Comes after the placeholder update, in Start rather than Awake, because selecting reaches
    // out to the event system.
    if (selectOnStart_) ActivateInputField();
}

void InputField::OnDisable() {
    // Loses focus quietly: during teardown the end-edit listeners' owners may
    // already be gone.
    focused_ = false;
    // With focus already cleared, the OnDeselect that follows from this finds nothing to end and
    // stays silent.
    EventSystem* es = EventSystem::current();
    if (es != nullptr && es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
}

// Empty but needed: the event system selects the nearest object with a down handler, and this
// makes the field one.
void InputField::OnPointerDown(PointerEventData& /*e*/) {}  // the event system selects it

void InputField::OnSelect() {
    // A field that is not interactable may be selected but gets no focus, so typed text is
    // ignored.
    if (!IsInteractable()) return;
    focused_ = true;
    RestartCaret();
}

void InputField::OnDeselect() {
    EndEdit();
}

std::string InputField::Describe() const {
    return fmt::format("InputField(\"{}\"{}, {})", text_, focused_ ? ", focused" : "", DescribeFlags());
}

void InputField::Register() {
    ComponentRegistry::Register<InputField>("InputField", [](FieldBinder<InputField>& b) {
        // These bypass the setters. A negative character limit therefore stays as it is, and
        // Accepts treats it as no limit.
        b.Field<bool>("interactable", &InputField::interactable_)
            .Field("text", &InputField::text_)
            .Field("characterLimit", &InputField::characterLimit_)
            .Field("selectOnStart", &InputField::selectOnStart_)
            .Field("textComponent", &InputField::textComponent_)
            .Field("placeholder", &InputField::placeholder_)
            .Enum("contentType", &InputField::contentType_,
                  {{"Standard", ContentType::Standard},
                   {"IntegerNumber", ContentType::IntegerNumber},
                   {"DecimalNumber", ContentType::DecimalNumber}})
            .Enum("lineType", &InputField::lineType_,
                  {{"SingleLine", LineType::SingleLine}, {"MultiLine", LineType::MultiLine}})
            .Custom("onValueChanged",
                    [](InputField& c, const nlohmann::json& j, const RefResolver& refs) {
                        for (auto& call :
                             ListenerBinder::Bind(c, "InputField.onValueChanged", ArgKind::Text, j, refs)) {
                            // The listener holds its own copy of the bound call, as the loop
                            // variable is gone by the time the event fires.
                            c.onValueChanged.AddListener(
                                [call](const std::string& v) { call(CallArg::Text(v)); });
                        }
                    })
            .Custom("onEndEdit", [](InputField& c, const nlohmann::json& j, const RefResolver& refs) {
                for (auto& call : ListenerBinder::Bind(c, "InputField.onEndEdit", ArgKind::Text, j, refs)) {
                    c.onEndEdit.AddListener([call](const std::string& v) { call(CallArg::Text(v)); });
                }
            });
    });
}

}  // namespace engine
