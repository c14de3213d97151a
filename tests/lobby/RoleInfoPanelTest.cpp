/*
 * Builds the role info panel from a JSON description, logs in a fixed profile and switches the
 * panel on, then reads back its texts, sliders and bag cells. The panel starts inactive and is
 * filled when it becomes active, so a test has to log in before activating it. The fixture
 * replaces the level table alone, which fixes the maxima and damage behind the expected texts. One
 * test skips the component's own filling and calls the bag fillers directly on an emptied list.
 */
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "frontend/items/InfoItem.h"
#include "lobby/RoleInfoPanel.h"
#include "tests/frontend/FrontendTestSupport.h"
#include "tests/lobby/LobbyTestSupport.h"

using frontendtest::FrontendTest;

namespace {

// The panel's fields name the child objects they refer to, so a renamed child needs its field
// changed too. Bag spans the 600 wide panel and the lower half of its 500 height, which leaves
// room for the four 96 wide cells of the profile in one row. Info starts with the text "before",
// so an untouched description can be told from one a tap has written.
constexpr const char* kPanel = R"({"name": "Panel", "active": false,
  "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 500]}}, {"type": "Canvas"},
    {"type": "RoleInfoPanel", "fields": {
      "levelTxt": "Level", "cubeTxt": "Cube", "goldTxt": "Gold", "bloodTxt": "Blood", "expTxt": "Exp",
      "damageTxt": "Damage", "propInfoTxt": "Info", "scrollViewContent": "Bag",
      "propInfoPrefab": "Prefab/UI/InfoItem", "propBigIcon": "BigIcon",
      "bloodSlider": "BloodBar", "expSlider": "ExpBar"}}],
  "children": [
    {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Cube", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Gold", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Blood", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Exp", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Damage", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Info", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "before"}}]},
    {"name": "BigIcon", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "BloodBar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
    {"name": "ExpBar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
    {"name": "Bag", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
      {"type": "GridLayoutGroup", "fields": {"cellSize": [96, 96]}}]}]})";

class RoleInfoPanelTest : public FrontendTest {
  protected:
    // The sound manager is what the tap test reads its played clips from, and the event system is
    // there for the taps. A failed assertion here keeps gtest from running the test body, so the
    // bodies use both pointers without checking them.
    void SetUp() override {
        Make(frontendtest::kSoundManager, "SoundManager");
        Make(R"({"name": "EventSystem", "components": [{"type": "EventSystem"}]})", "EventSystem");
        panelObj_ = Make(kPanel, "Panel");
        ASSERT_NE(panelObj_, nullptr);
        panel_ = panelObj_->GetComponent<RoleInfoPanel>();
    }

    // Skips destroyed and inactive children, so it can be called straight after a refill, before a
    // frame has run. Cells come in child order, which is what lets the tests pick a prop or
    // material by index.
    std::vector<InfoItem*> Cells() const {
        std::vector<InfoItem*> out;
        for (engine::Transform* child : panel_->scrollViewContent->transform().children()) {
            if (child->gameObject().IsAlive() && child->gameObject().activeSelf())
                out.push_back(child->GetComponent<InfoItem>());
        }
        return out;
    }
    // A text that isn't found gives "<missing>", which makes the comparison fail with a readable
    // value instead of dereferencing null. The path starts at "Panel", so it suits the fixture's
    // own panel.
    std::string Text(const char* name) const {
        const auto* text = ui_.Find<engine::Text>(std::string("Panel/") + name);
        return text != nullptr ? text->text() : "<missing>";
    }

    // As a member it is built before SetUp runs and restored after the test body ends, so the
    // replaced level table is in force for the whole test. Tables other than Config/LevCfg still
    // come from the shipped reader.
    lobbytest::TablesScope tables_{
        {{"Config/LevCfg", lobbytest::EncodeTable<protoPB::LevelCfgList>("LevCfg")}}};
    engine::GameObject* panelObj_ = nullptr;
    RoleInfoPanel* panel_ = nullptr;
};

