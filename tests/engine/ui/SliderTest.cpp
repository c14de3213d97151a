/*
 * Checks how a slider settles its value against its bounds and when it tells its listeners. The
 * fixture places one slider at 100 to 500 across the screen and records each notification in
 * events_, so a test can compare the whole sequence of values and not just the last. Changes come
 * from the setters or from simulated taps and drags, and a setter that leaves the value as it was
 * must add nothing to the record.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Slider.h"

namespace engine::test {
namespace {

class SliderTest : public UiFixture {
  protected:
    SliderTest() {
        Canvas& canvas = MakeCanvas("Canvas");
        GameObject& go = MakeImage("Count", canvas.transform(), 100, 100, 400, 40);
        slider_ = &go.AddComponent<Slider>();
        // Attached before a test makes its first change, so no notification is missed. The lambda
        // holds this, so it is valid only while the fixture lives.
        slider_->onValueChanged.AddListener([this](float v) { events_.push_back(v); });
    }
    Slider& slider() { return *slider_; }
    std::vector<float> events_;

  private:
    // Not owned: the game object made in the constructor holds the component.
    Slider* slider_ = nullptr;
};

TEST_F(SliderTest, ProgrammaticChangesFireOnlyWhenTheValueChanges) {
    slider().SetMaxValue(10.0f);
    EXPECT_TRUE(events_.empty());  // value 0 stays 0

    slider().SetValue(4.0f);
    slider().SetValue(4.0f);
    EXPECT_EQ(events_, (std::vector<float>{4.0f}));

    slider().SetValueWithoutNotify(6.0f);
    EXPECT_FLOAT_EQ(slider().value(), 6.0f);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(SliderTest, ClampingBySetValueAndByNewBoundsFiresWithTheClampedValue) {
    slider().SetMaxValue(10.0f);
    slider().SetValue(25.0f);  // past the maximum
    slider().SetValue(-3.0f);  // below the minimum
    slider().SetValue(7.0f);
    slider().SetMaxValue(5.0f);   // pulls the value down
    slider().SetMaxValue(20.0f);  // room to grow, value unchanged
    slider().SetMinValue(6.0f);   // pushes it up
    // 25 arrives as 10, -3 as 0 and 7 unchanged; the maximum of 5 and the minimum of 6 then each
    // move the value. Raising the maximum to 20 adds nothing, as 5 still fits.
    EXPECT_EQ(events_, (std::vector<float>{10.0f, 0.0f, 7.0f, 5.0f, 6.0f}));
}

TEST_F(SliderTest, MaximumDroppedToZeroThenValueZeroGivesOneEvent) {
    // A shop count slider emptied: maximum first, then the value.
    slider().SetMaxValue(9.0f);
    slider().SetValue(3.0f);
    events_.clear();
    slider().SetMaxValue(0.0f);
    slider().SetValue(0.0f);
    // Lowering the maximum already takes 3 to 0 and fires; the SetValue after it finds 0 in place
    // and stays silent.
    EXPECT_EQ(events_, (std::vector<float>{0.0f}));
    EXPECT_FLOAT_EQ(slider().normalizedValue(), 0.0f);  // empty range, no division by zero
}

// A panel may close itself (and its slider) when the count is pulled to 0.
TEST_F(SliderTest, AListenerMayDestroyTheSliderWhenNewBoundsClampIt) {
    for (const bool byMinimum : {false, true}) {
        SCOPED_TRACE(byMinimum ? "minimum" : "maximum");
        Canvas& canvas = MakeCanvas("Panel");
        Slider& s = MakeImage("Count", canvas.transform(), 0, 0, 100, 20).AddComponent<Slider>();
        s.SetMaxValue(9.0f);
        s.SetValue(3.0f);
        Handle<Slider> h(s);
        int calls = 0;
        // Destroys the slider while its own setter is still on the call stack, so the setter may
        // not touch the slider after firing. The counter is raised first, before the listener's
        // owner goes away.
        s.onValueChanged.AddListener([&](float) {
            ++calls;
            Object::DestroyImmediate(canvas.gameObject());
        });
        if (byMinimum) {
            s.SetMinValue(5.0f);
        } else {
            s.SetMaxValue(0.0f);
        }
        EXPECT_EQ(calls, 1);
        // The handle is asked instead of s, which dangles by now.
        EXPECT_FALSE(h);
    }
}

TEST_F(SliderTest, WholeNumbersRoundAndBadValuesAreRefused) {
    slider().SetMaxValue(10.0f);
    slider().SetValue(2.4f);
    slider().SetWholeNumbers(true);  // 2.4 -> 2
    slider().SetValue(7.6f);
    EXPECT_EQ(events_, (std::vector<float>{2.4f, 2.0f, 8.0f}));

    LogCapture log;
    slider().SetValue(std::numeric_limits<float>::quiet_NaN());
    slider().SetMaxValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider().value(), 8.0f);
    EXPECT_FLOAT_EQ(slider().maxValue(), 10.0f);
    // The two refused calls together log one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    // A maximum below the minimum leaves the minimum.
    slider().SetMinValue(3.0f);
    slider().SetMaxValue(1.0f);
    EXPECT_FLOAT_EQ(slider().value(), 3.0f);
}

TEST_F(SliderTest, WholeValueSaturatesInsteadOfOverflowing) {
    // A count limited by nothing gets the largest int as its maximum.
    slider().SetMaxValue(2147483647.0f);
    slider().SetValue(2147483647.0f);
    // The nearest float to 2147483647 is 2147483648, one more than an int can hold, so a plain
    // cast would be undefined.
    EXPECT_EQ(slider().wholeValue(), 2147483647);
    // The minimum has to go down first, or the next value would be clamped to 0.
    slider().SetMinValue(-3.0e9f);
    slider().SetValue(-3.0e9f);
    EXPECT_EQ(slider().wholeValue(), std::numeric_limits<int>::min());
    slider().SetValue(2.5f);
    // Whole numbers are off here, so the rounding happens in wholeValue(); the half goes up to 3,
    // not to the even 2.
    EXPECT_EQ(slider().wholeValue(), 3);
}

TEST_F(SliderTest, PointerSetsTheValueAlongTheSliderAndMovesTheFill) {
    GameObject& fill = CreateUiObject("Fill", &slider().transform());
    auto& fillRect = *fill.GetComponent<RectTransform>();
    fillRect.SetAnchorMin({0, 0});
    fillRect.SetAnchorMax({1, 1});
    fillRect.SetSizeDelta({0, 0});
    slider().SetFillRect(&fillRect);
    slider().SetMaxValue(100.0f);

    ui().TapAt({400, 120});  // three quarters along 100..500
    EXPECT_FLOAT_EQ(slider().value(), 75.0f);
    // With a sizeDelta of 0 the fill is as wide as its anchor span, so 75 of 100 gives 300 of the
    // slider's 400.
    EXPECT_NEAR(fillRect.worldRect().width, 300.0f, 1e-3f);

    ui().Drag({400, 120}, {700, 120});  // past the end
    EXPECT_FLOAT_EQ(slider().value(), 100.0f);
    EXPECT_EQ(events_.back(), 100.0f);

    slider().SetInteractable(false);
    // This point is 50 of 400 along, so a slider that still listened would go to 12.5.
    ui().TapAt({150, 120});
    EXPECT_FLOAT_EQ(slider().value(), 100.0f);
}

}  // namespace
}  // namespace engine::test
