#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestHarness.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiObject.h"
#include "engine/ui/UiTestDriver.h"

namespace engine::test {

// A 1280x720 screen, an engine on the simulated clock, the interface
// modules and (unless asked otherwise) an event system.
class UiFixture : public ::testing::Test {
  protected:
    explicit UiFixture(bool withEventSystem = true) {
        Screen::Reset();
        harness_ = std::make_unique<TestHarness>();
        driver_ = std::make_unique<UiTestDriver>(*harness_);
        if (withEventSystem) GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }
    ~UiFixture() override {
        driver_.reset();
        harness_.reset();
        Screen::Reset();
    }

    static Canvas& MakeCanvas(const std::string& name, int order = 0, Transform* parent = nullptr) {
        GameObject& go = CreateUiObject(name, parent);
        Canvas& c = go.AddComponent<Canvas>();
        c.SetSortingOrder(order);
        return c;
    }

    // A widget at a fixed screen-aligned place: lower-left corner (x, y) of
    // the parent, given size.
    static GameObject& MakeRect(const std::string& name, Transform& parent, float x, float y, float w,
                                float h) {
        GameObject& go = CreateUiObject(name, &parent);
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({0.0f, 0.0f});
        rt.SetPivot({0.0f, 0.0f});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return go;
    }

    static GameObject& MakeImage(const std::string& name, Transform& parent, float x, float y, float w,
                                 float h) {
        GameObject& go = MakeRect(name, parent, x, y, w, h);
        go.AddComponent<Image>();
        return go;
    }

    // Stretches over the whole parent.
    static GameObject& MakeFullImage(const std::string& name, Transform& parent) {
        GameObject& go = CreateUiObject(name, &parent);
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        go.AddComponent<Image>();
        return go;
    }

    // The component at a path; a missing one fails the test by exception.
    template <class T>
    T& Need(std::string_view path) {
        T* found = driver_->Find<T>(path);
        if (found == nullptr) throw std::runtime_error("missing " + std::string(path));
        return *found;
    }

    UiTestDriver& ui() { return *driver_; }
    TestHarness& harness() { return *harness_; }

  private:
    std::unique_ptr<TestHarness> harness_;
    std::unique_ptr<UiTestDriver> driver_;
};

}  // namespace engine::test
