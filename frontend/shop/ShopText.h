#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

// Small helpers the shop scene's panels share.
namespace shoptext {

// "{0} × {1}"-style formats filled with two texts.
inline std::string Fill(std::string_view format, const std::string& a, const std::string& b = {}) {
    std::string out(format);
    for (const auto& [key, value] : {std::pair<std::string_view, const std::string&>{"{0}", a}, {"{1}", b}}) {
        if (const auto at = out.find(key); at != std::string::npos) out.replace(at, key.size(), value);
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
