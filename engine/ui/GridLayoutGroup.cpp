/*
 * Arranges child rectangles in a grid in a single pass: gather the children, settle the column and
 * row counts, resize the grid's own rectangle if asked, then anchor and place the cells. A
 * flexible grid counts cells along its start axis and resizes along the other one, so a resize
 * does not change the count it was based on. The setters just store values, and nothing moves
 * until LayoutNow runs. Register binds the same members to layout fields.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// How many cells fit along a length; at least one, and all of them when a
// cell takes no room.
int CellsThatFit(float length, float cell, float space, int count) {
    // A row of n cells has n - 1 gaps, so one extra gap is added to the length before dividing.
    // With length 320, cell 100 and space 10 this gives 330 / 110 = 3. The 0.001 keeps an exact
    // fit from rounding down to one cell fewer.
    const float step = cell + space;
    // Written as a negation so that a NaN step also ends here.
    if (!(step > 0.0f)) return std::max(count, 1);
    const float n = std::floor((length + space + 0.001f) / step);
    if (!std::isfinite(n) || n < 1.0f) return 1;
    // Compared as floats before the cast, because a very large n would not fit in an int.
    return n > static_cast<float>(count) ? std::max(count, 1) : static_cast<int>(n);
}

// Rounds up: 7 cells in rows of 3 need (7 + 2) / 3 = 3 rows. No cells give 0, which the callers
// raise to 1.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

}  // namespace

void GridLayoutGroup::LayoutNow() {
    RectTransform* self = GetComponent<RectTransform>();
    // The flag stops re-entry: reading a child's screen rectangle also triggers a layout, which
    // could otherwise start again in the middle of this one.
    if (self == nullptr || layingOut_) return;
    layingOut_ = true;

    std::vector<RectTransform*> cells;
    for (Transform* child : transform().children()) {
        // An inactive child takes no cell, so the siblings after it move up.
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) cells.push_back(rt);
    }
    const int n = static_cast<int>(cells.size());
    const Rect own = self->rect();
    const float innerW = own.width - padding_.left - padding_.right;
    const float innerH = own.height - padding_.top - padding_.bottom;

    int cols = 1;
    int rows = 1;
    // A count of 0 or less from a layout becomes 1, since the counts are used as divisors below.
    const int fixed = std::max(constraintCount_, 1);
    if (constraint_ == Constraint::FixedColumnCount) {
        cols = fixed;
        rows = std::max(CeilDiv(n, cols), 1);
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = fixed;
        cols = std::max(CeilDiv(n, rows), 1);
    } else if (startAxis_ == Axis::Horizontal) {
        cols = CellsThatFit(innerW, cellSize_.x, spacing_.x, n);
        rows = std::max(CeilDiv(n, cols), 1);
    } else {
        rows = CellsThatFit(innerH, cellSize_.y, spacing_.y, n);
        cols = std::max(CeilDiv(n, rows), 1);
    }
    // Cells actually used along each axis (a short list fills only part of a row).
    const int usedCols = startAxis_ == Axis::Horizontal ? std::clamp(n, 1, cols) : cols;
    // At least 1 even for an empty grid, which is why the sizes below test n == 0 on their own.
    const int usedRows = startAxis_ == Axis::Vertical ? std::clamp(n, 1, rows) : rows;

    if (fitContent_) {
        if (startAxis_ == Axis::Horizontal) {
            // Three rows of height 100 with spacing 10 and padding 5 + 5 give 10 + 300 + 20 = 330.
            const float h = padding_.top + padding_.bottom + static_cast<float>(usedRows) * cellSize_.y +
                            static_cast<float>(std::max(usedRows - 1, 0)) * spacing_.y;
            self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                            n == 0 ? padding_.top + padding_.bottom : h);
        } else {
            const float w = padding_.left + padding_.right + static_cast<float>(usedCols) * cellSize_.x +
                            static_cast<float>(std::max(usedCols - 1, 0)) * spacing_.x;
            self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                            n == 0 ? padding_.left + padding_.right : w);
        }
    }
    const bool fromRight = startCorner_ == Corner::UpperRight || startCorner_ == Corner::LowerRight;
    const bool fromBottom = startCorner_ == Corner::LowerLeft || startCorner_ == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        // Child 5 of a grid three cells wide lands in column 2, row 1; filled by columns of three
        // it lands in column 1, row 2.
        int col = startAxis_ == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis_ == Axis::Horizontal ? i / cols : i % rows;
        // The start corner only mirrors the indices: with 3 columns in use, column 0 becomes 2.
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        // Cell's upper-left corner, measured from the grid's upper-left corner.
        const float left = padding_.left + static_cast<float>(col) * (cellSize_.x + spacing_.x);
        const float top = padding_.top + static_cast<float>(row) * (cellSize_.y + spacing_.y);
        RectTransform* cell = cells[static_cast<std::size_t>(i)];
        const Vector2 p = cell->pivot();
        // Both anchors sit at the grid's upper-left corner, so the size delta is the cell's full
        // size and the position is an offset from that corner.
        cell->SetAnchorMin({0.0f, 1.0f});
        cell->SetAnchorMax({0.0f, 1.0f});
        cell->SetSizeDelta(cellSize_);
        // This places the pivot, not the corner, and y points up, hence the minus sign. For 100 by
        // 100 cells with spacing 10, no padding and a centred pivot, the second cell in a row goes
        // to (160, -50).
        cell->SetAnchoredPosition({left + p.x * cellSize_.x, -(top + (1.0f - p.y) * cellSize_.y)});
    }
    layingOut_ = false;
}

std::string GridLayoutGroup::Describe() const {
    return fmt::format("Grid(cell=({:g},{:g}), spacing=({:g},{:g}))", cellSize_.x, cellSize_.y, spacing_.x,
                       spacing_.y);
}

void GridLayoutGroup::Register() {
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", [](FieldBinder<GridLayoutGroup>& b) {
        b.Field("cellSize", &GridLayoutGroup::cellSize_)
            .Field("spacing", &GridLayoutGroup::spacing_)
            .Field("constraintCount", &GridLayoutGroup::constraintCount_)
            .Field("fitContent", &GridLayoutGroup::fitContent_)
            .Custom(
                "padding",
                [](GridLayoutGroup& g, const nlohmann::json& j, const RefResolver&) {
                    // [left, right, top, bottom]
                    if (!j.is_array() || j.size() != 4) throw std::runtime_error("expected [l, r, t, b]");
                    // The array order matches the order of Padding's fields; reordering the struct
                    // would change what existing layouts mean.
                    g.padding_ = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
                },
                [](GridLayoutGroup& dst, const GridLayoutGroup& src, const CopyMap&) {
                    dst.padding_ = src.padding_;
                })
            .Enum("startCorner", &GridLayoutGroup::startCorner_,
                  {{"UpperLeft", Corner::UpperLeft},
                   {"UpperRight", Corner::UpperRight},
                   {"LowerLeft", Corner::LowerLeft},
                   {"LowerRight", Corner::LowerRight}})
            .Enum("startAxis", &GridLayoutGroup::startAxis_,
                  {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}})
            .Enum("constraint", &GridLayoutGroup::constraint_,
                  {{"Flexible", Constraint::Flexible},
                   {"FixedColumnCount", Constraint::FixedColumnCount},
                   {"FixedRowCount", Constraint::FixedRowCount}});
    });
}

}  // namespace engine