// The level 3 row supplies damage 10, a blood maximum of 100 and an exp maximum of 200, so 40 /
// 100 fills the blood bar to 0.4 and 50 / 200 fills the exp bar to 0.25.
TEST_F(RoleInfoPanelTest, ShowingFillsTheTextsBarsAndTheBagInBagOrderPropsFirst) {
    tables_.LogIn(lobbytest::Profile(3, 40, 50));
    panelObj_->SetActive(true);
    EXPECT_EQ(Text("Level"), "等级: 3");
    EXPECT_EQ(Text("Cube"), "方块: 56");
    EXPECT_EQ(Text("Gold"), "金条: 1234");
    EXPECT_EQ(Text("Damage"), "伤害: +10");
    EXPECT_EQ(Text("Blood"), "40 / 100");
    EXPECT_FLOAT_EQ(panel_->bloodSlider->value(), 0.4f);
    EXPECT_EQ(Text("Exp"), "50 / 200");
    EXPECT_FLOAT_EQ(panel_->expSlider->value(), 0.25f);

    // The profile's bag holds 2 JinChuangYao, 3 Sword, 5 YellowPaper and 0 Cinnabar, in that
    // order, so indexes 0 and 1 are props and 2 and 3 are materials.
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0]->PropType(), protoPB::JinChuangYao);
    EXPECT_EQ(cells[1]->PropType(), protoPB::Sword);
    EXPECT_EQ(cells[1]->countTxt->text(), "3");
    // Material cells keep PropNone, wear the material background and take no taps.
    EXPECT_EQ(cells[2]->PropType(), protoPB::PropNone);
    EXPECT_EQ(cells[2]->Count(), 5);
    EXPECT_EQ(cells[2]->GetComponent<engine::Image>()->sprite(), cells[2]->materialBackGround);
    EXPECT_EQ(cells[0]->GetComponent<engine::Image>()->sprite(), cells[0]->propBackGround);
    EXPECT_FALSE(cells[2]->selectBtn->enabled());
    EXPECT_TRUE(cells[0]->selectBtn->enabled());
    // A count of 0 hides the badge.
    EXPECT_FALSE(cells[3]->countTxt->transform().parent()->gameObject().activeSelf());
    // The material with count 5 keeps its badge, so the hidden one above is due to the count and
    // not to being a material.
    EXPECT_TRUE(cells[2]->countTxt->transform().parent()->gameObject().activeSelf());
    // The prop's own picture is on the button.
    EXPECT_EQ(cells[1]->GetCurSprite(), Global::Instance().GetPropSprite(protoPB::Sword));
    // The comparison above would also hold if both sprites were null.
    EXPECT_NE(cells[1]->GetCurSprite(), nullptr);
}

TEST_F(RoleInfoPanelTest, ShowingAgainListsTheBagOnce) {
    tables_.LogIn(lobbytest::Profile(3, 40, 50));
    panelObj_->SetActive(true);
    harness_.Step();
    panelObj_->SetActive(false);
    panelObj_->SetActive(true);
    harness_.Step();
    // Counts the raw children as well, because Cells() would pass over dead or hidden leftovers. A
    // second showing that only appended would leave 8.
    EXPECT_EQ(panel_->scrollViewContent->transform().children().size(), 4u);
    EXPECT_EQ(Cells().size(), 4u);
}

TEST_F(RoleInfoPanelTest, TappingAPropShowsItsIconNameCountAndDescriptionAndMaterialsTakeNoTaps) {
    tables_.LogIn(lobbytest::Profile(3, 40, 50));
    panelObj_->SetActive(true);
    // Frames run between showing and tapping so that the grid can place the cells before a tap is
    // aimed at one.
    harness_.StepFrames(2);
    ASSERT_TRUE(ui_.Tap("Panel/Bag/InfoItem/Icon"));  // the first cell: 2 金创药
    const auto prop = Global::Instance().PropCfg.GetPropItem(protoPB::JinChuangYao);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(Text("Info"), prop->name() + " × 2\r\n" + prop->description());
    EXPECT_TRUE(panel_->propBigIcon->gameObject().activeSelf());
    EXPECT_EQ(panel_->propBigIcon->sprite(), Global::Instance().GetPropSprite(protoPB::JinChuangYao));
    EXPECT_EQ(Played(), std::vector<std::string>{"clickpropitem"});

    // Index 2 is the first material, and at() throws if the bag came up short. The tap goes to a
    // point on the screen rather than through Press(), so it takes the same route as a player's
    // touch.
    InfoItem* material = Cells().at(2);
    ui_.TapAt(material->selectBtn->GetComponent<engine::RectTransform>()->worldRect().center());
    // The one sound is still that of the prop tapped before, and the text is still the prop's.
    EXPECT_EQ(Played().size(), 1u);
    EXPECT_EQ(Text("Info"), prop->name() + " × 2\r\n" + prop->description());
}

