/*
 * Picks at compile time, by the type of a field, the code that reads it from a layout's JSON.
 * FieldBinder calls FieldCodec<V>::Read with the member's type; the primary template is only
 * declared, so a type without a specialization fails to compile. Simple types are converted in
 * place, the others go through the readers in detail. Each Read converts the value fully before it
 * assigns out, so a throw leaves the field as it was.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/RefResolver.h"
#include "engine/core/TemplateRef.h"

namespace engine {

// Reads one layout value into a field of type V; throws std::runtime_error
// with a short reason when the value does not fit.
template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
// The noreturn mark lets a reader that returns a value end with this call and no return statement.
[[noreturn]] void BadField(const char* expected, const nlohmann::json& got);
float ReadFloat(const nlohmann::json& j);
Vector3 ReadVector3(const nlohmann::json& j);
Color ReadColor(const nlohmann::json& j);
Quaternion ReadRotation(const nlohmann::json& j);
GameObject* ReadObjectRef(const nlohmann::json& j, const RefResolver& refs);
}  // namespace detail

// bool counts as arithmetic too, but is kept out here because it has its own codec, which also
// takes true and false.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const nlohmann::json& j, V& out, const RefResolver&) {
        if (!j.is_number()) detail::BadField("a number", j);
        if constexpr (std::is_integral_v<V>) {
            // JSON keeps 3 and 3.0 apart: an int field takes 3 and refuses 3.0, while a float
            // field takes both.
            if (!j.is_number_integer()) detail::BadField("an integer", j);
            out = j.get<V>();
        } else {
            out = j.get<V>();
        }
    }
};

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, const RefResolver&) {
        if (j.is_boolean()) {
            out = j.get<bool>();
        } else if (j.is_number_integer()) {
            // 0 reads as false and other integers, such as 1 or -1, as true; 1.0 is not an integer
            // here and is refused.
            out = j.get<int>() != 0;
        } else {
            detail::BadField("a bool", j);
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, const RefResolver&) {
        // Numbers are not turned into text: 5 is refused, "5" is accepted.
        if (!j.is_string()) detail::BadField("a text", j);
        out = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& out, const RefResolver&) {
        out = detail::ReadVector3(j);
    }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& out, const RefResolver&) {
        if (!j.is_array() || j.size() != 2) detail::BadField("[x, y]", j);
        out = Vector2(detail::ReadFloat(j[0]), detail::ReadFloat(j[1]));
    }
};

template <>
struct FieldCodec<Quaternion> {
    static void Read(const nlohmann::json& j, Quaternion& out, const RefResolver&) {
        out = detail::ReadRotation(j);
    }
};

template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& out, const RefResolver&) { out = detail::ReadColor(j); }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, const RefResolver&) {
        // Null resets the field to a default TemplateRef, so a layout can clear what the component
        // had set itself.
        if (j.is_null()) {
            out = TemplateRef();
            return;
        }
        if (!j.is_string()) detail::BadField("a template path", j);
        out = TemplateRef(j.get<std::string>());
    }
};

// Object references: a path inside the layout (see RefResolver), or null.
template <>
struct FieldCodec<Handle<GameObject>> {
    static void Read(const nlohmann::json& j, Handle<GameObject>& out, const RefResolver& refs) {
        // The pointer is null only for a JSON null; a path without an object has already thrown in
        // ReadObjectRef.
        out = Handle<GameObject>(detail::ReadObjectRef(j, refs));
    }
};

// Component references: the first component of that type on the object at the path.
template <class C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(const nlohmann::json& j, Handle<C>& out, const RefResolver& refs) {
        GameObject* go = detail::ReadObjectRef(j, refs);
        C* c = go != nullptr ? go->GetComponent<C>() : nullptr;
        // A null go means the layout wrote null, which empties the handle. An object that exists
        // but has no C is an error, so that a wrong path does not pass for an intended null.
        if (go != nullptr && c == nullptr)
            throw std::runtime_error("the referenced object lacks the component");
        out = Handle<C>(c);
    }
};

// Enumerations without a name table: their number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& out, const RefResolver&) {
        // Enumerations are not arithmetic types, so the number codec does not match them.
        // FieldBinder::Enum also comes here when the value is not a text.
        if (!j.is_number_integer()) detail::BadField("an enumeration number", j);
        out = static_cast<E>(j.get<std::underlying_type_t<E>>());
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(const nlohmann::json& j, std::vector<V>& out, const RefResolver& refs) {
        if (!j.is_array()) detail::BadField("a list", j);
        // The elements go into a new list, so a bad third element leaves the old list whole. The
        // result replaces the old content instead of adding to it, and [] empties the field. V
        // needs a default constructor, and its own codec reads each element, so lists of lists
        // work too.
        std::vector<V> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<V>::Read(j[i], items[i], refs);
        out = std::move(items);
    }
};

}  // namespace engine
