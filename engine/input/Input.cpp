#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {
namespace {
// Polling before the input phase of a frame (e.g. in a test between frames)
// still sees that frame's state.
InputSystem* Frame() {
    InputSystem* input = InputSystem::Current();
    if (input != nullptr) input->EnsureFrame();
    return input;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* input = Frame();
    return input != nullptr && input->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* input = Frame();
    return input != nullptr && input->GetKeyUp(key);
}
bool Input::GetKey(KeyCode key) {
    const InputSystem* input = Frame();
    return input != nullptr && input->GetKey(key);
}
std::string Input::inputString() {
    const InputSystem* input = Frame();
    return input != nullptr ? input->inputString() : std::string();
}
Vector2 Input::pointerPosition() {
    const InputSystem* input = Frame();
    return input != nullptr ? input->pointerPosition() : Vector2(0.0f);
}

}  // namespace engine