TEST_F(RoleInfoPanelTest, ALevelWithoutARowOrWithZeroMaximaShowsNoNaN) {
    struct Case {
        std::int32_t level;
        const char* damage;
        const char* blood;
    };
    // Level 99 has no row, so damage and maximum both read 0. Level 4 has a row with damage 1 but
    // a blood maximum of 0. Dividing 40 by 0 in floating point gives infinity, not NaN, which is
    // why the blood bar is also compared with 0.
    for (const Case& c : {Case{99, "伤害: +0", "40 / 0"}, Case{4, "伤害: +1", "40 / 0"}}) {
        SCOPED_TRACE(c.level);
        tables_.LogIn(lobbytest::Profile(c.level, 40, 50));
        // In the second round the panel is still active from the first, and switching it off makes
        // the next activation a real change that refills it.
        panelObj_->SetActive(false);
        panelObj_->SetActive(true);
        EXPECT_EQ(Text("Damage"), c.damage);
        EXPECT_EQ(Text("Blood"), c.blood);
        EXPECT_FALSE(std::isnan(panel_->bloodSlider->value()));
        EXPECT_FALSE(std::isnan(panel_->expSlider->value()));
        EXPECT_FLOAT_EQ(panel_->bloodSlider->value(), 0.0f);
        EXPECT_EQ(Cells().size(), 4u);
    }
}

TEST_F(RoleInfoPanelTest, APanelWithoutItsBagListMakesNoStrayCells) {
    // The piece cut out includes its trailing comma, so the JSON stays well formed. It has to
    // match kPanel character for character: if it isn't found, erase throws std::out_of_range and
    // the test fails rather than running with the list in place.
    std::string json = kPanel;
    const std::string field = R"("scrollViewContent": "Bag",)";
    json.erase(json.find(field), field.size());
    engine::GameObject* bare = Make(json.c_str(), "Bare");
    ASSERT_NE(bare, nullptr);
    tables_.LogIn(lobbytest::Profile(1, 10, 10));
    // The fixture's own panel is never activated here, so a cell found afterwards can only come
    // from this one.
    for (int shown = 0; shown < 2; ++shown) {
        bare->SetActive(false);
        bare->SetActive(true);
        harness_.Step();
    }
    // Without a parent the cells would land at the scene's root, more at every showing.
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<InfoItem>().empty());
    // The texts are still filled.
    const auto* gold = bare->transform().Find("Gold")->GetComponent<engine::Text>();
    EXPECT_EQ(gold->text(), "金条: " + std::to_string(Global::Instance().RoleInfo->Coin()));
}

TEST_F(RoleInfoPanelTest, TheFillersAppendWithoutClearingAndACellWithAnActionCallsItWithItself) {
    tables_.LogIn(lobbytest::Profile(1, 10, 10));
    panelObj_->SetActive(true);
    // Activation has already filled the list, so it is emptied first, and a frame runs before the
    // children are counted.
    panel_->ClearScrollView();
    harness_.Step();
    engine::Transform* content = &panel_->scrollViewContent->transform();
    const engine::TemplateRef cell("Prefab/UI/InfoItem");
    InfoItem* tapped = nullptr;
    const auto props = RoleInfoPanel::BagPropScrollView(cell, content, [&](InfoItem& i) { tapped = &i; });
    const auto materials = RoleInfoPanel::BagMaterialView(cell, content, nullptr);
    const auto again = RoleInfoPanel::BagMaterialView(cell, content, nullptr);
    ASSERT_EQ(props.size(), 2u);
    ASSERT_EQ(materials.size(), 2u);
    // Two props and twice two materials make 6, so neither filler removed what was there before.
    EXPECT_EQ(content->children().size(), 6u);
    EXPECT_EQ(again[0]->Count(), 5);
    props[1]->selectBtn->Press();
    EXPECT_EQ(tapped, props[1]);
    // These cells were made with a null action, so pressing one must neither crash nor change
    // which cell was recorded.
    materials[0]->selectBtn->Press();
    EXPECT_EQ(tapped, props[1]);
}

}  // namespace
