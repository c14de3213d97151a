#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GridLayoutGroup;

// The interface rectangle of a widget, a component beside its Transform.
//
// Coordinates: "world" for a widget is screen pixels, origin at the
// lower-left corner, y up. A root canvas covers the screen; every other
// rectangle is placed in its parent's rectangle by anchors (fractions of the
// parent's size), a pivot (fraction of its own size) and the anchored
// position (pivot relative to the anchor point). The Transform keeps the
// resulting local position, so world positions, scale and rotation come
// from the ordinary Transform math.
//
// The rectangle values are the source of truth: each sync writes the
// Transform's local position from them. A local position written directly
// on the Transform since the last sync is taken over as the new anchored
// position, so code that places a widget by its Transform keeps working.
class RectTransform final : public Component {
  public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const;
    Vector2 sizeDelta() const {
        Settle();
        return sizeDelta_;
    }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);

    // Lower-left corner relative to the lower-left anchor, and upper-right
    // corner relative to the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own frame, relative to the pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Keeps the anchors; changes sizeDelta so the size along axis is size.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Screen-space bounding rectangle (scale and rotation of the ancestors included).
    Rect worldRect() const;
    // Screen position of the pivot.
    Vector3 position() const;
    // Moves the pivot to a screen point.
    void SetPosition(const Vector3& screenPoint);

    // The parent's rectangle component; null at the top of an interface tree.
    RectTransform* parentRect() const;
    // This widget's canvas is a root canvas: it covers the screen.
    bool isCanvasRoot() const;
    // The canvas and the grid on this object, or null.
    Canvas* canvas() const { return siblings().canvas; }
    GridLayoutGroup* grid() const { return siblings().grid; }

    // Writes this rectangle and its ancestors' into their Transforms.
    void SyncChain() const;
    // Writes this rectangle alone (parents assumed in sync).
    void Sync() const;
    // Sync for a pass that goes down a tree: the parent's rectangle (empty
    // without one) is handed in rather than worked out again up the chain,
    // and rootCanvas is this object's canvas when it is a root one, else null.
    // Returns this rectangle, for the children.
    Rect SyncWithin(const Rect& parentRect, const Canvas* rootCanvas) const;

    static void Register();

    // While one lives, reading a rectangle does not re-run the parent's grid
    // (the caller has just laid everything out and reads many rectangles).
    class GridFreeze {
      public:
        GridFreeze() { ++depth_; }
        ~GridFreeze() { --depth_; }
        GridFreeze(const GridFreeze&) = delete;
        GridFreeze& operator=(const GridFreeze&) = delete;
        static bool active() { return depth_ > 0; }

      private:
        static inline thread_local int depth_ = 0;
    };

  private:
    // Looked up again only when the object's components change: layout asks
    // every widget for them each frame.
    struct Siblings {
        std::uint64_t version = ~std::uint64_t{0};
        Canvas* canvas = nullptr;
        GridLayoutGroup* grid = nullptr;
    };
    const Siblings& siblings() const;
    // This object's canvas when it is a root one, else null.
    const Canvas* ownRootCanvas() const;
    Rect parentRectValue() const;
    Rect RectWithin(const Rect& parentRect, const Canvas* rootCanvas) const;
    Vector2 AnchorPointWithin(const Rect& parentRect) const;
    struct Placement {
        Rect parentRect;
        const Canvas* rootCanvas = nullptr;
        Rect rect;
    };
    // Syncs this rectangle and its ancestors top-down; returns what this one
    // was placed by and its rectangle.
    Placement SyncChainPlacement() const;
    void Settle() const;
    void Adopt(const Rect& parentRect, const Canvas* rootCanvas) const;
    void Apply(const Rect& parentRect, const Canvas* rootCanvas) const;
    void Adopt() const;
    void Apply() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_{0.0f, 0.0f};
    mutable std::optional<Vector2> pendingOffsetMin_;
    mutable std::optional<Vector2> pendingOffsetMax_;
    mutable Vector3 written_{0.0f};
    mutable bool hasWritten_ = false;
    mutable Siblings siblings_;
};

}  // namespace engine
