#include "world/actors/OperationComponent.h"

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "world/actors/Role.h"
#include "world/movement/MoveComponent.h"
#include "world/props/HandPropManager.h"
#include "world/scene/GameScene.h"

namespace {

std::vector<std::uint8_t> Serialised(const google::protobuf::MessageLite& m) {
    const std::string text = m.SerializeAsString();
    return {text.begin(), text.end()};
}

}  // namespace

void OperationComponent::Init(Pawn& p) {
    OpQueue.clear();
    pawn = &p;
    owner = p.PawnType() == protoPB::PTPlayer ? dynamic_cast<Role*>(&p) : nullptr;
    gameScene = p.MainScene();
    roleSize = p.GetRoleSize();
    operateDistance = 2.0f * roleSize.z;
    // The local player's reach box joins here with the operations.
}

void OperationComponent::Operate(protoPB::EOpType opType, protoPB::ETargetType targetType,
                                 std::int32_t targetID) {
    const engine::Vector3 p = transform().position();
    protoPB::OpTarget target;
    target.set_targetid(targetID);
    target.set_targettype(targetType);
    target.set_x(p.x);
    target.set_y(p.z);
    SendOperation(opType, target);
}

void OperationComponent::SendOperation(protoPB::EOpType opType, const google::protobuf::MessageLite& data) {
    protoPB::OperatePackage op;
    op.set_optype(opType);
    op.set_data(data.SerializeAsString());
    if (Client* client = Client::GetInstance()) client->Send(Package(protoPB::ReqOperate, Serialised(op)));
}

void OperationComponent::Update() {
    Pawn* actor = pawn.Get();
    if (actor == nullptr) return;
    if (actor->PawnType() != protoPB::PTPlayer) {
        if (OpQueue.empty()) return;
        protoPB::OperatePackage op = std::move(OpQueue.front());
        OpQueue.pop_front();
        if (op.optype() == protoPB::UseProp) RoleOperate(op);
        return;
    }
    Role* role = owner.Get();
    if (role == nullptr) return;
    MoveComponent* move = role->GetMoveComp();
    if (role->IsLocalRole()) {
        if (move) move->LocalRoleUpdatePositionByDirection();
        return;
    }
    if (move) move->ProxyMoveUpdate();
    if (OpQueue.empty()) return;
    protoPB::OperatePackage op = std::move(OpQueue.front());
    OpQueue.pop_front();
    if (op.optype() == protoPB::Move) {
        protoPB::OpMove moveData;
        if (!moveData.ParseFromString(op.data())) {
            engine::Log::Warning("move echo that does not parse for " + gameObject().name());
            return;
        }
        role->ProxyMove(moveData);
        return;
    }
    RoleOperate(op);
}

void OperationComponent::RoleOperate(const protoPB::OperatePackage& opData) {
    Role* role = owner.Get();
    switch (opData.optype()) {
        case protoPB::None:
            if (role) role->ProxyOpAnime();
            break;
        case protoPB::SelectedProp: {
            protoPB::OpSelectProp select;
            if (!select.ParseFromString(opData.data())) {
                engine::Log::Warning("selected-prop echo that does not parse");
                break;
            }
            ShowPropInHand(static_cast<protoPB::EPropType>(select.proptype()));
            break;
        }
        case protoPB::OperatePickUp:
        case protoPB::OperateTrigger:
            if (role) role->ProxyOpAnime();
            // Their results join here with the props and triggers.
            break;
        default:
            // Prop uses, trigger contacts and traps join here with their issues.
            break;
    }
}

void OperationComponent::ShowPropInHand(protoPB::EPropType propType) {
    Role* role = owner.Get();
    if (role == nullptr || !role->CanOp() || role->HandPropMng() == nullptr) return;
    role->HandPropMng()->SetHandProp(Global::Instance().PropInHandPrefab(propType));
}
