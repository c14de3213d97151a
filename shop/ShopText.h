#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

// Small helpers the shop scene's panels share.
namespace shoptext {

// "{0} × {1}"-style formats filled with two texts, in one pass: a "{1}" inside
// the first text stays as it is.
inline std::string Fill(std::string_view format, const std::string& a, const std::string& b = {}) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const std::string_view key = format.substr(i, 3);
        if (key == "{0}" || key == "{1}") {
            out += key == "{0}" ? a : b;
            i += key.size();
        } else {
            out += format[i++];
        }
    }
    return out;
}

// Destroys every child of content, from the last to the first.
inline void ClearContent(engine::GameObject* content) {
    if (content == nullptr) return;
    auto& parent = content->transform();
    for (int i = parent.childCount() - 1; i >= 0; --i)
        engine::Object::DestroyImmediate(&parent.GetChild(i)->gameObject());
}

}  // namespace shoptext
