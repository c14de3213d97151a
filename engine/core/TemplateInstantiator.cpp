/*
 * Turns a parsed layout into live game objects in separate passes over one flat list. Objects are
 * created, placed and parented first, depth first; then components are attached, then field values
 * are set, and last the trees are activated. This order lets a field refer to any object or
 * component of the same copy, and lets hooks start with the whole copy in place. The Built records
 * carry node, object and path scope from pass to pass. The Object members and free functions at
 * the end all lead to the single-object Instantiate and differ in how the root is placed.
 */
#include "engine/core/TemplateInstantiator.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefResolver.h"
#include "engine/core/Template.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Ties a spec to the component made from it, so that specs skipped for an unknown type leave no
// gap to account for later. The spec points into the template, which must outlive the passes.
struct MadeComponent {
    const ComponentSpec* spec;
    Component* component;
    // Root of the nested template the spec was written in; null: the layout's own.
    GameObject* scope;
};

// Records are appended parent before children, so the first one of a tree is its root.
struct Built {
    const TemplateNode* node;
    GameObject* object;
    GameObject* scope;  // where this node's own components' paths resolve from
    std::vector<MadeComponent> components;
};

// Resolves paths from a single object, the root of a copy or of a nested template inside it. It
// keeps only a reference to that object.
class TemplateResolver final : public RefResolver {
  public:
    explicit TemplateResolver(GameObject& root) : root_(root) {}
    GameObject* Resolve(std::string_view path) const override {
        // The dot needs its own case, since Find would look for a child with that name.
        if (path.empty() || path == ".") return &root_;
        Transform* t = root_.transform().Find(path);
        return t != nullptr ? &t->gameObject() : nullptr;
    }

  private:
    GameObject& root_;
};

// Resolves paths across the roots of a scene: the first step names a root and the rest is searched
// below it. "/Town/Gate" gives first "Town" and rest "Gate"; plain "Town" leaves rest empty and
// yields the root itself.
class SceneResolver final : public RefResolver {
  public:
    explicit SceneResolver(const std::vector<GameObject*>& roots) : roots_(roots) {}
    GameObject* Resolve(std::string_view path) const override {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Roots may share a name. When the rest is not found under one of them, the search goes on
        // to the next root of that name.
        for (GameObject* root : roots_) {
            if (root->name() != first) continue;
            Transform* t = rest.empty() ? &root->transform() : root->transform().Find(rest);
            if (t != nullptr) return &t->gameObject();
        }
        return nullptr;
    }

  private:
    // Refers to the caller's list, which has to outlive the resolver.
    const std::vector<GameObject*>& roots_;
};

// Creates the object for a node and then, by recursion, its whole subtree. The scope is the nested
// template root that paths resolve from, or null for the layout's own.
void BuildObjects(const TemplateNode& node, Transform* parent, std::vector<Built>& out,
                  GameObject* scope = nullptr) {
    GameObject& go = GameObject::Create(node.name);
    go.SetTag(node.tag);
    go.SetLayer(node.layer);
    Transform& t = go.transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    // False keeps the local values just set, now read relative to the parent. Keeping the world
    // placement would rewrite them.
    if (parent != nullptr) t.SetParent(parent, false);
    // Before any component exists, so no hook runs here.
    if (!node.active) go.SetActive(false);
    // Added before the children are built; both callers rely on finding the root at the start of
    // its tree.
    out.push_back({&node, &go, scope, {}});
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        // With three children and templateChildren 2, children 0 and 1 resolve from this object,
        // while child 2 keeps the scope passed in.
        const bool inner = node.nestedTemplate && i < node.templateChildren;
        BuildObjects(node.children[i], &t, out, inner ? &go : scope);
    }
}

void AddComponents(std::vector<Built>& built) {
    for (Built& b : built) {
        for (std::size_t i = 0; i < b.node->components.size(); ++i) {
            const ComponentSpec& spec = b.node->components[i];
            // The same split as for children. The index counts specs, including those skipped for
            // an unknown type, so the boundary stays right.
            GameObject* scope = b.node->nestedTemplate && i < b.node->templateComponents ? b.object : b.scope;
            const ComponentType* type = ComponentRegistry::Find(spec.type);
            if (type == nullptr) {
                Log::Error("unknown component type: " + spec.type);
                continue;
            }
            std::unique_ptr<Component> c = type->create();
            // Taken before the move below empties the owning pointer.
            Component* raw = c.get();
            raw->SetEnabled(spec.enabled);
            b.object->Attach(std::move(c), false);
            b.components.push_back({&spec, raw, scope});
        }
    }
}

// Runs only after AddComponents has gone through the whole list, so a reference can reach a
// component on an object built later.
void ApplyFields(const std::vector<Built>& built, const RefResolver& refs) {
    for (const Built& b : built) {
        for (const auto& [spec, component, scope] : b.components) {
            // Not null here: AddComponents records a component only after this lookup succeeded.
            const ComponentType* type = ComponentRegistry::Find(spec->type);
            // Holds the nested template's resolver for the length of the field loop; without a
            // scope, the caller's resolver is used.
            std::optional<TemplateResolver> inner;
            if (scope != nullptr) inner.emplace(*scope);
            const RefResolver& resolver = inner ? static_cast<const RefResolver&>(*inner) : refs;
            for (const auto& [key, value] : spec->fields.items()) {
                const FieldSlot* slot = type->FindField(key);
                if (slot == nullptr) {
                    Log::Warning("unknown field " + spec->type + "." + key + " on " + b.object->name());
                    continue;
                }
                // A setter that throws costs only this one field; the remaining fields are still
                // applied.
                try {
                    slot->set(*component, value, resolver);
                } catch (const std::exception& e) {
                    Log::Error("bad value for " + spec->type + "." + key + " on " + b.object->name() + ": " +
                               e.what());
                }
            }
        }
    }
}

}  // namespace

