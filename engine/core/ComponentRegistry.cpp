/*
 * Keeps one process-wide table of component types, keyed by name. Add fills it, and the two Find
 * overloads read it, by name through the map or by C++ type through a linear scan. The pointers
 * they return lead into map nodes, so adding other names leaves them valid.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, ComponentType, std::less<>>& Types() {
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}

}  // namespace

const FieldSlot* ComponentType::FindField(std::string_view field) const {
    for (const FieldSlot& f : fields) {
        if (f.name == field) return &f;
    }
    return nullptr;
}

const MethodSlot* ComponentType::FindMethod(std::string_view method) const {
    for (const MethodSlot& m : methods) {
        if (m.name == method) return &m;
    }
    return nullptr;
}

void ComponentRegistry::Add(ComponentType type) {
    // The key is copied first, since type is moved from in the call below.
    std::string key = type.name;
    Types().insert_or_assign(std::move(key), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const auto& types = Types();
    const auto it = types.find(name);
    return it != types.end() ? &it->second : nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    for (const auto& [name, t] : Types()) {
        if (t.type == type) return &t;
    }
    return nullptr;
}

}  // namespace engine
