/*
 * Copies a live object tree in passes: first the objects with their placements, then the
 * components, then the field values, and last the activation. The CopyMap filled by the first two
 * passes lets the third redirect references into the copy. The order matters, because a field may
 * refer to an object or component anywhere in the tree.
 */
#include "engine/core/ObjectCopier.h"

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/CopyMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// A source component with its copy, kept from the component pass for the field pass.
struct Pair {
    const Component* from;
    Component* to;
    const ComponentType* type;
};

// Copies one object and its subtree without components other than the transform. Parents enter the
// objects list before their children.
GameObject& CopyObjects(const GameObject& from, Transform* parent, CopyMap& map, std::vector<Pair>& comps,
                        std::vector<std::pair<const GameObject*, GameObject*>>& objects) {
    // Taken first, so the walk sees the subtree as it was.
    std::vector<Handle<GameObject>> kids;
    for (const Transform* child : from.transform().children()) kids.emplace_back(&child->gameObject());
    GameObject& go = GameObject::Create(from.name());
    go.SetTag(from.tag());
    go.SetLayer(from.layer());
    Transform& t = go.transform();
    const Transform& ft = from.transform();
    t.SetLocalPosition(ft.localPosition());
    t.SetLocalRotation(ft.localRotation());
    t.SetLocalScale(ft.localScale());
    if (parent != nullptr) t.SetParent(parent, false);
    // Before any component exists, so no hook runs here.
    if (!from.activeSelf()) go.SetActive(false);
    // The transform is mapped here because the component pass skips it, and fields may refer to it
    // as well as to the object.
    map.Add(from, go);
    map.Add(ft, t);
    objects.emplace_back(&from, &go);
    for (const Handle<GameObject>& kid : kids) {
        // A child that died since the list was taken is passed over.
        if (const GameObject* child = kid.Get()) {
            CopyObjects(*child, &t, map, comps, objects);
        }
    }
    return go;
}

}  // namespace

GameObject* ObjectCopier::Copy(const GameObject& original, Transform* parent, bool world,
                               const Vector3& position, const Quaternion& rotation) {
    Engine* e = Engine::Current();
    if (e == nullptr || !original.IsAlive() || original.destroying_) return nullptr;
    // A dead parent counts as none, so the copy is then placed by the original's world position
    // and rotation.
    if (parent != nullptr && !parent->IsAlive()) parent = nullptr;
    CopyMap map;
    std::vector<Pair> comps;
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    // Built loose and placed after: under a descendant of the original, the
    // copy would otherwise meet itself while walking the subtree.
    GameObject& root = CopyObjects(original, nullptr, map, comps, objects);
    if (parent != nullptr) root.transform().SetParent(parent, false);
    // A given world placement wins. Without a parent the local values copied earlier would be
    // wrong for a nested original: local (1,0,0) under an unrotated, unscaled parent at (5,0,0)
    // must become (6,0,0). With a parent they stay as they are.
    if (world) {
        root.transform().SetPositionAndRotation(position, rotation);
    } else if (parent == nullptr) {
        root.transform().SetPositionAndRotation(original.transform().position(),
                                                original.transform().rotation());
    }
    // Activation can run component code that destroys the copy; the handle then yields nullptr
    // instead of a dangling pointer.
    Handle<GameObject> keep(root);

    for (const auto& [from, to] : objects) {
        for (const auto& c : from->components()) {
            const Component& src = *c;
            // The copy's transform came with its object, and a component already being destroyed
            // is not carried over.
            if (dynamic_cast<const Transform*>(&src) != nullptr || src.destroying_) continue;
            // typeid on the reference gives the runtime type, so the most derived class is looked
            // up.
            const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(src)));
            if (type == nullptr) {
                Log::Warning(std::string("copy of ") + original.name() +
                             " leaves out a component of a type not "
                             "registered for layouts on " +
                             from->name());
                continue;
            }
            std::unique_ptr<Component> made = type->create();
            // Attach takes the ownership, so the plain pointer is kept for the steps after it.
            Component* raw = made.get();
            raw->SetEnabled(src.enabled());
            to->Attach(std::move(made), false);
            map.Add(src, *raw);
            comps.push_back({&src, raw, type});
        }
    }
    // All components exist before any field is carried over, so references
    // between them land on the copy's own.
    for (const Pair& p : comps) {
        for (const FieldSlot& slot : p.type->fields) {
            // A slot without a copy function leaves the field as create made it.
            if (!slot.copy) continue;
            // A field that fails is logged and skipped; the remaining fields are still copied.
            if (!Engine::Guarded([&] { slot.copy(*p.to, *p.from, map); })) {
                Log::Error("copy of " + original.name() + ": field " + p.type->name + "." + slot.name +
                           " not copied");
            }
        }
    }
    // Comes last, so that component code run by the activation finds its fields and references
    // filled in.
    e->ActivateTree(root);
    return keep.Get();
}

GameObject* Object::Instantiate(const GameObject& original, Transform* parent) {
    // With world false, Copy does not read the two empty placement arguments.
    return ObjectCopier::Copy(original, parent, false, {}, {});
}

GameObject* Object::Instantiate(const GameObject& original, const Vector3& position,
                                const Quaternion& rotation) {
    return ObjectCopier::Copy(original, nullptr, true, position, rotation);
}

}  // namespace engine
