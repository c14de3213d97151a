#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/CallArg.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/RefResolver.h"

namespace engine {

// A field a layout may set on a component; Set throws std::runtime_error on a bad value.
struct FieldSlot {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const RefResolver&)> set;
};

// A method a layout may bind a control's event to (see ListenerBinder).
struct MethodSlot {
    std::string name;
    ArgKind param = ArgKind::None;
    std::function<void(Component&, const CallArg&)> call;
};

namespace detail {
// How a bindable method's parameter is filled from a CallArg.
template <class P, class Enable = void>
struct MethodParam;
template <>
struct MethodParam<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int Get(const CallArg& a) { return a.intValue; }
};
template <>
struct MethodParam<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float Get(const CallArg& a) { return a.floatValue; }
};
template <>
struct MethodParam<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool Get(const CallArg& a) { return a.boolValue; }
};
template <>
struct MethodParam<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static const std::string& Get(const CallArg& a) { return a.text; }
};
template <>
struct MethodParam<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* Get(const CallArg& a) { return a.object.Get(); }
};
template <class C>
struct MethodParam<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static C* Get(const CallArg& a) {
        GameObject* go = a.object.Get();
        return go != nullptr ? go->GetComponent<C>() : nullptr;
    }
};
}  // namespace detail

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

    // A method a control's event may call, named in layouts:
    //   b.Method("OnClickBuy", &UINormalMall::OnClickBuy)          // void()
    //    .Method("OnCountChange", &UIPropMake::OnCountChange)     // void(float)
    // One parameter at most: int, float, bool, std::string (by value or
    // const&), GameObject* or a component pointer.
    template <class B>
    requires std::is_base_of_v<B, T> FieldBinder& Method(std::string name, void (B::*fn)()) {
        methods_.push_back({std::move(name), ArgKind::None, [fn](Component& c, const CallArg&) {
                                B& owner = static_cast<T&>(c);
                                (owner.*fn)();
                            }});
        return *this;
    }
    template <class B, class P>
    requires std::is_base_of_v<B, T> FieldBinder& Method(std::string name, void (B::*fn)(P)) {
        using Param = detail::MethodParam<std::remove_cvref_t<P>>;
        methods_.push_back({std::move(name), Param::kind, [fn](Component& c, const CallArg& a) {
                                B& owner = static_cast<T&>(c);
                                (owner.*fn)(Param::Get(a));
                            }});
        return *this;
    }

    std::vector<FieldSlot> Take() { return std::move(slots_); }
    std::vector<MethodSlot> TakeMethods() { return std::move(methods_); }

  private:
    std::vector<FieldSlot> slots_;
    std::vector<MethodSlot> methods_;
};

}  // namespace engine
