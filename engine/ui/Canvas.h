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

    // With a reference resolution the interface keeps the size it was
    // designed at, scaled by the smaller of width / reference width and
    // height / reference height, so all of it stays in the window and the
    // other direction gains room. Else with a reference height the scale
    // follows the screen height (height / referenceHeight); otherwise the
    // fixed scale factor.
    float scaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    float referenceHeight() const { return referenceHeight_; }
    void SetReferenceHeight(float height) { referenceHeight_ = height; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 size) { referenceResolution_ = size; }
    // The scale a reference resolution gives on a screen; 1 for a broken one.
    static float FitScale(Vector2 screen, Vector2 reference);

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
    Vector2 referenceResolution_{0.0f, 0.0f};
};

}  // namespace engine
