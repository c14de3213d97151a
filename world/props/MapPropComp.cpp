/*
 * Turns server records into objects on the map and finds them again by id. SpawnProp and
 * SpawnMaterial take the same path: look up the template, check the record, let Place make the
 * copy, then register it through AddProp. The map holds handles, so an object destroyed elsewhere
 * leaves a stale entry, which lookups report as null and AddProp may overwrite.
 */
#include "world/props/MapPropComp.h"

#include <cmath>
#include <string>

#include "data/Global.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"

namespace {

// Server records are checked before anything is made from them.
bool SpawnIsSound(const protoPB::Vector& at, std::int32_t count, const std::string& what, std::int32_t id) {
    // Catches NaN as well as both infinities, which would otherwise go straight into the copy's
    // transform.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
        engine::Log::Warning("map " + what + " " + std::to_string(id) + " skipped: position not finite");
        return false;
    }
    if (count < 1) {
        engine::Log::Warning("map " + what + " " + std::to_string(id) + " skipped: count " +
                             std::to_string(count));
        return false;
    }
    return true;
}

}  // namespace

// Needs both a box collider and a component of kind T on the copy. If either is missing the copy
// is destroyed and the result is null, so no half-made object stays on the map. Registration is
// left to the caller.
template <class T>
T* MapPropComp::Place(const engine::Template& tmpl, const protoPB::Vector& at, std::int32_t id,
                      std::int32_t count) {
    engine::GameObject* copy = engine::Object::Instantiate(tmpl);
    if (copy == nullptr) return nullptr;
    auto* box = copy->GetComponent<engine::BoxCollider>();
    T* kind = copy->GetComponent<T>();
    if (box == nullptr || kind == nullptr) {
        engine::Log::Error("map template without collider or its kind: " + copy->name());
        engine::Object::DestroyImmediate(*copy);
        return nullptr;
    }
    // The record's y is the world's z. The height comes from the collider: a half height of 1
    // gives y = 1, which rests a box centred on its origin on the plane y = 0.
    copy->transform().SetPosition(engine::Vector3(at.x(), box->bounds().extents.y, at.y()));
    copy->transform().SetLocalScale(tmpl.worldScale());
    kind->TargetID = id;
    kind->Count = count;
    return kind;
}

void MapPropComp::SpawnProp(const protoPB::MapProp& mapProp) {
    const protoPB::EPropType type = mapProp.prop().proptype();
    const auto tmpl = Global::Instance().GetPropPrefab(type);
    if (!tmpl) {
        engine::Log::Error("prop prefab is null:" + protoPB::EPropType_Name(type));
        return;
    }
    if (!SpawnIsSound(mapProp.position(), mapProp.prop().count(), "prop", mapProp.propid())) return;
    if (Prop* prop = Place<Prop>(*tmpl, mapProp.position(), mapProp.propid(), mapProp.prop().count())) {
        // Only raises a flag; FallAnime starts the motion, and the end of the fall lowers the flag
        // again.
        prop->FallFromRole();
        AddProp(mapProp.propid(), prop->gameObject());
    }
}

void MapPropComp::SpawnMaterial(const protoPB::MapMaterial& mm) {
    const protoPB::EPropMaterial type = mm.material().type();
    const auto tmpl = Global::Instance().PropMaterialData.GetPrefab(type);
    if (!tmpl) {
        engine::Log::Error("cant find material prefab:" + protoPB::EPropMaterial_Name(type));
        return;
    }
    if (!SpawnIsSound(mm.position(), mm.material().count(), "material", mm.materialid())) return;
    if (auto* material = Place<PropMaterial>(*tmpl, mm.position(), mm.materialid(), mm.material().count())) {
        AddProp(material->TargetID, material->gameObject());
    }
}

// With live object A under id 7, adding A again returns true and changes nothing, while adding B
// destroys B and returns false. Once A is gone, B takes the id. An object of neither kind is
// refused but not destroyed.
bool MapPropComp::AddProp(std::int32_t id, engine::GameObject& propObj) {
    if (propObj.GetComponent<Prop>() == nullptr && propObj.GetComponent<PropMaterial>() == nullptr) {
        engine::Log::Warning("not a prop or material, not registered: " + propObj.name());
        return false;
    }
    auto it = propDic.find(id);
    if (it != propDic.end() && it->second.IsAlive()) {
        if (it->second.Get() == &propObj) return true;
        engine::Log::Warning("map prop id taken: " + std::to_string(id) +
                             ", copy removed: " + propObj.name());
        engine::Object::Destroy(propObj);
        return false;
    }
    // A stale entry may still sit under this id, and a plain insert would keep its dead handle.
    propDic.insert_or_assign(id, engine::Handle<engine::GameObject>(propObj));
    return true;
}

engine::GameObject* MapPropComp::GetProp(std::int32_t id) const {
    const auto it = propDic.find(id);
    return it == propDic.end() ? nullptr : it->second.Get();
}

// True means this call destroyed a live object. A stale entry is dropped too but gives false, as
// does a second call for the same id.
bool MapPropComp::RemoveProp(std::int32_t id) {
    const auto it = propDic.find(id);
    if (it == propDic.end()) return false;
    engine::GameObject* obj = it->second.Get();
    propDic.erase(it);
    if (obj == nullptr) return false;
    engine::Object::Destroy(*obj);
    return true;
}