// Builds the first root only. The result is null without an engine or roots, and also when the new
// object does not survive its own activation.
GameObject* TemplateInstantiator::Instantiate(const Template& tmpl, Transform* parent, Placement placement,
                                              const Vector3& position, const Quaternion& rotation) {
    Engine* e = Engine::Current();
    if (e == nullptr || tmpl.roots().empty()) return nullptr;
    // A dead parent counts as none, so the copy becomes a root object.
    if (parent != nullptr && !parent->IsAlive()) parent = nullptr;
    std::vector<Built> built;
    BuildObjects(tmpl.root(), parent, built);
    GameObject& root = *built.front().object;
    // World replaces position and rotation, WorldPoint only the position; Template keeps the
    // layout's local placement. Under an unturned, unscaled parent at (10,0,0), the world point
    // (12,0,0) becomes local (2,0,0). This comes before activation, so hooks see the final
    // placement.
    if (placement == Placement::World) {
        root.transform().SetPositionAndRotation(position, rotation);
    } else if (placement == Placement::WorldPoint) {
        root.transform().SetPosition(position);
    }
    // Hooks run by ActivateTree may destroy the new object; the handle then gives null where a
    // plain pointer would dangle.
    Handle<GameObject> keep(root);
    AddComponents(built);
    ApplyFields(built, TemplateResolver(root));
    e->ActivateTree(root);
    return keep.Get();
}

// Builds and fills all roots before activating the first, so its hooks can already reach the
// others. The result may be shorter than the layout's list of roots.
std::vector<GameObject*> TemplateInstantiator::InstantiateScene(const Template& layout) {
    Engine* e = Engine::Current();
    if (e == nullptr) return {};
    std::vector<Built> built;
    std::vector<GameObject*> roots;
    for (const TemplateNode& node : layout.roots()) {
        // A root's record sits where the list ended before its tree was built: if the first tree
        // has three objects, the second root is at index 3.
        const std::size_t first = built.size();
        BuildObjects(node, nullptr, built);
        roots.push_back(built[first].object);
    }
    AddComponents(built);
    ApplyFields(built, SceneResolver(roots));
    // Made before the first activation, because a hook on one root may destroy another.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles) {
        if (GameObject* go = h.Get()) e->ActivateTree(*go);
    }
    // A separate pass, since a root that came through its own activation may still be destroyed by
    // a later root's hooks.
    std::vector<GameObject*> alive;
    for (auto& h : handles) {
        if (GameObject* go = h.Get()) alive.push_back(go);
    }
    return alive;
}

// The public spellings.
GameObject* Object::Instantiate(const Template& tmpl, Transform* parent) {
    // The empty position and rotation are not read for this placement.
    return TemplateInstantiator::Instantiate(tmpl, parent, TemplateInstantiator::Placement::Template, {}, {});
}
GameObject* Object::Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation) {
    return TemplateInstantiator::Instantiate(tmpl, nullptr, TemplateInstantiator::Placement::World, position,
                                             rotation);
}
GameObject* Object::InstantiateAt(const Template& tmpl, Transform* parent, const Vector3& worldPoint) {
    return TemplateInstantiator::Instantiate(tmpl, parent, TemplateInstantiator::Placement::WorldPoint,
                                             worldPoint, {});
}
GameObject* Object::Instantiate(const std::shared_ptr<const Template>& tmpl, Transform* parent) {
    return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}
GameObject* Object::Instantiate(const std::shared_ptr<const Template>& tmpl, const Vector3& position,
                                const Quaternion& rotation) {
    return tmpl ? Instantiate(*tmpl, position, rotation) : nullptr;
}
GameObject* Object::InstantiateAt(const std::shared_ptr<const Template>& tmpl, Transform* parent,
                                  const Vector3& worldPoint) {
    return tmpl ? InstantiateAt(*tmpl, parent, worldPoint) : nullptr;
}

GameObject* Object::Instantiate(const TemplateRef& ref, Transform* parent) {
    // Get returns a shared pointer that lasts until the call ends, so the template stays valid
    // even if a hook changes ref.
    return Instantiate(ref.Get(), parent);
}
GameObject* Object::Instantiate(const TemplateRef& ref, const Vector3& position, const Quaternion& rotation) {
    return Instantiate(ref.Get(), position, rotation);
}
GameObject* Object::InstantiateAt(const TemplateRef& ref, Transform* parent, const Vector3& worldPoint) {
    return InstantiateAt(ref.Get(), parent, worldPoint);
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    return Object::Instantiate(tmpl, parent);
}
GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation) {
    return Object::Instantiate(tmpl, position, rotation);
}
GameObject* InstantiateAt(const Template& tmpl, Transform* parent, const Vector3& worldPoint) {
    return Object::InstantiateAt(tmpl, parent, worldPoint);
}

}  // namespace engine
