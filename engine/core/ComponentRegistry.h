#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldSlot> fields;
    std::vector<MethodSlot> methods;
    // The first live component of this type on an object, or null.
    std::function<Component*(const GameObject&)> find;

    const FieldSlot* FindField(std::string_view field) const;
    const MethodSlot* FindMethod(std::string_view method) const;
};

// Component types that layouts may name. Register each type once, before the
// first layout that names it is instantiated (registering a name again
// replaces the earlier entry):
//   ComponentRegistry::Register<Gold>("Gold", [](FieldBinder<Gold>& b) { b.Field("rotationSpeed",
//   &Gold::rotationSpeed); });
class ComponentRegistry {
  public:
    template <class T>
    static void Register(std::string name, std::function<void(FieldBinder<T>&)> bind = nullptr) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "layout components derive from engine::Component and are default-constructible");
        FieldBinder<T> binder;
        if (bind) bind(binder);
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        t.create = [] { return std::make_unique<T>(); };
        t.fields = binder.Take();
        t.methods = binder.TakeMethods();
        t.find = [](const GameObject& go) -> Component* { return go.GetComponent<T>(); };
        Add(std::move(t));
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);

  private:
    static void Add(ComponentType type);
};

}  // namespace engine
