#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class DropdownTest : public UiFixture {
  protected:
    DropdownTest() {
        Canvas& canvas = MakeCanvas("Canvas");
        GameObject& go = MakeImage("Rooms", canvas.transform(), 100, 500, 200, 40);
        dropdown_ = &go.AddComponent<Dropdown>();
        caption_ = &CreateUiObject("Label", &go.transform()).AddComponent<Text>();
        dropdown_->SetCaptionText(caption_);
        dropdown_->onValueChanged.AddListener([this](int v) { events_.push_back(v); });
    }
    Dropdown& dd() { return *dropdown_; }
    Text& caption() { return *caption_; }
    std::vector<int> events_;

  private:
    Dropdown* dropdown_ = nullptr;
    Text* caption_ = nullptr;
};

TEST_F(DropdownTest, CaptionFollowsOptionsAndValue) {
    dd().AddOptions(std::vector<std::string>{"AddMaterial", "AddProp"});
    dd().AddOptions(std::vector<std::string>{"AddCoin"});
    EXPECT_EQ(caption().text(), "AddMaterial");

    dd().SetValue(2);
    EXPECT_EQ(dd().captionString(), "AddCoin");
    EXPECT_EQ(caption().text(), "AddCoin");
    dd().SetValue(9);  // clamped to the last option: no change
    EXPECT_EQ(events_, (std::vector<int>{2}));

    dd().ClearOptions();
    EXPECT_EQ(dd().value(), 0);
    EXPECT_EQ(caption().text(), "");
    dd().SetValue(1);  // nothing to choose from
    EXPECT_EQ(dd().value(), 0);
    EXPECT_EQ(events_, (std::vector<int>{2}));
}

TEST_F(DropdownTest, TapOpensTheListAndARowPicksItsOption) {
    dd().AddOptions(std::vector<std::string>{"Classic", "Team", "Ghost"});
    ui().Tap("Canvas/Rooms");
    ASSERT_TRUE(dd().expanded());
    // Rows of the drop-down's height hang below it: row 2 spans y 380..420.
    ui().TapAt({200, 400});
    EXPECT_FALSE(dd().expanded());
    EXPECT_EQ(dd().captionString(), "Ghost");
    EXPECT_EQ(events_, (std::vector<int>{2}));

    // A press away from the list only closes it.
    ui().Tap("Canvas/Rooms");
    ui().TapAt({900, 100});
    EXPECT_FALSE(dd().expanded());
    EXPECT_EQ(dd().value(), 2);
}

TEST_F(DropdownTest, NotInteractableDoesNotOpen) {
    dd().AddOptions(std::vector<std::string>{"A", "B"});
    dd().SetInteractable(false);
    ui().Tap("Canvas/Rooms");
    EXPECT_FALSE(dd().expanded());
}

}  // namespace
}  // namespace engine::test
