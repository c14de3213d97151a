// The developer's panel: what each filling of its fields sends, and the F4 key.
#include "frontend/debug/DebugPanel.h"

#include "engine/core/Resources.h"
#include "engine/platform/LogCapture.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "tests/shop/ShopTestSupport.h"

using namespace std::chrono_literals;

namespace {

// Logs in with 100 coins and an empty bag, then puts the panel under the box manager, which gives
// its button the path MsgBoxManager/DebugPanel/SendBtn used by the taps.
class DebugPanelTest : public shoptest::ShopSession {
  protected:
    void SetUp() override {
        LogIn(shoptest::Profile(100, {}, {}));
        auto tmpl = engine::Resources::Load<engine::Template>("Prefab/UI/DebugPanel");
        ASSERT_NE(tmpl, nullptr);
        panelObj_ = engine::Object::Instantiate(tmpl, &boxes_->transform());
        panel_ = panelObj_->GetComponent<DebugPanel>();
        ASSERT_NE(panel_, nullptr);
        harness_.Step();
    }

    // Sets all seven inputs on each call, so nothing is left over from an earlier filling. The
    // string field always gets a text, which lets a test show that it never reaches the request.
    void Fill(const std::string& cmd, const std::string& prop, const std::string& propCount,
              const std::string& material, const std::string& materialCount, const std::string& intValue) {
        Choose(*panel_->cmdDropdown, cmd);
        Choose(*panel_->propDropdown, prop);
        Choose(*panel_->materialDropdown, material);
        panel_->propCountField->SetText(propCount);
        panel_->materialCountField->SetText(materialCount);
        panel_->intValueField->SetText(intValue);
        panel_->strValueField->SetText("ignored");
    }
    // Selects by caption, since the index depends on the option order. An unknown caption leaves
    // the selection as it was and fails the check, but ASSERT leaves only this helper, not the
    // calling test.
    static void Choose(engine::Dropdown& dropdown, const std::string& caption) {
        for (std::size_t i = 0; i < dropdown.options().size(); ++i) {
            if (dropdown.options()[i].text == caption) dropdown.SetValue(static_cast<int>(i));
        }
        ASSERT_EQ(dropdown.captionString(), caption);
    }

    engine::GameObject* panelObj_ = nullptr;
    DebugPanel* panel_ = nullptr;
};

TEST_F(DebugPanelTest, DropDownsListTheCommandsAndEveryValueName) {
    std::vector<std::string> cmds;
    for (const auto& o : panel_->cmdDropdown->options()) cmds.push_back(o.text);
    EXPECT_EQ(cmds, (std::vector<std::string>{"AddMaterial", "AddProp", "AddCoin"}));
    const auto& materials = panel_->materialDropdown->options();
    // The sizes are checked with ASSERT because front() and back() on an empty list would be
    // undefined. First and last names pin both ends of the order.
    ASSERT_EQ(materials.size(), 8u);
    EXPECT_EQ(materials.front().text, "MaterialNone");
    EXPECT_EQ(materials.back().text, "Wood");
    const auto& props = panel_->propDropdown->options();
    ASSERT_EQ(props.size(), 21u);
    EXPECT_EQ(props.front().text, "PropNone");
    EXPECT_EQ(props.back().text, "FuYellowTushi");
}

TEST_F(DebugPanelTest, WholeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The whole text must be used up and fit 32 signed bits: "2147483647" is the largest value
    // taken and one more is refused. "0x10" fails although it starts with a valid 0, and a space
    // or plus sign is refused too.
    const Case cases[] = {
        {"3", 3},   {"-12", -12}, {"2147483647", 2147483647}, {"12a", {}},  {"", {}},    {" 3", {}},
        {"3 ", {}}, {"+3", {}},   {"2147483648", {}},         {"0x10", {}}, {"1.5", {}}, {"-", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DebugPanel::ParseInt(c.text), c.value);
    }
}

TEST_F(DebugPanelTest, WhatEachFillingSends) {
    // A prop with its count and the other fields empty: Cmd and Prop only.
    Fill("AddProp", "Sword", "3", "Wood", "", "");
    auto req = panel_->BuildRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->cmd(), "AddProp");
    ASSERT_TRUE(req->has_prop());
    EXPECT_EQ(req->prop().proptype(), protoPB::Sword);
    EXPECT_EQ(req->prop().count(), 3);
    // Wood is selected, but its count is empty, so the selection alone adds no material part.
    EXPECT_FALSE(req->has_material());
    // An unset number reads as 0, so an empty integer field and a typed 0 look the same to the
    // receiver.
    EXPECT_EQ(req->intval(), 0);
    EXPECT_EQ(req->strval(), "");

