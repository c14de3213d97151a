/*
 * Turns the listener entries of a layout into callables, doing the lookups and type checks once at
 * bind time. Bind walks the entries, BindOne resolves target, component and method in that order,
 * and ReadArg converts a fixed argument. The step that fails writes its reason into a shared
 * string, which Bind logs before going on with the next entry.
 */
#include "engine/core/ListenerBinder.h"

#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// A missing key and a value that is not a string both give an empty string, so a malformed entry
// does not throw here.
std::string Text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The fixed argument written in the layout, read as the method's kind.
std::optional<CallArg> ReadArg(const nlohmann::json& v, ArgKind kind, const RefResolver& refs,
                               std::string& why) {
    // A kind that matches returns at once; a mismatch breaks out to the common message below. Int
    // is strict, so 3.0 is refused, while Float also takes the integer 3.
    switch (kind) {
        case ArgKind::Int:
            if (v.is_number_integer()) return CallArg::Int(v.get<int>());
            break;
        case ArgKind::Float:
            if (v.is_number()) return CallArg::Float(v.get<float>());
            break;
        case ArgKind::Bool:
            if (v.is_boolean()) return CallArg::Bool(v.get<bool>());
            break;
        case ArgKind::Text:
            if (v.is_string()) return CallArg::Text(v.get<std::string>());
            break;
        case ArgKind::Object:
            // An explicit null is a valid object argument, unlike a path that finds nothing, which
            // rejects the whole listener.
            if (v.is_null()) return CallArg::Object(nullptr);
            if (v.is_string()) {
                GameObject* go = refs.Resolve(v.get<std::string>());
                if (go != nullptr) return CallArg::Object(go);
                why = "no object at path \"" + v.get<std::string>() + "\" for the argument";
                return std::nullopt;
            }
            break;
        case ArgKind::None:
            why = "the method takes no argument";
            return std::nullopt;
    }
    why = std::string("the argument ") + v.dump() + " is not " + ArgKindName(kind);
    return std::nullopt;
}

std::optional<ListenerBinder::Call> BindOne(const Component& control, ArgKind eventKind,
                                            const nlohmann::json& j, const RefResolver& refs,
                                            std::string& why) {
    if (!j.is_object()) {
        why = "a listener is {\"target\", \"component\", \"method\"}";
        return std::nullopt;
    }
    GameObject* target = &control.gameObject();
    // A null target counts as left out, so both keep the control's own object.
    if (const auto it = j.find("target"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) {
            why = "target is not an object path";
            return std::nullopt;
        }
        target = refs.Resolve(it->get<std::string>());
        if (target == nullptr) {
            why = "no object at path \"" + it->get<std::string>() + "\"";
            return std::nullopt;
        }
    }
    const std::string typeName = Text(j, "component");
    const std::string methodName = Text(j, "method");
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (type == nullptr) {
        why = "unknown component type: " + typeName;
        return std::nullopt;
    }
    // A type may have no find function; it is then reported like a component that is not on the
    // target.
    Component* component = type->find ? type->find(*target) : nullptr;
    if (component == nullptr) {
        why = "no " + typeName + " on " + target->name();
        return std::nullopt;
    }
    const MethodSlot* method = type->FindMethod(methodName);
    if (method == nullptr) {
        why = typeName + " has no bindable method " + methodName;
        return std::nullopt;
    }
    std::optional<CallArg> fixed;
    // The key's presence decides, not its value: "arg": null on an Int method is read as a fixed
    // argument and refused, even if the event itself gives an int.
    if (const auto it = j.find("arg"); it != j.end()) {
        fixed = ReadArg(*it, method->param, refs, why);
        if (!fixed) return std::nullopt;
    } else if (method->param != ArgKind::None && method->param != eventKind) {
        // Without a fixed argument the kinds must be equal, so an Int event cannot drive a Float
        // method. A method without a parameter fits every event.
        why = typeName + "." + methodName + " takes " + ArgKindName(method->param) + " but the event gives " +
              ArgKindName(eventKind);
        return std::nullopt;
    }
    // The callable can outlive the component, so it holds a weak handle and looks it up again on
    // each call.
    const Handle<Component> owner(component);
    auto call = method->call;
    const bool passValue = !fixed && method->param != ArgKind::None;
    return [owner, call, fixed, passValue](const CallArg& value) {
        Component* c = owner.Get();
        if (c == nullptr) return;  // its object is gone: nothing to call
        // The fixed argument wins over the event's value. A method without a parameter gets an
        // empty CallArg, whatever the event carried.
        call(*c, fixed ? *fixed : passValue ? value : CallArg{});
    };
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no value";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Text:
            return "a text";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

std::vector<ListenerBinder::Call> ListenerBinder::Bind(const Component& control, std::string_view eventName,
                                                       ArgKind eventKind, const nlohmann::json& listeners,
                                                       const RefResolver& refs) {
    std::vector<Call> out;
    // A single object is wrapped so that one loop serves both forms. A null value also becomes a
    // one-entry list, which BindOne then refuses with an error line.
    const nlohmann::json list = listeners.is_array() ? listeners : nlohmann::json::array({listeners});
    for (const nlohmann::json& j : list) {
        std::string why;
        // Calls keep the order of the layout, but a refused entry leaves no gap, so an index in
        // the result need not match the index in the list.
        if (auto call = BindOne(control, eventKind, j, refs, why)) {
            out.push_back(std::move(*call));
        } else {
            Log::Error("cannot bind " + std::string(eventName) + " on " + control.transform().GetPath() +
                       ": " + why);
        }
    }
    return out;
}

}  // namespace engine
