/*
 * Supplies the fixture and message builders for tests of operations. Echo and PickUpEcho build
 * what the server sends, Operation delivers it, and OperateRequests reads back what the client has
 * sent. EnterWith must run first: it stores the profile, sees to the toast manager, enters the
 * match and sets hub_, which the helpers that put things on the map use. Toast and the profile
 * readers turn a missing object into an empty text or 0, so a test can compare without checking
 * for null.
 */
#pragma once

#include <limits>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "tests/world/MatchTestSupport.h"
#include "world/actors/OpRangeComp.h"
#include "world/actors/OperationComponent.h"
#include "world/props/MapPropComp.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"

namespace matchtest {

// The "Mask" field is matched by name with the child declared at the end, so the two have to be
// renamed together.
inline constexpr const char* kBoxManager = R"({"name": "MsgBoxManager",
  "components": [
    {"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "MsgBoxManager", "fields": {
      "msgBoxPrefab": "Prefab/UI/MsgBox/MsgBox", "okCancelBoxPrefab": "Prefab/UI/MsgBox/MsgOkCancelBox",
      "resultBoxPrefab": "Prefab/UI/MsgBox/ResultBox", "eventSystemPrefab": "Prefab/UI/EventSystem",
      "Mask": "Mask"}}],
  "children": [
    {"name": "Mask", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

// M can be any protobuf message. Its bytes are taken here, so later changes to data do not reach
// the package.
template <typename M>
protoPB::OperatePackage Echo(protoPB::EOpType type, std::int32_t role, const M& data) {
    protoPB::OperatePackage op;
    op.set_optype(type);
    op.set_oprole(role);
    op.set_data(data.SerializeAsString());
    return op;
}

inline protoPB::OperatePackage PickUpEcho(std::int32_t role, std::int32_t id) {
    protoPB::OpTarget t;
    t.set_targetid(id);
    return Echo(protoPB::OperatePickUp, role, t);
}

// A match with the local role at the origin facing +z, a box manager for
// the toasts, and a profile with two healing herbs.
class OperationTest : public MatchTest {
  protected:
    // roles must hold a record with id 1, the id the match is entered with, since the local role
    // is returned by reference. Calling this again points hub_ at the new match, and references
    // from the earlier one must no longer be used.
    Role& EnterWith(std::vector<protoPB::RoleInfoInRoom> roles) {
        StoreHerbProfile();
        const auto tmpl = engine::Template::Parse(kBoxManager, "MsgBoxManager");
        // The manager is kept across scene loads, so a test that enters several matches finds the
        // first one again and must not create a second.
        if (tmpl && MsgBoxManager::Instance() == nullptr) {
            engine::GameObject* boxes = engine::Object::Instantiate(*tmpl);
            if (boxes) engine::Object::DontDestroyOnLoad(*boxes);
        }
        GameScene& hub = EnterMatch("GameScene", 1);
        hub_ = &hub;
        MapReply(roles);
        Step();
        EXPECT_NE(hub.LocalRole(), nullptr);
        return *hub.LocalRole();
    }

    // An object with a 2-unit box collider at (x, 8, z) and a target of the given kind.
    template <typename T = Target>
    T& Thing(protoPB::ETargetType type, std::int32_t id, float x, float z) {
        engine::GameObject& go = engine::GameObject::Create("Thing-" + std::to_string(id));
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vector3(2.0f));
        // The height of 8 is the middle of the local role's reach box, so x and z alone decide
        // whether the thing is in reach.
        go.transform().SetPosition(engine::Vector3(x, 8.0f, z));
        T& t = go.AddComponent<T>();
        t.TargetType = type;
        t.TargetID = id;
        return t;
    }

    // By default the prop lies 60 ahead, far outside the 20 deep reach box, and so causes no
    // pick-up request. Tests that want it in reach pass x and z.
    Prop& MapProp(std::int32_t id, protoPB::EPropType type, std::int32_t count, float x = 0, float z = 60) {
        Prop& p = Thing<Prop>(protoPB::Prop, id, x, z);
        p.PropType = type;
        p.Count = count;
        hub_->PropMap()->AddProp(id, p.gameObject());
        return p;
    }

    PropMaterial& MapMaterial(std::int32_t id, protoPB::EPropMaterial type, std::int32_t count) {
        PropMaterial& m = Thing<PropMaterial>(protoPB::TargetMaterial, id, 0, 60);
        m.Type = type;
        m.Count = count;
        // Materials are filed in the same map as props, so an id must not be used for both.
        hub_->PropMap()->AddProp(id, m.gameObject());
        return m;
    }

    void Operation(const protoPB::OperatePackage& op) { Deliver(protoPB::ReqOperate, Bytes(op)); }

    // The Operate requests sent since the last call.
    std::vector<protoPB::OpTarget> OperateRequests() {
        std::vector<protoPB::OpTarget> out;
        for (const Package& p : Sent(protoPB::ReqOperate)) {
            protoPB::OperatePackage op;
            op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
            // The same message carries every kind of operation, so moves and the like are skipped
            // to keep the count to button and pick-up requests.
            if (op.optype() != protoPB::Operate) continue;
            protoPB::OpTarget t;
            t.ParseFromString(op.data());
            out.push_back(t);
        }
        return out;
    }

    // An empty text stands for no manager, no toast at the moment or a toast without a label.
    static std::string Toast() {
        MsgBoxManager* boxes = MsgBoxManager::Instance();
        GetPropMsgBox* box = boxes && boxes->getPropMsgComp ? boxes->getPropMsgComp->Current() : nullptr;
        return box && box->ContentLab ? box->ContentLab->text() : "";
    }

    // Reads the stored profile rather than the role's bag, so a test can check that both agree.
    static std::int32_t ProfileProp(protoPB::EPropType type) {
        const auto* item = Global::Instance().RoleInfo->Props().Find(type);
        return item ? item->count() : 0;
    }

    static std::int32_t ProfileMaterial(protoPB::EPropMaterial type) {
        const auto* item = Global::Instance().RoleInfo->Materials().Find(type);
        return item ? item->count() : 0;
    }

    GameScene* hub_ = nullptr;
};

}  // namespace matchtest
