/*
 * Moves a role in two ways. For local walking, LocalRoleUpdatePositionByDirection steps the
 * transform along the role's direction and sends moves at a limited rate. For moves pushed in from
 * outside, PushProxyMoveAction stores a record, ProxyMoveUpdate turns it into a walk or a stop,
 * and Update carries the walk on frame by frame. AdjustPosition and Flash set the position through
 * coroutines instead. InitMoveComponent must come first, since the walking code does nothing
 * without a role.
 */
#include "world/movement/MoveComponent.h"

#include <cmath>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/effects/ParticleEffect.h"

namespace {

// Dead counts as able to walk; any state other than these two holds the role in place.
bool CanWalk(const Role& role) {
    const protoPB::ERoleActive s = role.ActiveState().GetState();
    return s == protoPB::Normal || s == protoPB::Dead;
}

}  // namespace

void MoveComponent::InitMoveComponent(Role& r, float spd) {
    role = &r;
    prePosition = transform().position();
    SetSpeed(spd);
    smoothMoveData = SmoothMoveData{};
}

void MoveComponent::SetSpeed(float val) {
    engine::Log::Info("Speed:" + std::to_string(val));
    speed = val;
}

void MoveComponent::LocalMove(EDirection drt) {
    Role* r = role.Get();
    if (r == nullptr) return;
    // Keeping the old direction lets the next local update notice a turn and report it without
    // waiting for the send interval.
    lastDirection = r->direction;
    r->SetDirection(drt);
}

// Up and Down change z, Left and Right change x, and the height stays. A length of 0.2 to the Left
// turns x 3.0 into 2.8; Stop returns the present position.
engine::Vector3 MoveComponent::MoveResByDirection(EDirection drt, float length) const {
    engine::Vector3 p = transform().position();
    switch (drt) {
        case EDirection::Up:
            p.z += length;
            break;
        case EDirection::Down:
            p.z -= length;
            break;
        case EDirection::Left:
            p.x -= length;
            break;
        case EDirection::Right:
            p.x += length;
            break;
        case EDirection::Stop:
            break;
    }
    return p;
}

void MoveComponent::LocalRoleUpdatePositionByDirection() {
    Role* r = role.Get();
    if (r == nullptr || !CanWalk(*r)) return;
    const float dt = engine::Time::deltaTime();
    const EDirection direction = r->direction;
    if (direction != EDirection::Stop) {
        // Only an idle role is switched to walking, so another animation that is playing isn't cut
        // off.
        if (RoleState* anime = r->AnimeState(); anime && anime->CurState() == ERoleAnimeState::Idle) {
            anime->SetState(ERoleAnimeState::Move);
        }
        // Arms the single Stop message that is sent once the direction becomes Stop.
        bFirstStop = true;
        // Against an obstacle the role stays put and sends one move, not one each frame. The next
        // free step arms the flag again.
        if (r->RayCastCheckCollide()) {
            if (bFirstCollide) {
                SendMoveData(direction);
                bFirstCollide = false;
            }
            return;
        }
        bFirstCollide = true;
        transform().SetPosition(MoveResByDirection(direction, speed * dt));
        // A turn is sent at once; walking straight on waits until moveRatePassed has reached
        // moveSyncRate.
        if (direction != lastDirection) {
            lastDirection = direction;
        } else if (moveRatePassed < moveSyncRate) {
            moveRatePassed += dt;
            return;
        }
        moveRatePassed = 0.0f;
        const engine::Vector3 p = transform().position();
        // prePosition holds the last place sent from this branch, so a role that hasn't moved
        // since then sends nothing.
        if (p.x != prePosition.x || p.z != prePosition.z) {
            SendMoveData(direction);
            prePosition.x = p.x;
            prePosition.z = p.z;
        }
        moveRatePassed += dt;
        return;
    }
    if (bFirstStop) {
        SendMoveData(EDirection::Stop);
        lastDirection = EDirection::Stop;
        bFirstStop = false;
    }
}

void MoveComponent::SendMoveData(EDirection drt) {
    const engine::Vector3 p = transform().position();
    protoPB::OpMove move;
    move.set_direction(static_cast<std::int32_t>(drt));
    move.set_speed(speed);
    move.set_x(p.x);
    // The message's y carries the ground plane's z; PushProxyMoveAction puts it back into z.
    move.set_y(p.z);
    OperationComponent::SendOperation(protoPB::Move, move);
}

// There is one record and no queue, so a newer move replaces one that ProxyMoveUpdate hasn't read
// yet.
void MoveComponent::PushProxyMoveAction(EDirection drt, float spd, float x, float y) {
    smoothMoveData.moveData.drt = drt;
    smoothMoveData.moveData.speed = spd;
    smoothMoveData.moveData.position = engine::Vector3(x, 0.0f, y);
    smoothMoveData.IsNewData = true;
}

