/*
 * Turns events queued from other threads into the key, pointer and text state of one frame. Push
 * only appends under the mutex; EnsureFrame swaps the queue out and replays it in arrival order,
 * so the queue is the only state the lock covers. Held keys and pressed pointers carry over
 * between frames, while presses, releases and text are rebuilt.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"

namespace engine {

InputSystem& InputSystem::Of(Engine& engine) {
    if (auto* existing = engine.GetModule<InputSystem>()) return *existing;
    return engine.AddModule<InputSystem>();
}

InputSystem* InputSystem::Current() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->GetModule<InputSystem>() : nullptr;
}

void InputSystem::Push(InputEvent event) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(event));
}

void InputSystem::EnsureFrame() {
    Engine* engine = Engine::Current();
    // Without a current engine there is no frame count, so each call counts as a new frame and
    // takes whatever is queued.
    const std::int64_t frame = engine != nullptr ? engine->frameCount() : frameTaken_ + 1;
    if (frame == frameTaken_) return;
    frameTaken_ = frame;
    {
        std::lock_guard lock(mutex_);
        frame_.swap(queue_);
        queue_.clear();
    }
    down_.clear();
    up_.clear();
    text_.clear();
    for (const InputEvent& e : frame_) {
        switch (e.kind) {
            case InputEvent::Kind::KeyDown:
                // Auto-repeat of a held key is not a new press.
                if (held_.insert(e.key).second) down_.insert(e.key);
                break;
            case InputEvent::Kind::KeyUp:
                // A key not held before that is pressed and released within one frame ends up in
                // both down_ and up_, but not in held_.
                if (held_.erase(e.key) != 0) up_.insert(e.key);
                break;
            case InputEvent::Kind::PointerDown:
                pressedPointers_.insert(e.pointerId);
                pointer_ = e.position;
                break;
            case InputEvent::Kind::PointerMove:
                pointer_ = e.position;
                break;
            case InputEvent::Kind::PointerUp:
                pressedPointers_.erase(e.pointerId);
                pointer_ = e.position;
                break;
            case InputEvent::Kind::Text:
                text_ += e.text;
                break;
        }
    }
}

}  // namespace engine
