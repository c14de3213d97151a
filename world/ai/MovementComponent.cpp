/*
 * Walks a pawn by the server's reports. UpdateMoveData stores velocity and target and sets bMove;
 * Update then steps along the velocity until the target is reached, and Arrive puts the pawn
 * exactly on it. When the shown position has drifted too far from the reported one, a pending snap
 * takes up one Update before walking goes on. Init has to run first, because without an owner
 * nothing moves.
 */
#include "world/ai/MovementComponent.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "world/actors/ERoleAnimeState.h"
#include "world/actors/Pawn.h"

namespace {

bool HasSpeed(const engine::Vector3& v) {
    return engine::SqrMagnitude(v) > 1e-10f;
}

void Animate(Pawn* pawn, ERoleAnimeState state) {
    if (pawn != nullptr) pawn->SetAniState(static_cast<int>(state));
}

}  // namespace

void MovementComponent::Init(Pawn& pawn, float speed, const engine::Vector3& initPos) {
    owner = &pawn;
    maxSpeed = speed;
    bSmoothToTarget = false;
    targetPos = initPos;
    pawn.transform().SetPosition(initPos);
}

// The distance covered in three frames at the present speed: 5 units a second at 0.02 s a frame
// gives 0.3, so the closeness test widens with speed and frame time.
float MovementComponent::Tolerance() const {
    return engine::Magnitude(velocity) * engine::Time::deltaTime() * static_cast<float>(offsetMultiple);
}

void MovementComponent::UpdateMoveData(const engine::Vector3& vel, const engine::Vector3& serPos,
                                       const engine::Vector3& target) {
    Pawn* pawn = owner.Get();
    if (pawn == nullptr) return;
    const engine::Vector3 here = pawn->transform().position();
    // A velocity of 0 would stand in Move for ever: it is an idle at the reported point.
    if (!HasSpeed(vel)) {
        velocity = engine::Vector3(0.0f);
        StopMove(serPos);
        return;
    }
    if (engine::Distance(here, serPos) > kDriftLimit) {
        curSerPoint = serPos;
        bSmoothToTarget = true;
        Animate(pawn, ERoleAnimeState::Move);
    }
    velocity = vel;
    if (engine::SqrMagnitude(target - targetPos) < 1e-10f) return;
    targetPos = target;
    if (engine::Distance(here, targetPos) > Tolerance()) {
        bMove = true;
        Animate(pawn, ERoleAnimeState::Move);
    }
}

void MovementComponent::StopMove(const engine::Vector3& lastPos) {
    curSerPoint = lastPos;
    targetPos = lastPos;
    bSmoothToTarget = true;
    Pawn* pawn = owner.Get();
    // A standing pawn has no next step to carry the snap: it goes there now.
    if (!bMove && pawn != nullptr) {
        pawn->transform().SetPosition(lastPos);
        bSmoothToTarget = false;
    }
    Animate(pawn, ERoleAnimeState::Idle);
}

void MovementComponent::StopMoveImmediately(const engine::Vector3& lastPos) {
    if (Pawn* pawn = owner.Get()) pawn->transform().SetPosition(lastPos);
    // With the target moved here, a later report naming the old target counts as new and can start
    // the walk again.
    targetPos = lastPos;
    bMove = false;
}

void MovementComponent::Arrive() {
    if (Pawn* pawn = owner.Get()) pawn->transform().SetPosition(targetPos);
    bMove = false;
}

void MovementComponent::Update() {
    Pawn* pawn = owner.Get();
    if (!bMove || pawn == nullptr) return;
    engine::Transform& t = pawn->transform();
    if (bSmoothToTarget) {
        t.SetPosition(curSerPoint);
        if (engine::Distance(t.position(), curSerPoint) <= engine::Magnitude(velocity))
            bSmoothToTarget = false;
        return;
    }
    if (!HasSpeed(velocity)) return;
    pawn->SetRootBoneDirection(engine::LookRotation(velocity, engine::Vec3::Up));
    const engine::Vector3 before = t.position();
    const engine::Vector3 step = velocity * engine::Time::deltaTime();
    t.SetPosition(before + step);
    // Arrived when close, or when this step carried it past the target (a
    // velocity that misses it would otherwise walk off for ever).
    const engine::Vector3 toTarget = targetPos - before;
    // With the target 1 ahead, a step of 1.5 has dot 1.5 and square 2.25, so it passed; a step of
    // 0.5 has dot 0.5 and square 0.25 and did not.
    const bool passed =
        engine::Dot(toTarget, step) > 0.0f && engine::SqrMagnitude(step) >= engine::Dot(toTarget, step);
    // A target behind the pawn, or right at its position, gives a dot of 0 or less and ends the
    // walk here.
    const bool away = engine::Dot(toTarget, step) <= 0.0f;
    if (engine::Distance(t.position(), targetPos) <= Tolerance() || passed || away) Arrive();
}
