#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/FieldCodec.h"

namespace engine {

// Lists the fields an animator asset may set on one behaviour type:
//   b.Field("trailEffectTime", &AttackBeHaviour::trailEffectTime);
template <class T>
class BehaviourFieldBinder {
  public:
    using Setter = std::function<void(StateMachineBehaviour&, const nlohmann::json&)>;

    template <class V>
    BehaviourFieldBinder& Field(std::string name, V T::*member) {
        slots_.emplace_back(std::move(name), [member](StateMachineBehaviour& b, const nlohmann::json& j) {
            FieldCodec<V>::Read(j, static_cast<T&>(b).*member, NoRefs());
        });
        return *this;
    }

    std::vector<std::pair<std::string, Setter>> Take() { return std::move(slots_); }

  private:
    // Behaviours live in an asset, outside any layout: no object paths.
    struct NullResolver final : RefResolver {
        GameObject* Resolve(std::string_view /*path*/) const override { return nullptr; }
    };
    static const RefResolver& NoRefs() {
        static const NullResolver none;
        return none;
    }

    std::vector<std::pair<std::string, Setter>> slots_;
};

// Behaviour types an animator asset may name. Register each game type once,
// before the first animator that uses it wakes.
class StateMachineBehaviourRegistry {
  public:
    template <class T>
    static void Register(std::string name, std::function<void(BehaviourFieldBinder<T>&)> bind = nullptr) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T> && std::is_default_constructible_v<T>,
                      "behaviours derive from engine::StateMachineBehaviour and are default-constructible");
        BehaviourFieldBinder<T> binder;
        if (bind) bind(binder);
        Add(
            std::move(name), [] { return std::make_unique<T>(); }, binder.Take());
    }

    static bool Has(std::string_view name);
    // A new behaviour with the fields set; null, with the reason in *error,
    // for an unknown type. A field that is unknown or does not fit is left
    // at its default and named in *error.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name, const nlohmann::json& fields,
                                                         std::string* error);

  private:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    using Setter = std::function<void(StateMachineBehaviour&, const nlohmann::json&)>;
    static void Add(std::string name, Factory create, std::vector<std::pair<std::string, Setter>> fields);
};

}  // namespace engine
