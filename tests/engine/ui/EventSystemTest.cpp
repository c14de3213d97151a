#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine::test {
namespace {

// Writes every pointer event it gets, with the pointer's position.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  public:
    std::vector<std::string> events;

    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }

  private:
    void Add(const char* what, const PointerEventData& e) {
        events.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                         std::to_string(static_cast<int>(e.position.y)));
    }
};

class EventSystemTest : public UiFixture {};

TEST_F(EventSystemTest, ClickOnAChildTextReachesTheButtonAboveIt) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& ok = MakeImage("OkButton", canvas.transform(), 100, 100, 200, 80);
    auto& button = ok.AddComponent<Button>();
    CreateUiObject("Label", &ok.transform()).AddComponent<Text>().SetText("OK");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EXPECT_TRUE(ui().Tap("Canvas/OkButton/Label"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ListenersRunInOrderAndOneThatThrowsDoesNotStopTheRest) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& button = MakeImage("Btn", canvas.transform(), 0, 0, 100, 100).AddComponent<Button>();
    std::vector<std::string> calls;
    button.onClick.AddListener([&] { calls.push_back("Close"); });
    button.onClick.AddListener([&] {
        calls.push_back("Broken");
        throw std::runtime_error("listener failed");
    });
    button.onClick.AddListener([&] { calls.push_back("OkCallBack"); });

    LogCapture log;
    ui().Tap("Canvas/Btn");
    EXPECT_EQ(calls, (std::vector<std::string>{"Close", "Broken", "OkCallBack"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listener failed"));

    button.onClick.RemoveAllListeners();
    calls.clear();
    ui().Tap("Canvas/Btn");
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventSystemTest, ListenerMayDestroyTheButtonItClicked) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& box = MakeImage("Box", canvas.transform(), 0, 0, 100, 100);
    auto& button = box.AddComponent<Button>();
    int after = 0;
    button.onClick.AddListener([&] { Object::DestroyImmediate(box); });
    button.onClick.AddListener([&] { ++after; });
    ui().Tap("Canvas/Box");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ui().Find("Canvas/Box"), nullptr);
}

TEST_F(EventSystemTest, ClickNeedsEnabledInteractableAndActive) {
    struct Case {
        bool enabled, interactable, active, clicked;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {true, true, false, false},
    };
    Canvas& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled=" << c.enabled << " interactable=" << c.interactable
                                        << " active=" << c.active);
        GameObject& go = MakeImage("Btn", canvas.transform(), 0, 0, 100, 100);
        auto& button = go.AddComponent<Button>();
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        button.SetEnabled(c.enabled);
        button.SetInteractable(c.interactable);
        go.SetActive(c.active);
        ui().TapAt({50, 50});
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        button.Press();  // from code: the same conditions
        EXPECT_EQ(clicks, c.clicked ? 2 : 0);
        Object::DestroyImmediate(go);
    }
}

