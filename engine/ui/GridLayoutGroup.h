#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

// Places its active children (those with a RectTransform) in cells of
// cellSize, in sibling order, row by row (or column by column) from the
// start corner; cells keep the spacing between them and the padding from
// the edges. With fitContent the grid's own rectangle grows or shrinks
// along the axis the rows (or columns) pile up in, so a scroll view's
// content always holds every cell.
class GridLayoutGroup final : public Component, public UiDescribable {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size) { cellSize_ = size; }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
    const Padding& padding() const { return padding_; }
    void SetPadding(const Padding& p) { padding_ = p; }
    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { startCorner_ = c; }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { startAxis_ = a; }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; }
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n) { constraintCount_ = n; }
    bool fitContent() const { return fitContent_; }
    void SetFitContent(bool on) { fitContent_ = on; }

    // Places the children now (also done before every input and draw phase,
    // and before a child's screen rectangle is read).
    void LayoutNow();

    std::string Describe() const override;
    static void Register();

  private:
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    Padding padding_;
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    bool fitContent_ = false;
    bool layingOut_ = false;
};

}  // namespace engine
