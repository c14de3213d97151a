// Controls wired to game components by name in layouts.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Stands for a panel controller with its bindable methods.
class ShopProbe : public Component {
  public:
    std::vector<std::string> calls;
    void OnClickBuy() { calls.push_back("buy"); }
    void OnCount(float v) { calls.push_back("count " + std::to_string(static_cast<int>(v))); }
    void OnPick(int i) { calls.push_back("pick " + std::to_string(i)); }
    void OnName(const std::string& s) { calls.push_back("name " + s); }
    void OnTag(Button* b) { calls.push_back("tag " + (b != nullptr ? b->gameObject().name() : "none")); }
    void OnScale(int n) { calls.push_back("scale " + std::to_string(n)); }

    static void Register() {
        ComponentRegistry::Register<ShopProbe>("ShopProbe", [](FieldBinder<ShopProbe>& b) {
            b.Method("OnClickBuy", &ShopProbe::OnClickBuy)
                .Method("OnCount", &ShopProbe::OnCount)
                .Method("OnPick", &ShopProbe::OnPick)
                .Method("OnName", &ShopProbe::OnName)
                .Method("OnTag", &ShopProbe::OnTag)
                .Method("OnScale", &ShopProbe::OnScale);
        });
    }
};

class BoundListenersTest : public UiFixture {
  protected:
    BoundListenersTest() { ShopProbe::Register(); }

    GameObject* Build(const std::string& controls) {
        const std::string json =
            R"({"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "ShopProbe"}],
          "children": [)" +
            controls + "]}";
        auto tmpl = Template::Parse(json, "Panel");
        if (!tmpl) return nullptr;
        return Object::Instantiate(*tmpl);
    }
};

TEST_F(BoundListenersTest, EachControlReachesItsNamedMethod) {
    LogCapture log;
    GameObject* panel = Build(R"(
        {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [
            {"target": "", "component": "ShopProbe", "method": "OnClickBuy"},
            {"target": "", "component": "ShopProbe", "method": "OnScale", "arg": 7}]}]},
        {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 10,
            "onValueChanged": {"target": "", "component": "ShopProbe", "method": "OnCount"}}]},
        {"name": "Cmd", "components": [{"type": "RectTransform"}, {"type": "Dropdown", "options": ["a", "b", "c"],
            "onValueChanged": {"target": "", "component": "ShopProbe", "method": "OnPick"}}]},
        {"name": "Field", "components": [{"type": "RectTransform"}, {"type": "InputField",
            "onEndEdit": {"target": "", "component": "ShopProbe", "method": "OnName"},
            "onValueChanged": {"target": "", "component": "ShopProbe", "method": "OnClickBuy"}}]},
        {"name": "Tabs", "children": [{"name": "Tab1", "components": [{"type": "RectTransform"},
            {"type": "Button", "onClick": {"target": "", "component": "ShopProbe", "method": "OnTag", "arg": "Tabs/Tab1"}}]}]})");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
    ShopProbe& probe = *panel->GetComponent<ShopProbe>();

    Need<Button>("Panel/Buy").Press();
    Need<Slider>("Panel/Count").SetValue(4.0f);
    Need<Dropdown>("Panel/Cmd").SetValue(2);
    Need<Button>("Panel/Tabs/Tab1").Press();
    EXPECT_THAT(probe.calls, ElementsAre("buy", "scale 7", "count 4", "pick 2", "tag Tab1"));

    probe.calls.clear();
    InputField& field = Need<InputField>("Panel/Field");
    field.ActivateInputField();
    harness().Step(0.0f);
    field.SetText("kim");
    field.DeactivateInputField();
    EXPECT_THAT(probe.calls, ElementsAre("buy", "name kim"));
}

TEST_F(BoundListenersTest, ANameThatDoesNotResolveIsOneErrorLineAndTheRestStillBinds) {
    struct Case {
        const char* what;
        const char* listener;
        const char* error;
    };
    const Case cases[] = {
        {"unknown method", R"({"target": "", "component": "ShopProbe", "method": "OnClickBy"})",
         "cannot bind Button.onClick on Panel/Buy: ShopProbe has no bindable method OnClickBy"},
        {"unknown type", R"({"target": "", "component": "ShopPanel", "method": "OnClickBuy"})",
         "cannot bind Button.onClick on Panel/Buy: unknown component type: ShopPanel"},
        {"no such object", R"({"target": "Nowhere", "component": "ShopProbe", "method": "OnClickBuy"})",
         "cannot bind Button.onClick on Panel/Buy: no object at path \"Nowhere\""},
        {"component not on the target", R"({"component": "ShopProbe", "method": "OnClickBuy"})",
         "cannot bind Button.onClick on Panel/Buy: no ShopProbe on Buy"},
        {"the click gives no value", R"({"target": "", "component": "ShopProbe", "method": "OnCount"})",
         "cannot bind Button.onClick on Panel/Buy: ShopProbe.OnCount takes a float but the event gives no "
         "value"},
        {"argument of the wrong kind",
         R"({"target": "", "component": "ShopProbe", "method": "OnScale", "arg": "x"})",
         "cannot bind Button.onClick on Panel/Buy: the argument \"x\" is not an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        GameObject* panel = Build(
            std::string(
                R"({"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [)") +
            c.listener + R"(, {"target": "", "component": "ShopProbe", "method": "OnClickBuy"}]}]})");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        Need<Button>("Panel/Buy").Press();
        EXPECT_THAT(panel->GetComponent<ShopProbe>()->calls, ElementsAre("buy"));
        Object::DestroyImmediate(panel);
    }
}

TEST_F(BoundListenersTest, AListenerWhoseTargetIsGoneDoesNothing) {
    GameObject* panel = Build(R"({"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button",
        "onClick": {"target": "", "component": "ShopProbe", "method": "OnClickBuy"}}]})");
    ASSERT_NE(panel, nullptr);
    Button& buy = Need<Button>("Panel/Buy");
    buy.transform().SetParent(nullptr);
    Object::DestroyImmediate(panel);
    LogCapture log;
    buy.Press();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine::test
