// Which event system is current and which canvases the frame lays out, as
// objects are switched off and on, destroyed and carried across scenes.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "UiFixture.h"
#include "engine/core/Resources.h"
#include "engine/ui/UiDrawList.h"

namespace engine::test {
namespace {

class UiRosterTest : public UiFixture {
  protected:
    UiRosterTest() : UiFixture(false) {}

    static EventSystem& MakeEventSystem(const std::string& name) {
        return GameObject::Create(name).AddComponent<EventSystem>();
    }

    // A marker pinned to the upper-right corner of a new root canvas; its
    // Transform only follows the screen when the frame lays the canvas out.
    static GameObject& MakeCornerMarker(Canvas& canvas) {
        GameObject& go = CreateUiObject("Corner", &canvas.transform());
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchorMin({1.0f, 1.0f});
        rt.SetAnchorMax({1.0f, 1.0f});
        rt.SetPivot({1.0f, 1.0f});
        rt.SetSizeDelta({10.0f, 10.0f});
        return go;
    }
    static float CornerX(const GameObject& marker) { return marker.transform().position().x; }
};

// Records which event system is current while its object is torn down.
class CurrentProbe final : public Component {
  public:
    EventSystem** seen = nullptr;
    void OnDisable() override {
        if (seen != nullptr) *seen = EventSystem::current();
    }
};

TEST_F(UiRosterTest, CurrentIsTheEarliestMadeLiveEventSystem) {
    EXPECT_EQ(EventSystem::current(), nullptr);
    // Made first but woken last: creation order decides, not waking order.
    GameObject& sleeperObj = GameObject::Create("Sleeper");
    sleeperObj.SetActive(false);
    EventSystem& sleeper = sleeperObj.AddComponent<EventSystem>();
    EventSystem& a = MakeEventSystem("A");
    EventSystem& b = MakeEventSystem("B");
    EXPECT_EQ(EventSystem::current(), &a);

    sleeperObj.SetActive(true);
    EXPECT_EQ(EventSystem::current(), &sleeper);
    sleeper.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), &a);

    a.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(), &b);
    a.gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::current(), &a);

    // Destroy waits for the end of the frame; until then it is still the one.
    Object::Destroy(a.gameObject());
    EXPECT_EQ(EventSystem::current(), &a);
    harness().Step();
    EXPECT_EQ(EventSystem::current(), &b);

    b.gameObject().RemoveComponent(b);
    EXPECT_EQ(EventSystem::current(), nullptr);
    sleeper.SetEnabled(true);
    EXPECT_EQ(EventSystem::current(), &sleeper);
    Object::DestroyImmediate(sleeperObj);
    EXPECT_EQ(EventSystem::current(), nullptr);
    harness().Step();  // the frame's event routing finds none and goes on
}

TEST_F(UiRosterTest, AnEventSystemWhoseObjectIsBeingTornDownIsNoLongerCurrent) {
    GameObject& dying = GameObject::Create("Dying");
    EventSystem& first = dying.AddComponent<EventSystem>();
    EventSystem* seen = &first;
    dying.AddComponent<CurrentProbe>().seen = &seen;
    EventSystem& survivor = MakeEventSystem("Survivor");
    ASSERT_EQ(EventSystem::current(), &first);

    Object::DestroyImmediate(dying);
    EXPECT_EQ(seen, &survivor);
    EXPECT_EQ(EventSystem::current(), &survivor);
}

TEST_F(UiRosterTest, CanvasesAreLaidOutOnlyWhileActiveInTheHierarchy) {
    GameObject& holder = GameObject::Create("Holder");
    Canvas& under = MakeCanvas("Under", 0, &holder.transform());
    GameObject& underMarker = MakeCornerMarker(under);
    Canvas& off = MakeCanvas("Off");
    GameObject& offMarker = MakeCornerMarker(off);
    off.SetEnabled(false);  // a switched-off canvas is still laid out, only not drawn
    harness().Step();
    EXPECT_FLOAT_EQ(CornerX(underMarker), 1280.0f);
    EXPECT_FLOAT_EQ(CornerX(offMarker), 1280.0f);

    holder.SetActive(false);
    Screen::SetResolution(1000, 600);
    harness().Step();
    EXPECT_FLOAT_EQ(CornerX(underMarker), 1280.0f);
    EXPECT_FLOAT_EQ(CornerX(offMarker), 1000.0f);

    holder.SetActive(true);
    harness().Step();
    EXPECT_FLOAT_EQ(CornerX(underMarker), 1000.0f);

    // Destroyed in the middle of a frame, before the drawing pass lays out again.
    Object::DestroyImmediate(under.gameObject());
    Object::DestroyImmediate(offMarker);
    off.gameObject().RemoveComponent(off);
    Screen::SetResolution(800, 600);
    harness().Step();
    EXPECT_EQ(ui().Dump(), "");
}

TEST_F(UiRosterTest, DrawOrderOfEqualSortingOrdersFollowsCreationNotWaking) {
    GameObject& early = CreateUiObject("Early");
    early.SetActive(false);
    early.AddComponent<Canvas>();
    MakeImage("Img", early.transform(), 0, 0, 10, 10);
    Canvas& late = MakeCanvas("Late");
    MakeImage("Img", late.transform(), 0, 0, 10, 10);
    early.SetActive(true);

    const std::vector<UiDrawItem> items = UiDrawList::Build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].canvas, early.GetComponent<Canvas>());
    EXPECT_EQ(items[1].canvas, &late);
}

TEST_F(UiRosterTest, KeptEventSystemAndCanvasOutliveASceneChange) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ui-roster-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Scenes");
    {
        std::ofstream(root / "Scenes" / "Menu.json") << R"({"objects": [
            {"name": "SceneEvents", "components": [{"type": "EventSystem"}]},
            {"name": "SceneCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"name": "Img", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
        ]})";
    }
    const std::filesystem::path previousRoot = Resources::Root();
    Resources::SetRoot(root);

    EventSystem& kept = MakeEventSystem("KeptEvents");
    Object::DontDestroyOnLoad(kept.gameObject());
    Canvas& keptCanvas = MakeCanvas("KeptCanvas");
    GameObject& marker = MakeCornerMarker(keptCanvas);
    Object::DontDestroyOnLoad(keptCanvas.gameObject());
    Canvas& doomedCanvas = MakeCanvas("DoomedCanvas");
    MakeImage("Img", doomedCanvas.transform(), 0, 0, 10, 10);
    EventSystem& doomed = MakeEventSystem("DoomedEvents");

    ASSERT_TRUE(harness().LoadScene("Menu"));
    // The kept one was made before the scene's own.
    EXPECT_EQ(EventSystem::current(), &kept);
    GameObject* sceneEvents = GameObject::Find("SceneEvents");
    ASSERT_NE(sceneEvents, nullptr);
    kept.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), sceneEvents->GetComponent<EventSystem>());
    (void)doomed;

    const std::vector<UiDrawItem> items = UiDrawList::Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(&items[0].canvas->gameObject(), GameObject::Find("SceneCanvas"));
    Screen::SetResolution(900, 500);
    harness().Step();
    EXPECT_FLOAT_EQ(CornerX(marker), 900.0f);

    Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine::test
