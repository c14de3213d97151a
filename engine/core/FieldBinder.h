#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/RefResolver.h"

namespace engine {

// A field a layout may set on a component; Set throws std::runtime_error on a bad value.
struct FieldSlot {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const RefResolver&)> set;
};

// Lists the fields of one component type for layouts:
//   b.Field("speed", &Gold::rotationSpeed).Field("target", &Gold::target)
//    .Enum("type", &Gold::type, {{"None", EPropType::None}, {"Gold", EPropType::Gold}});
template <class T>
class FieldBinder {
  public:
    // The member may belong to a base class of T (&Derived::baseField names it so).
    template <class V, class B>
    requires std::is_base_of_v<B, T> FieldBinder& Field(std::string name, V B::*member) {
        slots_.push_back(
            {std::move(name), [member](Component& c, const nlohmann::json& j, const RefResolver& r) {
                 B& owner = static_cast<T&>(c);
                 FieldCodec<V>::Read(j, owner.*member, r);
             }});
        return *this;
    }

    // An enumeration written as a name of the table or as its number.
    template <class E, class B>
    requires std::is_base_of_v<B, T> FieldBinder& Enum(std::string name, E B::*member,
                                                       std::vector<std::pair<std::string, E>> names) {
        slots_.push_back({std::move(name), [member, names = std::move(names)](
                                               Component& c, const nlohmann::json& j, const RefResolver& r) {
                              B& owner = static_cast<T&>(c);
                              E& out = owner.*member;
                              if (j.is_string()) {
                                  for (const auto& [n, v] : names) {
                                      if (n == j.get<std::string>()) {
                                          out = v;
                                          return;
                                      }
                                  }
                                  throw std::runtime_error("unknown name " + j.get<std::string>());
                              }
                              FieldCodec<E>::Read(j, out, r);
                          }});
        return *this;
    }

    // Any other representation: fn reads the value into the component.
    FieldBinder& Custom(std::string name,
                        std::function<void(T&, const nlohmann::json&, const RefResolver&)> fn) {
        slots_.push_back(
            {std::move(name), [fn = std::move(fn)](Component& c, const nlohmann::json& j,
                                                   const RefResolver& r) { fn(static_cast<T&>(c), j, r); }});
        return *this;
    }

    std::vector<FieldSlot> Take() { return std::move(slots_); }

  private:
    std::vector<FieldSlot> slots_;
};

}  // namespace engine