void MoveComponent::ProxyMoveUpdate() {
    Role* r = role.Get();
    if (r == nullptr || !smoothMoveData.IsNewData) return;
    const MoveDataStruct& echo = smoothMoveData.moveData;
    lastDirection = echo.drt;
    if (echo.drt != EDirection::Stop) {
        // A small drift in an unchanged direction is left alone. Only a gap above catchUpDistance
        // or a turn sets a destination for Update to catch up with.
        if (engine::Distance(transform().position(), echo.position) > catchUpDistance ||
            echo.drt != r->direction) {
            smoothMoveData.NeedNewStartPos = true;
            smoothMoveData.destinationPos = echo.position;
        }
        smoothMoveData.bSmoothMove = true;
        r->SetDirection(echo.drt);
        // The walk flag is what tells a walking role; "OpState" never holds Move.
        if (RoleState* anime = r->AnimeState(); anime && !anime->IsMoving())
            anime->SetState(ERoleAnimeState::Move);
        smoothMoveData.IsNewData = false;
        return;
    }
    // A stop eases the role to the reported place, while clearing bSmoothMove keeps Update from
    // walking it on.
    StartCoroutine(SmoothMove(&smoothMoveData.moveData, nullptr));
    smoothMoveData.bSmoothMove = false;
    smoothMoveData.IsNewData = false;
}

void MoveComponent::Update() {
    Role* r = role.Get();
    if (r == nullptr || !smoothMoveData.bSmoothMove) return;
    const float dt = engine::Time::deltaTime();
    const float step = dt * smoothMoveData.moveData.speed;
    // Catching up walks along the facing until the destination is passed on that axis. Going Up
    // from z 4.9 with a step of 0.2 gives 5.1, which passes 5.0; x then snaps to the destination,
    // while z keeps its 5.1 so the role doesn't jump back.
    if (smoothMoveData.NeedNewStartPos) {
        const EDirection d = r->direction;
        engine::Vector3 p = MoveResByDirection(d, step);
        const engine::Vector3& dest = smoothMoveData.destinationPos;
        bool reached = false;
        switch (d) {
            case EDirection::Up:
                reached = p.z >= dest.z;
                break;
            case EDirection::Down:
                reached = p.z <= dest.z;
                break;
            case EDirection::Left:
                reached = p.x <= dest.x;
                break;
            case EDirection::Right:
                reached = p.x >= dest.x;
                break;
            case EDirection::Stop:
                reached = true;
                break;
        }
        if (reached) {
            if (d == EDirection::Up || d == EDirection::Down) {
                p.x = dest.x;
            } else {
                p.z = dest.z;
            }
            smoothMoveData.NeedNewStartPos = false;
        }
        transform().SetPosition(p);
        return;
    }
    // Applies only to free walking, as catching up returns before this check.
    if (r->RayCastCheckCollide()) return;
    if (!CanWalk(*r)) {
        // Ends the walk until a newly pushed move starts it again.
        smoothMoveData.bSmoothMove = false;
        smoothMoveData.IsNewData = false;
        if (RoleState* anime = r->AnimeState()) anime->SetState(ERoleAnimeState::Idle);
        return;
    }
    transform().SetPosition(MoveResByDirection(smoothMoveData.moveData.drt, step));
}

// Eases from the present position to the record's. The live record is read anew each frame, so a
// later push changes the target midway; an owned one is kept alive by the coroutine's own shared
// pointer.
engine::Routine MoveComponent::SmoothMove(const MoveDataStruct* live, std::shared_ptr<MoveDataStruct> owned) {
    const MoveDataStruct* record = owned ? owned.get() : live;
    const engine::Vector3 start = transform().position();
    float t = 0.0f;
    while (t < 1.0f) {
        // Grows by 5 per second, so the move takes about 0.2 seconds. Capping the factor at 1
        // makes the last step land exactly on the target.
        t += engine::Time::deltaTime() * 5.0f;
        transform().SetPosition(engine::Lerp(start, record->position, std::min(t, 1.0f)));
        co_await engine::NextFrame{};
    }
}

void MoveComponent::AdjustPosition(float x, float y, float delay) {
    Role* r = role.Get();
    // A record of its own keeps later pushes from changing this correction's target.
    auto record = std::make_shared<MoveDataStruct>();
    record->drt = r ? r->direction : EDirection::Stop;
    record->speed = speed;
    record->position = engine::Vector3(x, 0.0f, y);
    record->delay = delay;
    StartCoroutine(SmoothMove(nullptr, std::move(record)));
}

void MoveComponent::Flash(const engine::Vector3& pos) {
    if (auto tmpl = Global::Instance().GetPropEffectPrefab("Flash")) {
        // The effect becomes a child of this transform at its origin, so it goes along with the
        // role. Without a template the jump below still happens.
        if (auto* effect = engine::Object::Instantiate(*tmpl, &transform())) {
            effect->transform().SetLocalPosition(engine::Vector3(0.0f));
            ParticleEffect::PlayOn(*effect, role.Get());
        }
    }
    StartCoroutine(FlashTo(pos));
}

// Takes the position by value, because the coroutine resumes after the caller's reference may be
// gone. The role stays where it is for the first half second.
engine::Routine MoveComponent::FlashTo(engine::Vector3 pos) {
    co_await engine::WaitForSeconds{0.5f};
    transform().SetPosition(pos);
}
