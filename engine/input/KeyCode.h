#pragma once

#include <string_view>

namespace engine {

// Keys the game polls or the text fields use; backends map their own codes
// onto these.
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Return, Escape, Backspace, Delete, Tab, Space,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
};

// "F4", "W", "Return"...; "None" for an unknown value.
std::string_view KeyName(KeyCode key);

}  // namespace engine
