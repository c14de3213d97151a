#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

// The top of an interface tree: every descendant down to a nested canvas
// belongs to it. Canvases are drawn by sorting order (higher on top; equal
// orders keep hierarchy order) and hit-tested in the reverse order. A root
// canvas (no canvas above it) covers the screen; its units are screen
// pixels divided by the scale factor.
class Canvas final : public Component, public UiDescribable {
  public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // With a reference height the scale follows the screen height
    // (height / referenceHeight); otherwise the fixed scale factor.
    float scaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    float referenceHeight() const { return referenceHeight_; }
    void SetReferenceHeight(float height) { referenceHeight_ = height; }

    bool isRootCanvas() const;
    // The root canvas of this tree (itself when it is one).
    Canvas* rootCanvas();
    // Size of a root canvas in its own units.
    Vector2 canvasSize() const;

    // Canvases whose object is active in the hierarchy (enabled or not), in
    // object creation order; without walking the scene.
    static std::vector<Canvas*> ActiveCanvases();

    ~Canvas() override;
    void Awake() override;
    void OnDestroy() override;
    std::string Describe() const override;
    static void Register();

  private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    float referenceHeight_ = 0.0f;
};

}  // namespace engine