    // A bad integer field is left out; the request still goes.
    Fill("AddCoin", "Sword", "", "Wood", "", "12a");
    req = panel_->BuildRequest();
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->has_prop());
    EXPECT_EQ(req->intval(), 0);

    Fill("AddMaterial", "Sword", "", "Wood", "5", "7");
    req = panel_->BuildRequest();
    ASSERT_TRUE(req);
    ASSERT_TRUE(req->has_material());
    EXPECT_EQ(req->material().type(), protoPB::Wood);
    EXPECT_EQ(req->material().count(), 5);
    EXPECT_EQ(req->intval(), 7);

    // A count field that is not a whole number sends nothing.
    for (const char* bad : {"12a", "1.5", "99999999999"}) {
        SCOPED_TRACE(bad);
        Fill("AddProp", "Sword", bad, "Wood", "", "");
        EXPECT_FALSE(panel_->BuildRequest());
        Fill("AddMaterial", "Sword", "", "Wood", bad, "");
        EXPECT_FALSE(panel_->BuildRequest());
    }
}

TEST_F(DebugPanelTest, TheSendButtonReachesTheStoredProfile) {
    Fill("AddCoin", "PropNone", "", "MaterialNone", "", "250");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/DebugPanel/SendBtn"));
    Fill("AddProp", "Sword", "3", "MaterialNone", "", "");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/DebugPanel/SendBtn"));
    Fill("AddMaterial", "PropNone", "", "Wood", "4", "");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/DebugPanel/SendBtn"));
    Fill("AddProp", "Sword", "12a", "MaterialNone", "", "");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/DebugPanel/SendBtn"));
    // Four taps were made, but the last has the count "12a" and must send nothing. The wait ends
    // at three requests; the five frames after it give a wrongly sent fourth time to arrive before
    // the exact count.
    ASSERT_TRUE(StepUntil([&] { return SentUnder<protoPB::DebugRequest>(protoPB::Debug).size() >= 3; }));
    harness_.StepFrames(5);
    EXPECT_EQ(SentUnder<protoPB::DebugRequest>(protoPB::Debug).size(), 3u);
    // The stored profile changes on the server's side, so it is polled until 100 + 250 = 350 coins
    // appear.
    EXPECT_TRUE(StepUntil([&] { return Stored().coin() == 350; }));
    EXPECT_EQ(shoptest::Props(Stored()).at(protoPB::Sword), 3);
    EXPECT_EQ(shoptest::Materials(Stored()).at(protoPB::Wood), 4);
    // The client's own copy is the server's business: nothing changed locally.
    EXPECT_EQ(Role().Coin(), 100);
}

TEST_F(DebugPanelTest, F4ShowsAndHidesThePanelWithDeveloperKeysOnly) {
    auto* manager = boxes_->GetComponent<MsgBoxManager>();
    // The fixture made the panel itself, so the manager is handed it here. Object and bShow are
    // both set to hidden so that the two agree before the first key press.
    manager->DbgPanel = panelObj_;
    panelObj_->SetActive(false);
    panel_->bShow = false;
    ui_.PressKey(engine::KeyCode::F4);
    EXPECT_FALSE(panelObj_->activeSelf());
    // The same key did nothing while the setting was off, so the difference below comes from
    // developerKeys alone.
    Settings::Current().developerKeys = true;
    ui_.PressKey(engine::KeyCode::F4);
    EXPECT_TRUE(panelObj_->activeSelf());
    EXPECT_TRUE(panel_->bShow);
    ui_.PressKey(engine::KeyCode::F4);
    EXPECT_FALSE(panelObj_->activeSelf());
    EXPECT_FALSE(panel_->bShow);
}

}  // namespace

namespace {

// Needs no login or hand-made panel: the panel comes out of the Init scene, which tests the
// references stored there.
class InitSceneDebugPanelTest : public frontendtest::FrontendTest {};

TEST_F(InitSceneDebugPanelTest, TheEntrySceneHoldsTheBoundPanelHidden) {
    engine::LogCapture log;
    ASSERT_TRUE(harness_.LoadScene("Init"));
    // A field that cannot be read from the scene shows up as a "bad value" line, so the whole log
    // of the load is searched.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("bad value"), std::string::npos) << line.text;
    auto* manager = MsgBoxManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->DbgPanel);
    EXPECT_FALSE(manager->DbgPanel->activeSelf());
    auto* panel = manager->DbgPanel->GetComponent<DebugPanel>();
    ASSERT_NE(panel, nullptr);
    // An unbound reference converts to false. These are the inputs the other tests fill by hand,
    // here as the scene binds them.
    EXPECT_TRUE(panel->propCountField && panel->materialCountField && panel->intValueField &&
                panel->strValueField);
    EXPECT_TRUE(panel->materialDropdown && panel->propDropdown && panel->cmdDropdown && panel->sendBtn);
    EXPECT_TRUE(panel->cmdDropdown->captionText());
}

}  // namespace
