#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputSystem;
class TestHarness;

// Scripted input for interface tests. Widgets are addressed by path from a
// root object ("Canvas/Panel/OkButton"; inactive objects below an active
// root included), so scripts survive layout changes. Every action pushes
// its events and steps frames of the harness's simulated clock.
class UiTestDriver {
  public:
    explicit UiTestDriver(TestHarness& harness, float frameSeconds = 1.0f / 60.0f);

    GameObject* Find(std::string_view path) const;
    template <class T>
    T* Find(std::string_view path) const {
        GameObject* go = Find(path);
        return go != nullptr ? go->GetComponent<T>() : nullptr;
    }
    // Screen centre of the widget's rectangle; (NaN, NaN) when not found.
    Vector2 CenterOf(std::string_view path) const;

    // Down and up at the widget's centre, one frame each. True when the
    // widget (or one of its children) was the topmost target there; false
    // (with a warning line) when it is missing or covered.
    bool Tap(std::string_view path, int pointerId = 0);
    void TapAt(Vector2 point, int pointerId = 0);
    // Down at the start, steps moves of equal length (a frame each), up at the end.
    bool Drag(std::string_view fromPath, Vector2 to, int steps = 5, int pointerId = 0);
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);
    void PointerDown(Vector2 point, int pointerId = 0);
    void PointerMove(Vector2 point, int pointerId = 0);
    void PointerUp(Vector2 point, int pointerId = 0);

    // The key goes down in the next frame and up in the one after.
    void PressKey(KeyCode key);
    // Text for the focused field, in the next frame.
    void TypeText(std::string_view utf8);

    void Step();
    void StepFrames(int frames);

    // The widget tree below path (every root holding a canvas when empty), one
    // object a line: indentation, name, "(inactive)", rect=(x,y,w,h) in
    // screen pixels, then each widget's own summary.
    std::string Dump(std::string_view path = {}) const;

    InputSystem& input() const;

  private:
    bool IsTopmostAt(const GameObject& target, Vector2 point) const;

    TestHarness& harness_;
    float frameSeconds_;
};

}  // namespace engine
