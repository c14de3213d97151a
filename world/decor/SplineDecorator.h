#pragma once

#include <vector>

#include "engine/core/BezierSpline.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// Dresses the map when it wakes: lays copies of its items one after another
// along a spline, the whole list repeated `frequency` times.
class SplineDecorator : public engine::Component {
  public:
    // A scene that asks for more would stall its loading.
    static constexpr int kMaxCopies = 512;

    engine::Handle<engine::BezierSpline> spline;
    int frequency = 0;
    bool lookForward = false;
    std::vector<engine::Handle<engine::GameObject>> items;

    void Awake() override { Init(); }
    virtual void Init();

    static void RegisterTypes();

  protected:
    // The number of copies to make; 0 when there is nothing to lay.
    int CopyCount() const;
    engine::GameObject* Item(int k) const;
    // A copy of item k, switched on: hidden originals make visible copies.
    engine::GameObject* CopyItem(int k) const;
    void Face(engine::GameObject& copy, float t) const;
};