TEST_F(EventSystemTest, NonInteractableButtonStillCoversWhatLiesUnderIt) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& under = MakeImage("Under", canvas.transform(), 0, 0, 200, 200).AddComponent<Button>();
    auto& over = MakeImage("Over", canvas.transform(), 0, 0, 100, 100).AddComponent<Button>();
    over.SetInteractable(false);
    int underClicks = 0;
    under.onClick.AddListener([&] { ++underClicks; });
    ui().TapAt({50, 50});
    EXPECT_EQ(underClicks, 0);
    ui().TapAt({150, 150});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(EventSystemTest, FullScreenMaskOnAHigherCanvasBlocksButtonsUnderIt) {
    Canvas& hud = MakeCanvas("Hud", 0);
    auto& button = MakeImage("Btn", hud.transform(), 100, 100, 100, 100).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Canvas& boxes = MakeCanvas("Boxes", 10);
    GameObject& mask = MakeFullImage("Mask", boxes.transform());
    mask.GetComponent<Image>()->SetColor({0, 0, 0, 0});  // invisible still blocks

    LogCapture log;
    EXPECT_FALSE(ui().Tap("Hud/Btn"));
    EXPECT_EQ(clicks, 0);

    mask.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_TRUE(ui().Tap("Hud/Btn"));
    EXPECT_EQ(clicks, 1);

    mask.GetComponent<Image>()->SetRaycastTarget(true);
    mask.SetActive(false);
    EXPECT_TRUE(ui().Tap("Hud/Btn"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, CanvasOrderDecidesDrawingAndHitsWhateverTheCreationOrder) {
    Canvas& manager = MakeCanvas("Manager", 10);
    MakeFullImage("Box", manager.transform());
    Canvas& hud = MakeCanvas("Hud", 0);
    MakeFullImage("Bar", hud.transform());
    Canvas& shop = MakeCanvas("Shop", 1);
    MakeFullImage("Panel", shop.transform());
    // A nested canvas sorts by its own order, above its parent's tree.
    Canvas& nested = MakeCanvas("Popup", 20, &hud.transform());
    MakeRect("Tip", nested.transform(), 0, 0, 10, 10).AddComponent<Image>();

    std::vector<std::string> drawn;
    for (const UiDrawItem& item : UiDrawList::Build()) drawn.push_back(item.graphic->name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Bar", "Panel", "Box", "Tip"}));

    const EventSystem& es = *EventSystem::current();
    EXPECT_EQ(es.Raycast(ui().CenterOf("Hud/Popup/Tip"))->name(), "Tip");
    EXPECT_EQ(es.Raycast({500, 500})->name(), "Box");
    manager.SetSortingOrder(-1);
    EXPECT_EQ(es.Raycast({500, 500})->name(), "Panel");
    shop.SetEnabled(false);
    EXPECT_EQ(es.Raycast({500, 500})->name(), "Bar");
}

TEST_F(EventSystemTest, SiblingsLaterInOrderLieOnTopWithinACanvas) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeImage("First", canvas.transform(), 0, 0, 100, 100);
    GameObject& second = MakeImage("Second", canvas.transform(), 0, 0, 100, 100);
    const EventSystem& es = *EventSystem::current();
    EXPECT_EQ(es.Raycast({50, 50})->name(), "Second");
    second.transform().SetAsFirstSibling();
    EXPECT_EQ(es.Raycast({50, 50})->name(), "First");
}

TEST_F(EventSystemTest, ReleaseOverAnotherWidgetIsNoClick) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& a = MakeImage("A", canvas.transform(), 0, 0, 100, 100).AddComponent<Recorder>();
    auto& b = MakeImage("B", canvas.transform(), 200, 0, 100, 100).AddComponent<Recorder>();
    ui().PointerDown({50, 50});
    ui().PointerUp({250, 50});
    EXPECT_EQ(a.events, (std::vector<std::string>{"down@50,50", "up@250,50"}));
    EXPECT_TRUE(b.events.empty());
}

TEST_F(EventSystemTest, DragBeginsOnlyPastTheThresholdAndThenNoClickFollows) {
    struct Case {
        float move;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {9.0f, {"down@100,100", "up@109,100", "click@109,100"}},
        {10.0f, {"down@100,100", "begin@110,100", "drag@110,100", "up@110,100", "end@110,100"}},
    };
    Canvas& canvas = MakeCanvas("Canvas");
    auto& rec = MakeImage("Pad", canvas.transform(), 0, 0, 400, 400).AddComponent<Recorder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        rec.events.clear();
        ui().PointerDown({100, 100});
        ui().PointerMove({100 + c.move, 100});
        ui().PointerUp({100 + c.move, 100});
        EXPECT_EQ(rec.events, c.expected);
    }
}

TEST_F(EventSystemTest, PointersAreTrackedApart) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& pad = MakeImage("Pad", canvas.transform(), 0, 0, 300, 300).AddComponent<Recorder>();
    auto& op = MakeImage("Op", canvas.transform(), 900, 0, 200, 200).AddComponent<Button>();
    int clicks = 0;
    op.onClick.AddListener([&] { ++clicks; });

    ui().PointerDown({150, 150}, 0);
    ui().PointerMove({150, 200}, 0);
    ui().TapAt({1000, 100}, 1);  // second finger taps while the first holds the pad
    ui().PointerMove({150, 250}, 0);
    ui().PointerUp({150, 250}, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pad.events, (std::vector<std::string>{"down@150,150", "begin@150,200", "drag@150,200",
                                                    "drag@150,250", "up@150,250", "end@150,250"}));
}

TEST_F(EventSystemTest, SwitchedOffSliderTakesNoInputAndEventsGoToItsParent) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& panel = MakeImage("Panel", canvas.transform(), 0, 0, 400, 100);
    auto& rec = panel.AddComponent<Recorder>();
    GameObject& sliderObj = MakeImage("Slider", panel.transform(), 0, 0, 400, 100);
    auto& slider = sliderObj.AddComponent<Slider>();
    slider.SetEnabled(false);
    ui().TapAt({300, 50});
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(rec.events.size(), 3u);  // down, up, click on the panel

    slider.SetEnabled(true);
    ui().TapAt({300, 50});
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

TEST_F(EventSystemTest, HandlerDestroyedMidGestureEndsTheGestureQuietly) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& pad = MakeImage("Pad", canvas.transform(), 0, 0, 300, 300);
    pad.AddComponent<Recorder>();
    LogCapture log;
    ui().PointerDown({100, 100});
    Object::DestroyImmediate(pad);
    ui().PointerMove({200, 200});
    ui().PointerUp({200, 200});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EventSystemTest, ListenerMayDestroyTheEventSystemWithEventsStillQueued) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& button = MakeImage("Btn", canvas.transform(), 0, 0, 100, 100).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] {
        ++clicks;
        Object::DestroyImmediate(EventSystem::current()->gameObject());
    });
    for (int i = 0; i < 2; ++i) {
        ui().input().PushPointerDown({50, 50});
        ui().input().PushPointerUp({50, 50});
    }
    ui().Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current(), nullptr);
}

class NoEventSystemTest : public UiFixture {
  protected:
    NoEventSystemTest() : UiFixture(false) {}
};

TEST_F(NoEventSystemTest, WithoutAnEventSystemPointersReachNothing) {
    EXPECT_EQ(EventSystem::current(), nullptr);
    Canvas& canvas = MakeCanvas("Canvas");
    auto& button = MakeImage("Btn", canvas.transform(), 0, 0, 100, 100).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    ui().TapAt({50, 50});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::test
