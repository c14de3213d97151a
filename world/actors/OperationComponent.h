#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "protocol/protoPB.pb.h"

class GameScene;
class Pawn;
class Role;

// Every actor's operation sender and echo applier. Its per-frame tick drives
// the local player's walking; another actor's echoes wait in OpQueue and one
// is applied per frame.
class OperationComponent final : public engine::Component {
  public:
    std::deque<protoPB::OperatePackage> OpQueue;

    void Init(Pawn& p);
    void Operate(protoPB::EOpType opType, protoPB::ETargetType targetType, std::int32_t targetID);
    // Every operation the client sends goes as ReqOperate with its body in Data.
    static void SendOperation(protoPB::EOpType opType, const google::protobuf::MessageLite& data);
    void RoleOperate(const protoPB::OperatePackage& opData);
    void ShowPropInHand(protoPB::EPropType propType);
    float OperateDistance() const { return operateDistance; }

    void Update() override;

  private:
    engine::Handle<Role> owner;
    engine::Handle<Pawn> pawn;
    float operateDistance = 20.0f;
    engine::Vector3 roleSize{10.0f, 16.0f, 10.0f};
    engine::Handle<GameScene> gameScene;
};
