#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_enum_reflection.h>

// Enumerations are open: a field holds any number the server sends. Log lines
// show the value's name, or its decimal number when it has none.
template <class E>
std::string EnumName(E value) {
    const int number = static_cast<int>(value);
    const auto* v = google::protobuf::GetEnumDescriptor<E>()->FindValueByNumber(number);
    return v != nullptr ? v->name() : std::to_string(number);
}

// Exact, case-sensitive name lookup (drop-down captions, configuration texts);
// numeric text is never accepted.
template <class E>
std::optional<E> ParseEnumName(std::string_view name) {
    const auto* v = google::protobuf::GetEnumDescriptor<E>()->FindValueByName(std::string(name));
    if (v == nullptr) return std::nullopt;
    return static_cast<E>(v->number());
}
