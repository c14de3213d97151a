#include "world/props/MapPropComp.h"

#include "data/Global.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "world/actors/Target.h"

bool MapPropComp::Place(engine::GameObject& copy, const engine::Template& tmpl, const protoPB::Vector& at,
                        std::int32_t id, std::int32_t /*count*/) {
    auto* box = copy.GetComponent<engine::BoxCollider>();
    auto* target = copy.GetComponent<Target>();
    if (box == nullptr || target == nullptr) {
        engine::Log::Error("map template without collider or target: " + copy.name());
        engine::Object::DestroyImmediate(copy);
        return false;
    }
    copy.transform().SetLocalScale(tmpl.worldScale());
    copy.transform().SetPosition(engine::Vector3(at.x(), box->bounds().extents.y, at.y()));
    target->TargetID = id;
    // The prop's count and its fall join here with the map props.
    AddProp(id, copy);
    return true;
}

void MapPropComp::SpawnProp(const protoPB::MapProp& mapProp) {
    const auto tmpl = Global::Instance().GetPropPrefab(mapProp.prop().proptype());
    if (!tmpl) {
        engine::Log::Error("prop prefab is null:" + protoPB::EPropType_Name(mapProp.prop().proptype()));
        return;
    }
    if (engine::GameObject* copy = engine::Object::Instantiate(*tmpl)) {
        Place(*copy, *tmpl, mapProp.position(), mapProp.propid(), mapProp.prop().count());
    }
}

void MapPropComp::SpawnMaterial(const protoPB::MapMaterial& mm) {
    const auto tmpl = Global::Instance().PropMaterialData.GetPrefab(mm.material().type());
    if (!tmpl) {
        engine::Log::Error("cant find material prefab:" + protoPB::EPropMaterial_Name(mm.material().type()));
        return;
    }
    if (engine::GameObject* copy = engine::Object::Instantiate(*tmpl)) {
        Place(*copy, *tmpl, mm.position(), mm.materialid(), mm.material().count());
    }
}

void MapPropComp::AddProp(std::int32_t id, engine::GameObject& propObj) {
    auto it = propDic.find(id);
    if (it != propDic.end() && it->second.IsAlive()) return;
    propDic.insert_or_assign(id, engine::Handle<engine::GameObject>(propObj));
}

engine::GameObject* MapPropComp::GetProp(std::int32_t id) const {
    const auto it = propDic.find(id);
    return it == propDic.end() ? nullptr : it->second.Get();
}

bool MapPropComp::RemoveProp(std::int32_t id) {
    const auto it = propDic.find(id);
    if (it == propDic.end()) return false;
    engine::GameObject* obj = it->second.Get();
    propDic.erase(it);
    if (obj == nullptr) return false;
    engine::Object::Destroy(*obj);
    return true;
}
