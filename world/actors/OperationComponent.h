#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "protocol/protoPB.pb.h"

class GameScene;
class OpRangeComp;
class Pawn;
class Role;

// Every actor's operation sender and echo applier. Its per-frame tick drives
// the local player's walking; another actor's echoes wait in OpQueue and one
// is applied per frame, more while the queue is long.
class OperationComponent final : public engine::Component {
  public:
    // Past this many waiting echoes, superseded moves are collapsed, and the
    // tick applies as many as it takes to come back to this length: no echo
    // but a superseded move is ever dropped, and a flood does not pile up.
    static constexpr std::size_t kQueueCollapseAt = 32;

    std::deque<protoPB::OperatePackage> OpQueue;

    void Init(Pawn& p);
    void Operate(protoPB::EOpType opType, protoPB::ETargetType targetType, std::int32_t targetID);
    // Every operation the client sends goes as ReqOperate with its body in Data.
    static void SendOperation(protoPB::EOpType opType, const google::protobuf::MessageLite& data);
    // The nearest object in the reach box, or null (no box, nothing in reach).
    engine::GameObject* GetTargetInRange() const;
    // Queues an echo for this actor's tick.
    void Enqueue(protoPB::OperatePackage op);
    void RoleOperate(const protoPB::OperatePackage& opData);
    void ShowPropInHand(protoPB::EPropType propType);
    float OperateDistance() const { return operateDistance; }
    OpRangeComp* RangeComp() const { return opRangeComp.Get(); }

    void Update() override;

  private:
    void CreateOpRange(Role& role);
    void CollapseMoves();
    void ApplyQueued();
    void ApplyProxyEcho(Role& role, const protoPB::OperatePackage& op);
    void UsePropRes(const protoPB::OperatePackage& opData);
    void OnTriggerRes(const std::string& data);
    void PickUpRes(const std::string& data);
    void PickUpProp(engine::GameObject& obj, Role& picker);
    void PickUpMaterial(engine::GameObject& obj, Role& picker);
    void OpTriggerOpRes(const std::string& data);
    void OnPropTriggerRes(const std::string& data);

    engine::Handle<Role> owner;
    engine::Handle<Pawn> pawn;
    float operateDistance = 20.0f;
    engine::Vector3 roleSize{10.0f, 16.0f, 10.0f};
    engine::Handle<OpRangeComp> opRangeComp;
    engine::Handle<GameScene> gameScene;
    bool collapseLogged = false;
};
