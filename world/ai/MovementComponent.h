/*
 * Declares the state behind a pawn's walk: a velocity and target to walk by, and a separate server
 * point to snap to, each with its own flag.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class Pawn;

// Walks a computer-driven pawn on the ground from the server's reports:
// velocity, the server's idea of its position and a target point.
class MovementComponent final : public engine::Component {
  public:
    // Only a gap larger than this between the shown and the reported position calls for a snap
    // while walking.
    static constexpr float kDriftLimit = 6.4f;
    static constexpr int offsetMultiple = 3;

    void Init(Pawn& pawn, float speed, const engine::Vector3& initPos);
    void UpdateMoveData(const engine::Vector3& vel, const engine::Vector3& serPos,
                        const engine::Vector3& target);
    void StopMove(const engine::Vector3& lastPos);
    void StopMoveImmediately(const engine::Vector3& lastPos);

    bool IsMoving() const { return bMove; }
    bool SnapPending() const { return bSmoothToTarget; }
    float MaxSpeed() const { return maxSpeed; }
    const engine::Vector3& Velocity() const { return velocity; }
    const engine::Vector3& TargetPos() const { return targetPos; }

    void Update() override;

  private:
    float Tolerance() const;
    void Arrive();

    engine::Handle<Pawn> owner;
    // Handed back by MaxSpeed(); the length of a step comes from velocity alone.
    float maxSpeed = 0.0f;
    engine::Vector3 velocity{0.0f};
    // A snap to curSerPoint is due; Update carries it out only while bMove is set.
    bool bSmoothToTarget = false;
    bool bMove = false;
    engine::Vector3 curSerPoint{0.0f};
    engine::Vector3 targetPos{0.0f};
};
