// The frame's layout pass goes down each canvas handing every widget its
// parent's rectangle. What the drawer reads is the Transform, so these tests
// read Transform positions after a frame, never worldRect() (which syncs the
// chain itself and would hide a wrong pass).
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiModule.h"

namespace engine::test {
namespace {

class LayoutPassTest : public UiFixture {
  protected:
    static RectTransform& Rt(GameObject& go) { return *go.GetComponent<RectTransform>(); }
    static RectTransform& Place(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                Vector2 sizeDelta, Vector2 anchoredPosition) {
        RectTransform& rt = Rt(go);
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(anchoredPosition);
        return rt;
    }
    // Where the drawer finds the widget's pivot on the screen.
    static Vector2 Drawn(const GameObject& go) {
        const Vector3 p = go.transform().position();
        return {p.x, p.y};
    }
    static void ExpectAt(const GameObject& go, Vector2 expected) {
        const Vector2 at = Drawn(go);
        EXPECT_NEAR(at.x, expected.x, 1e-3f) << go.name();
        EXPECT_NEAR(at.y, expected.y, 1e-3f) << go.name();
    }
};

// Canvas > Panel (centred) > Row (top strip, stretched across) > Icon (right
// end of the row), and Panel > Inner (a nested canvas inset by 10) > Dot (its
// lower-left corner), with Badge, a hidden sibling of Icon.
TEST_F(LayoutPassTest, AResizedWidgetCarriesItsWholeSubtreeInTheNextFrame) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& panel = CreateUiObject("Panel", &canvas.transform());
    RectTransform& panelRt = Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
    GameObject& row = CreateUiObject("Row", &panel.transform());
    Place(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, 0});
    GameObject& icon = CreateUiObject("Icon", &row.transform());
    Place(icon, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {20, 20}, {-5, 0});
    GameObject& badge = CreateUiObject("Badge", &row.transform());
    Place(badge, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {20, 20}, {-5, 0});
    GameObject& inner = CreateUiObject("Inner", &panel.transform());
    inner.AddComponent<Canvas>();
    Place(inner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
    GameObject& dot = CreateUiObject("Dot", &inner.transform());
    Place(dot, {0, 0}, {0, 0}, {0, 0}, {4, 4}, {0, 0});
    ui().Step();
    ExpectAt(row, {640, 460});
    ExpectAt(icon, {835, 435});
    ExpectAt(dot, {450, 270});

    badge.SetActive(false);
    panelRt.SetSizeDelta({600, 300});
    ui().Step();
    ExpectAt(panel, {640, 360});
    ExpectAt(row, {640, 510});
    ExpectAt(icon, {935, 485});
    // A nested canvas is placed in its parent, not over the screen.
    ExpectAt(dot, {350, 220});
    EXPECT_NEAR(Rt(inner).rect().width, 580.0f, 1e-3f);

    // Hidden while its parent changed: it comes back in the new rectangle.
    badge.SetActive(true);
    ui().Step();
    ExpectAt(badge, {935, 485});
}

// The bar over a pawn: a scaled strip on a root canvas moved to a screen point
// each frame (by its rectangle or by its Transform); its children follow it.
TEST_F(LayoutPassTest, AMovedStripTakesItsChildrenAlongEachFrame) {
    Canvas& canvas = MakeCanvas("Bar");
    GameObject& top = CreateUiObject("Top", &canvas.transform());
    // Anchored to the lower-left corner, so a wrong parent rectangle shows.
    RectTransform& topRt = Place(top, {0, 0}, {0, 0}, {0.5f, 0}, {260, 100}, {0, 0});
    top.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    GameObject& blood = CreateUiObject("Blood", &top.transform());
    Place(blood, {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 18}, {0, 20});

    const Vector2 points[] = {{300, 200}, {310, 195}, {1000, 650}};
    for (const Vector2 p : points) {
        topRt.SetPosition({p.x, p.y, 0});
        ui().Step();
        ExpectAt(top, p);
        ExpectAt(blood, p + Vector2(0, 10));
    }
    // Written on the Transform: taken over as the new anchored position.
    top.transform().SetLocalPosition({-400, -100, 0});
    ui().Step();
    ExpectAt(top, {240, 260});
    ExpectAt(blood, {240, 270});
    EXPECT_NEAR(topRt.anchoredPosition().x, 240.0f, 1e-3f);
    EXPECT_NEAR(topRt.anchoredPosition().y, 260.0f, 1e-3f);
}

// A one-column grid centred on the screen that grows with its cells: the top
// edge rises by half a cell for each cell added.
TEST_F(LayoutPassTest, AGridThatFitsItsCellsIsResizedBeforeTheyArePlaced) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& list = CreateUiObject("List", &canvas.transform());
    Place(list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {0, 0});
    auto& grid = list.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(1);
    grid.SetFitContent(true);
    GameObject& first = CreateUiObject("First", &list.transform());
    ui().Step();
    ExpectAt(first, {640, 360});

    GameObject& second = CreateUiObject("Second", &list.transform());
    // Read before any frame: the chain lets the grid resize itself first.
    const Rect secondRect = Rt(second).worldRect();
    EXPECT_NEAR(secondRect.y, 310.0f, 1e-3f);
    EXPECT_NEAR(secondRect.yMax(), 360.0f, 1e-3f);

    CreateUiObject("Third", &list.transform());
    // One pass is enough: the input phase routes events on it.
    UiModule::LayoutAll();
    ExpectAt(first, {640, 410});
    ExpectAt(second, {640, 360});
}

// What a widget is placed by (its canvas, its grid) is looked up again when
// its object's components change.
TEST_F(LayoutPassTest, ACanvasOrGridAddedOrRemovedLaterChangesTheLayout) {
    GameObject& lone = CreateUiObject("Lone");
    Place(lone, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    EXPECT_EQ(Rt(lone).rect().size(), Vector2(100, 100));
    Canvas& made = lone.AddComponent<Canvas>();
    EXPECT_EQ(Rt(lone).rect().size(), Vector2(1280, 720));
    lone.RemoveComponent(made);
    EXPECT_EQ(Rt(lone).rect().size(), Vector2(100, 100));

    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& box = CreateUiObject("Box", &canvas.transform());
    Place(box, {0, 1}, {0, 1}, {0, 1}, {300, 300}, {0, 0});
    GameObject& cell = CreateUiObject("Cell", &box.transform());
    Place(cell, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
    ui().Step();
    ExpectAt(cell, {0, 420});
    auto& grid = box.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    ui().Step();
    ExpectAt(cell, {0, 670});
    box.RemoveComponent(grid);
    Rt(cell).SetAnchoredPosition({20, 0});
    ui().Step();
    ExpectAt(cell, {20, 720});
}

}  // namespace
}  // namespace engine::test
