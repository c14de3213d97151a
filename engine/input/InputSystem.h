#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Engine;

// Collects raw events from a backend (any thread) and turns them into the
// state of one frame at the start of that frame's input phase: a key pushed
// down before frame N's input phase "went down" in frame N only. Backends
// push typed characters as text and editing keys (Backspace, Return) as keys.
class InputSystem final : public EngineModule {
  public:
    // The engine's input module, added when missing.
    static InputSystem& Of(Engine& engine);
    // The current engine's input module; null without engine or module.
    static InputSystem* Current();

    void Push(InputEvent event);
    void PushKeyDown(KeyCode key) { Push(InputEvent::Key(InputEvent::Kind::KeyDown, key)); }
    void PushKeyUp(KeyCode key) { Push(InputEvent::Key(InputEvent::Kind::KeyUp, key)); }
    void PushPointerDown(Vector2 position, int id = 0) {
        Push(InputEvent::Pointer(InputEvent::Kind::PointerDown, id, position));
    }
    void PushPointerMove(Vector2 position, int id = 0) {
        Push(InputEvent::Pointer(InputEvent::Kind::PointerMove, id, position));
    }
    void PushPointerUp(Vector2 position, int id = 0) {
        Push(InputEvent::Pointer(InputEvent::Kind::PointerUp, id, position));
    }
    void PushText(std::string utf8) { Push(InputEvent::TextInput(std::move(utf8))); }

    // Takes the queued events into this frame; once per frame, whoever asks first.
    void EnsureFrame();

    bool GetKeyDown(KeyCode key) const { return down_.count(key) != 0; }
    bool GetKeyUp(KeyCode key) const { return up_.count(key) != 0; }
    bool GetKey(KeyCode key) const { return held_.count(key) != 0; }
    // Text typed this frame (UTF-8).
    const std::string& inputString() const { return text_; }
    // The last pointer position seen.
    Vector2 pointerPosition() const { return pointer_; }
    bool anyPointerPressed() const { return !pressedPointers_.empty(); }
    // This frame's events in arrival order (the event system reads them).
    const std::vector<InputEvent>& frameEvents() const { return frame_; }

    void OnInput() override { EnsureFrame(); }

  private:
    std::mutex mutex_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> frame_;
    std::int64_t frameTaken_ = -1;
    std::set<KeyCode> down_;
    std::set<KeyCode> up_;
    std::set<KeyCode> held_;
    std::set<int> pressedPointers_;
    std::string text_;
    Vector2 pointer_{0.0f};
};

}  // namespace engine
