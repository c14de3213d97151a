/*
 * Drives a text field the way a player would: a tap gives it focus, typed text and keys then reach
 * it, and Return or a tap elsewhere ends the edit. The fixture records the field's change and
 * end-edit events in two lists, so tests can check both the stored text and what was reported.
 * Some tests set text directly or ask for the caret's rectangle, which needs no focus.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class InputFieldTest : public UiFixture {
  protected:
    InputFieldTest() {
        Canvas& canvas = MakeCanvas("Canvas");
        GameObject& go = MakeImage("Name", canvas.transform(), 100, 300, 400, 50);
        field_ = &go.AddComponent<InputField>();
        label_ = &CreateUiObject("Text", &go.transform()).AddComponent<Text>();
        // The label is a child lying over the field, so it is kept out of hit testing and a tap
        // meets the field's own image.
        label_->SetRaycastTarget(false);
        field_->SetTextComponent(label_);
        field_->onValueChanged.AddListener([this](const std::string& t) { changes_.push_back(t); });
        field_->onEndEdit.AddListener([this](const std::string& t) { ends_.push_back(t); });
        MakeImage("Ok", canvas.transform(), 700, 300, 100, 50).AddComponent<Button>();
    }
    InputField& field() { return *field_; }
    std::vector<std::string> changes_;
    std::vector<std::string> ends_;
    Text* label_ = nullptr;

  private:
    InputField* field_ = nullptr;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndEachChangeIsReported) {
    Text& hint = CreateUiObject("Hint", &field().transform()).AddComponent<Text>();
    field().SetPlaceholder(&hint);
    // Nothing has focus yet, so this text must be lost and the placeholder stay visible.
    ui().TypeText("ignored");
    EXPECT_EQ(field().text(), "");
    EXPECT_TRUE(hint.enabled());

    ui().Tap("Canvas/Name");
    ASSERT_TRUE(field().isFocused());
    ui().TypeText("玩家");
    ui().TypeText("01");
    ui().PressKey(KeyCode::Backspace);
    // One report for each call that changed the text, not for each character, and each carries the
    // whole text.
    EXPECT_EQ(changes_, (std::vector<std::string>{"玩家", "玩家01", "玩家0"}));
    EXPECT_EQ(label_->text(), "玩家0");
    EXPECT_FALSE(hint.enabled());
}

TEST_F(InputFieldTest, EditingEndsOnReturnOrOnAPressElsewhere) {
    ui().Tap("Canvas/Name");
    ui().TypeText("abc");
    ui().PressKey(KeyCode::Return);
    EXPECT_FALSE(field().isFocused());
    ui().Tap("Canvas/Name");
    // Taking focus again keeps the old text and appends to it, so the second end-edit reports
    // "abcd", not "d".
    ui().TypeText("d");
    ui().Tap("Canvas/Ok");
    EXPECT_EQ(ends_, (std::vector<std::string>{"abc", "abcd"}));
    ui().TypeText("x");  // focus went away
    EXPECT_EQ(field().text(), "abcd");
}

TEST_F(InputFieldTest, SwitchingAFocusedFieldOffDropsFocusWithoutEndEdit) {
    ui().Tap("Canvas/Name");
    ui().TypeText("ab");
    field().gameObject().SetActive(false);
    // Switched on again so that the typing below fails for want of focus, not because the object
    // is inactive.
    field().gameObject().SetActive(true);
    EXPECT_FALSE(field().isFocused());
    ui().TypeText("c");
    EXPECT_EQ(field().text(), "ab");
    EXPECT_TRUE(ends_.empty());
}

TEST_F(InputFieldTest, LimitCountsUtf16UnitsAndNeverSplitsACharacter) {
    field().SetCharacterLimit(4);
    ui().Tap("Canvas/Name");
    ui().TypeText("名字");  // 2 units
    ui().TypeText("😀");     // 2 units: now full
    ui().TypeText("x");
    EXPECT_EQ(field().text(), "名字😀");
    ui().PressKey(KeyCode::Backspace);  // removes the whole emoji
    EXPECT_EQ(field().text(), "名字");
    // Two units are in use and "a" makes three; the emoji needs two more, which would be five. It
    // is dropped whole and the fourth unit stays free, while the part of the input that fitted is
    // kept.
    ui().TypeText("a😀");  // "a" fits, the emoji no longer does
    EXPECT_EQ(field().text(), "名字a");
}

TEST_F(InputFieldTest, ControlCharactersAndInvalidBytesDoNotGetIn) {
    ui().Tap("Canvas/Name");
    // Tab, newline, 0x01 and DEL are dropped one by one and the letters around them stay. The
    // newline does not end the edit either, as the next typing still gets in.
    ui().TypeText("a\tb\nc\x01\x7f");
    EXPECT_EQ(field().text(), "abc");
    ui().TypeText("\xff");  // malformed UTF-8 reads as one replacement character
    EXPECT_EQ(field().text(), "abc\xEF\xBF\xBD");
}

TEST_F(InputFieldTest, SetTextReportsAChangeAndIntegerFieldsKeepDigits) {
    field().SetText("12");
    // The same text again is no change, so it must not be reported a second time.
    field().SetText("12");
    EXPECT_EQ(changes_, (std::vector<std::string>{"12"}));

    field().SetContentType(InputField::ContentType::IntegerNumber);
    // Text set from code passes the same kind of filter as typing: the "x" goes, the leading minus
    // stays.
    field().SetText("-4x2");
    EXPECT_EQ(field().text(), "-42");
    ui().Tap("Canvas/Name");
    // The minus is refused here because it would not stand first; only the 7 is added to "-42".
    ui().TypeText("a-7");
    EXPECT_EQ(field().text(), "-427");
}

TEST_F(InputFieldTest, TheCaretStandsAfterTheTextWhereTheLabelAlignsIt) {
    auto* rt = label_->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Stretches the label over the field, so the field's rectangle, 400x50 at (100, 300), can
    // serve as the label's in the sums below.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    const Rect box = field().GetComponent<RectTransform>()->worldRect();
    // Ten units a byte, lines 20 high.
    const auto widthOf = [](const std::string& s) { return 10.0f * static_cast<float>(s.size()); };
    // Lets the "ab\ncdef" case keep its line break.
    field().SetLineType(InputField::LineType::MultiLine);
    struct Case {
        Text::Alignment alignment;
        const char* text;
        float x;
        float y;
    };
    // The caret stands 1 unit right of the last line's end and 2 above that line's bottom. For
    // "abc" at middle left, x = 100 + 30 + 1 = 131; the line's top is 300 + (50 + 20) / 2 = 335,
    // so y = 335 - 20 + 2 = 317. In the two-line case only "cdef", 40 wide, counts for x. Empty
    // text is placed as one line of no width.
    const Case cases[] = {
        {Text::Alignment::MiddleLeft, "abc", box.x + 31, box.y + (box.height + 20) / 2 - 20 + 2},
        {Text::Alignment::UpperRight, "abc", box.xMax() + 1, box.yMax() - 20 + 2},
        {Text::Alignment::LowerCenter, "ab\ncdef", box.x + (box.width + 40) / 2 + 1, box.y + 2},
        {Text::Alignment::MiddleLeft, "", box.x + 1, box.y + (box.height + 20) / 2 - 20 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label_->SetAlignment(c.alignment);
        field().SetText(c.text);
        const Rect caret = field().CaretRect(widthOf, 20);
        EXPECT_FLOAT_EQ(caret.x, c.x);
        EXPECT_FLOAT_EQ(caret.y, c.y);
        EXPECT_FLOAT_EQ(caret.width, InputField::kCaretWidth);
        EXPECT_FLOAT_EQ(caret.height, 16);
    }
    // Without a label there is nothing to align to, and the caret's rectangle comes back with no
    // height.
    field().SetTextComponent(nullptr);
    EXPECT_FLOAT_EQ(field().CaretRect(widthOf, 20).height, 0);
}

TEST_F(InputFieldTest, TheCaretBlinksFromTheLastEditAndOnlyWhileFocused) {
    EXPECT_FALSE(field().CaretVisible());
    ui().Tap("Canvas/Name");
    ASSERT_TRUE(field().isFocused());
    EXPECT_TRUE(field().CaretVisible());
    harness().StepSeconds(0.6f);
    EXPECT_FALSE(field().CaretVisible());
    // Typing shows it at once and holds the blink's start.
    ui().TypeText("a");
    EXPECT_TRUE(field().CaretVisible());
    // The three steps from here reach about 0.4, 0.6 and 1.05 seconds after the letter was typed:
    // shown, hidden, shown again.
    harness().StepSeconds(0.4f);
    EXPECT_TRUE(field().CaretVisible());
    harness().StepSeconds(0.2f);
    EXPECT_FALSE(field().CaretVisible());
    harness().StepSeconds(0.45f);
    EXPECT_TRUE(field().CaretVisible());
    // Pressed while the blink is in its visible phase, so the caret can only vanish because focus
    // ended.
    ui().PressKey(KeyCode::Return);
    EXPECT_FALSE(field().CaretVisible());
}

TEST_F(InputFieldTest, AFieldMarkedToBeSelectedOnStartTakesTheFocus) {
    GameObject& go = MakeImage("First", *field().transform().parent(), 100, 200, 400, 50);
    auto& first = go.AddComponent<InputField>();
    first.SetSelectOnStart(true);
    // The mark alone gives no focus; it takes effect in the next frame, without a tap.
    EXPECT_FALSE(first.isFocused());
    harness().Step();
    EXPECT_TRUE(first.isFocused());
    ui().TypeText("玩家");
    EXPECT_EQ(first.text(), "玩家");
    EXPECT_EQ(field().text(), "");
}

}  // namespace
}  // namespace engine::test
