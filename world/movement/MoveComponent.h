#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "world/movement/EDirection.h"

class Role;

// A player's walking: the local player's predicted steps and reports, and
// another player's dead reckoning from the server's echoes.
class MoveComponent final : public engine::Component {
  public:
    static constexpr float moveSyncRate = 0.2f;
    // Farther than this from an echo's point, another player catches up.
    static constexpr float catchUpDistance = 6.4f;

    struct MoveDataStruct {
        EDirection drt = EDirection::Stop;
        float speed = 0.0f;
        engine::Vector3 position{0.0f};
        float delay = 0.0f;
    };

    struct SmoothMoveData {
        bool bSmoothMove = false;
        MoveDataStruct moveData;
        bool IsNewData = false;
        bool NeedNewStartPos = false;
        engine::Vector3 destinationPos{0.0f};
    };

    void InitMoveComponent(Role& role, float speed);
    void SetSpeed(float val);
    void AddSpeed(float val) { speed += val; }
    float MoveSpeed() const { return speed; }

    void LocalMove(EDirection drt);
    void LocalRoleUpdatePositionByDirection();
    void SendMoveData(EDirection drt);
    void PushProxyMoveAction(EDirection drt, float spd, float x, float y);
    void ProxyMoveUpdate();
    void AdjustPosition(float x, float y, float delay);
    void Flash(const engine::Vector3& pos);

    // The position after a step of `length` along `drt`.
    engine::Vector3 MoveResByDirection(EDirection drt, float length) const;

    const SmoothMoveData& Smooth() const { return smoothMoveData; }
    EDirection LastDirection() const { return lastDirection; }

    void Update() override;

  private:
    // `live` is read every frame (a stop echo's record); `owned` keeps a record of its own alive.
    engine::Routine SmoothMove(const MoveDataStruct* live, std::shared_ptr<MoveDataStruct> owned);
    engine::Routine FlashTo(engine::Vector3 pos);

    float moveRatePassed = 0.0f;
    engine::Handle<Role> role;
    float speed = 0.0f;
    SmoothMoveData smoothMoveData;
    engine::Vector3 prePosition{0.0f};
    EDirection lastDirection = EDirection::Stop;
    bool bFirstCollide = true;
    bool bFirstStop = true;
};
