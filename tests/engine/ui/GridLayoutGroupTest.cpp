/*
 * Checks where a grid puts its cells and how it sizes itself. The tests build a grid under its own
 * canvas, add cells as children, bring the layout up to date by a frame, by LayoutNow() or just by
 * reading a rectangle, and then mostly compare corners in screen pixels. The y axis points up, so
 * a lower row has a smaller y.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine::test {
namespace {

class GridLayoutGroupTest : public UiFixture {
  protected:
    // A 320x400 grid whose upper-left corner is the screen point (0, 720).
    GridLayoutGroup& MakeGrid() {
        Canvas& canvas = MakeCanvas("Canvas");
        GameObject& go = CreateUiObject("Content", &canvas.transform());
        auto& rt = *go.GetComponent<RectTransform>();
        // Anchors and pivot all sit at the upper-left corner, so the size extends right and down
        // from (0, 720) and a change of height leaves the top edge in place.
        rt.SetAnchorMin({0, 1});
        rt.SetAnchorMax({0, 1});
        rt.SetPivot({0, 1});
        rt.SetSizeDelta({320, 400});
        auto& grid = go.AddComponent<GridLayoutGroup>();
        grid.SetCellSize({100, 50});
        return grid;
    }
    GameObject& AddCell(GridLayoutGroup& grid, const std::string& name) {
        return CreateUiObject(name, &grid.transform());
    }
    // Upper-left corners of the cells, in screen pixels.
    static std::vector<Vector2> Corners(GridLayoutGroup& grid) {
        std::vector<Vector2> out;
        for (Transform* child : grid.transform().children()) {
            // Hidden children hold no place in the grid, so the result can be shorter than the
            // child list.
            if (!child->gameObject().activeSelf()) continue;
            const Rect r = child->GetComponent<RectTransform>()->worldRect();
            out.emplace_back(r.x, r.yMax());
        }
        return out;
    }
};

TEST_F(GridLayoutGroupTest, CellsFillRowsFromTheUpperLeftInSiblingOrder) {
    GridLayoutGroup& grid = MakeGrid();
    // Three cells and two gaps take 3 * 100 + 2 * 10 = 320, exactly the grid's width, so an exact
    // fit must count as fitting. The second row starts at 720 - 50 - 5 = 665.
    grid.SetSpacing({10, 5});
    for (int i = 0; i < 5; ++i) AddCell(grid, "Cell" + std::to_string(i));
    ui().Step();
    // 320 wide: three cells of 100 with 10 between fit in a row.
    EXPECT_EQ(Corners(grid), (std::vector<Vector2>{{0, 720}, {110, 720}, {220, 720}, {0, 665}, {110, 665}}));
    const Rect first = grid.transform().GetChild(0)->GetComponent<RectTransform>()->worldRect();
    EXPECT_EQ(first.size(), Vector2(100, 50));
}

TEST_F(GridLayoutGroupTest, AppendedCellTakesTheNextPlaceAndInactiveCellsTakeNone) {
    GridLayoutGroup& grid = MakeGrid();
    AddCell(grid, "A");
    GameObject& b = AddCell(grid, "B");
    AddCell(grid, "C");
    b.SetActive(false);
    GameObject& d = AddCell(grid, "D");
    // Read at once after creation: the grid places it before its rectangle is read.
    const Rect r = d.GetComponent<RectTransform>()->worldRect();
    // With B hidden, D comes third after A and C: x = 2 * 100.
    EXPECT_EQ(Vector2(r.x, r.yMax()), Vector2(200, 720));

    d.transform().SetAsFirstSibling();
    ui().Step();
    EXPECT_EQ(Corners(grid), (std::vector<Vector2>{{0, 720}, {100, 720}, {200, 720}}));
    EXPECT_EQ(grid.transform().GetChild(0)->gameObject().name(), "D");
}

TEST_F(GridLayoutGroupTest, StartCornerPaddingAndFixedColumns) {
    struct Case {
        const char* what;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Constraint constraint;
        std::vector<Vector2> expected;
    };
    // Padding moves the block of cells to x = 10, y = 710. The start corner reverses the order
    // inside that block, not against the grid's far edge: from the upper right the first cell is
    // at 10 + 2 * 100 = 210, not 320 - 100 = 220.
    const Case cases[] = {
        {"upper right",
         GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::Constraint::Flexible,
         {{210, 710}, {110, 710}, {10, 710}, {210, 660}}},
        {"lower left",
         GridLayoutGroup::Corner::LowerLeft,
         GridLayoutGroup::Constraint::Flexible,
         {{10, 660}, {110, 660}, {210, 660}, {10, 710}}},
        {"two columns",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Constraint::FixedColumnCount,
         {{10, 710}, {110, 710}, {10, 660}, {110, 660}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridLayoutGroup& grid = MakeGrid();
        grid.SetPadding({10, 0, 10, 0});
        grid.SetStartCorner(c.corner);
        grid.SetConstraint(c.constraint);
        // Set in the flexible cases too, which still expect three per row: the count must not
        // matter there.
        grid.SetConstraintCount(2);
        for (int i = 0; i < 4; ++i) AddCell(grid, "Cell");
        grid.LayoutNow();
        EXPECT_EQ(Corners(grid), c.expected);
        // Destroys the canvas with its grid and cells, so the next case starts afresh; the grid
        // reference is dead after this.
        Object::DestroyImmediate(grid.transform().parent()->gameObject());
    }
}

TEST_F(GridLayoutGroupTest, FitContentGrowsTheGridToHoldEveryRow) {
    GridLayoutGroup& grid = MakeGrid();
    grid.SetFitContent(true);
    grid.SetSpacing({0, 10});
    for (int i = 0; i < 7; ++i) AddCell(grid, "Cell");
    // Seven cells make three rows, and the resulting height replaces the 400 from MakeGrid().
    grid.LayoutNow();
    // 3 per row: 3 rows of 50 with 10 between.
    EXPECT_FLOAT_EQ(grid.GetComponent<RectTransform>()->rect().height, 170.0f);
}

TEST_F(GridLayoutGroupTest, CellsThatTakeNoRoomDoNotHangTheLayout) {
    GridLayoutGroup& grid = MakeGrid();
    // Spacing is zero by default as well, so the width sets no limit on the cells in a row.
    grid.SetCellSize({0, 0});
    for (int i = 0; i < 3; ++i) AddCell(grid, "Cell");
    grid.LayoutNow();
    EXPECT_EQ(Corners(grid).size(), 3u);
}

}  // namespace
}  // namespace engine::test
