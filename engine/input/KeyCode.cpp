/*
 * Maps a key to its printable name by using the enum value as an index into a constant table. The
 * names must stay in the order of the enumerators, so a key inserted in the middle of the enum
 * needs its name at the same place in the table.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

std::string_view KeyName(KeyCode key) {
    static constexpr std::array<std::string_view, 67> kNames = {
        "None",      "A",         "B",          "C",         "D",          "E",           "F",
        "G",         "H",         "I",          "J",         "K",          "L",           "M",
        "N",         "O",         "P",          "Q",         "R",          "S",           "T",
        "U",         "V",         "W",          "X",         "Y",          "Z",           "Alpha0",
        "Alpha1",    "Alpha2",    "Alpha3",     "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
        "Alpha8",    "Alpha9",    "F1",         "F2",        "F3",         "F4",          "F5",
        "F6",        "F7",        "F8",         "F9",        "F10",        "F11",         "F12",
        "Return",    "Escape",    "Backspace",  "Delete",    "Tab",        "Space",       "UpArrow",
        "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
        "LeftAlt",   "RightAlt",
    };
    // KeyCode::F4 is 40 and picks "F4"; a negative value turns into a huge index, fails the bounds
    // check and yields "None".
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace engine
