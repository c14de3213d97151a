/*
 * Carries one argument of a varying type to a bound method, as a kind tag beside one field per
 * type.
 */
#pragma once

#include <string>

#include "engine/core/Handle.h"

namespace engine {

class GameObject;

// What a bindable method takes.
enum class ArgKind { None, Int, Float, Bool, Text, Object };

// The argument of a call made by a layout-bound listener.
struct CallArg {
    // Tells which field below holds the value; the others keep their empty defaults.
    ArgKind kind = ArgKind::None;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string text;
    Handle<GameObject> object;

    // Values are matched to fields by position, so the field order must not change.
    static CallArg Int(int v) { return {ArgKind::Int, v, 0.0f, false, {}, {}}; }
    static CallArg Float(float v) { return {ArgKind::Float, 0, v, false, {}, {}}; }
    static CallArg Bool(bool v) { return {ArgKind::Bool, 0, 0.0f, v, {}, {}}; }
    static CallArg Text(std::string v) { return {ArgKind::Text, 0, 0.0f, false, std::move(v), {}}; }
    static CallArg Object(GameObject* go) {
        return {ArgKind::Object, 0, 0.0f, false, {}, Handle<GameObject>(go)};
    }
};

const char* ArgKindName(ArgKind kind);

}  // namespace engine
