// A player felled in the cave by the mountain ghosts comes back five seconds
// later and plays on, against the stand-in in this process: the revival is
// checked by the game's own state (body, bar, ghost, collider, operate
// button, use column), then the player walks, picks a prop up and uses it
// (the server's echo takes it from the bag), and picks a material up with
// the operate button; that pick-up is the picture.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "data/Global.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "tests/window/MatchDriver.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/ai/AIManager.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/hud/TimeController.h"
#include "world/hud/UIUsePropView.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"
#include "world/scene/GameScene.h"

namespace {

// Below one claw of a ghost (15): the first blow fells the player.
constexpr int kStartBlood = 10;
// The order matters to PickUpAndUse: it uses the first kind listed here that the bag holds, so
// with a sword and a ZhiXueCao both in hand the ZhiXueCao is used. NearestProp takes the same list
// as its filter.
constexpr protoPB::EPropType kUsable[] = {protoPB::ZhiXueCao, protoPB::JinChuangYao, protoPB::Sword};

// No role reads as not dead, so a wait on this keeps polling while the local role is absent.
bool IsDead(const Role* role) {
    return role != nullptr && role->ActiveState().GetState() == protoPB::Dead;
}

// Reads the child's own active flag, not its parents'. A child that isn't found counts as hidden.
bool Shown(const Role& role, const char* child) {
    const engine::Transform* t = role.transform().Find(child);
    return t != nullptr && t->gameObject().activeSelf();
}

// A role without a box collider reads the same as one whose collider is switched off.
bool ColliderOn(const Role& role) {
    const auto* box = role.GetComponent<engine::BoxCollider>();
    return box != nullptr && box->enabled();
}

bool IsUsable(protoPB::EPropType type) {
    return std::find(std::begin(kUsable), std::end(kUsable), type) != std::end(kUsable);
}

// Each step is a lambda of its own, polled or run later than the one before, so whatever one step
// measures for another goes through the members below.
class MatchRevive final : public MatchDriver {
    void Script() override {
        Wait("the mission starts and the ghosts are out", [] {
            GameMainUI* hud = Hud();
            GameScene* scene = Scene();
            return hud != nullptr && hud->GameTimer && hud->GameTimer->Ticking() &&
                   scene->AIMng() != nullptr && scene->AIMng()->Count() >= 2;
        });
        // West along the middle, then north into the ghosts' reach.
        WalkTo({-140, 0, -10}, 6.0f);
        WalkTo({-140, 0, 110}, 8.0f);
        Wait(
            "a ghost fells the player", [] { return IsDead(LocalRole()); }, 40.0f);
        // LocalRole() is dereferenced without a test because the wait before it ends only once
        // IsDead has seen a role.
        Do("the player as a ghost", [this] {
            const Role& me = *LocalRole();
            Check(Shown(me, "ghost") && !Shown(me, "Body"), "the fallen player shows as a ghost");
            Check(!ColliderOn(me), "the fallen player's collider is off");
            Check(!OperateButtonOn() && !ColumnShown(),
                  "the fallen player can neither operate nor use props");
            // Taken in the step after the death was noticed, so the time measured from it can come
            // out a little short; the bounds in CheckRevived leave room for that.
            fellAt_ = engine::Time::time();
        });
        // Waits for Normal itself and not merely for the end of Dead, so any state in between
        // would not pass as revived.
        Wait(
            "the player comes back", [] { return LocalRole()->ActiveState().GetState() == protoPB::Normal; },
            15.0f);
        // Comes straight after the wait, before any walking, because the time spent dead is
        // measured inside it.
        Do("the player whole again", [this] { CheckRevived(); });
        Walk();
        PickUpAndUse();
        PickUpMaterial();
    }

    // False also when the HUD, the button's object or its Button component is absent, so a true
    // result proves that all three exist and that the button accepts taps.
    static bool OperateButtonOn() {
        const engine::GameObject* op = Hud() != nullptr ? Hud()->opBtn.Get() : nullptr;
        const auto* button = op != nullptr ? op->GetComponent<engine::Button>() : nullptr;
        return button != nullptr && button->interactable();
    }

    static bool ColumnShown() {
        UIUsePropView* column = Hud() != nullptr ? Hud()->usePropView.Get() : nullptr;
        return column != nullptr && column->gameObject().activeSelf();
    }

    void CheckRevived() {
        const Role& me = *LocalRole();
        const float deadFor = engine::Time::time() - fellAt_;
        std::printf("revive: back after %.1f s at blood %d\n", deadFor, Blood(&me));
        // Both bounds are exclusive: felled at 30.0 and back at 35.1 gives 5.1 and passes, while
        // back at 37.2 gives 7.2 and fails.
        Check(deadFor > 4.0f && deadFor < 7.0f, "the revival comes about 5 s after the death");
        Check(Shown(me, "Body") && !Shown(me, "ghost"), "the body shows and the ghost is gone");
        Check(me.GetRoleTopComp() != nullptr && me.GetRoleTopComp()->gameObject().activeSelf() &&
                  Blood(&me) > 0,
              "the head-top bar shows the new blood");
        Check(ColliderOn(me), "the collider is on again");
        Check(OperateButtonOn(), "the operate button takes taps again");
        Check(ColumnShown(), "the use column shows again");
    }

    // Half a second on the pad toward the nearest prop moves the player.
    void Walk() {
        // Start point and start time are taken together, so the distance and the half second in
        // the next step count from the same moment. The prop chosen here stays the target in
        // PickUpAndUse.
        Do("the prop to fetch", [this] {
            target_ = NearestProp();
            Check(target_.Get() != nullptr, "a prop to use lies on the map");
            walkFrom_ = LocalPosition();
            walkStart_ = engine::Time::time();
        });
        // With no target the step ends at once, as the check before it has already reported that.
        // Otherwise it steers on each poll and judges the distance only when the half second is
        // over.
        Wait("the revived player walks", [this] {
            if (target_.Get() == nullptr) return true;
            ApproachStep(target_->transform().position(), 2.0f);
            if (engine::Time::time() - walkStart_ < 0.5f) return false;
            // Straight-line distance from the start, not the length of the path: more than 10
            // units in half a second means an average above 20 units a second.
            const float walked = GroundDistance(LocalPosition(), walkFrom_);
            std::printf("revive: walked %.1f units in half a second\n", walked);
            Check(walked > 10.0f, "the revived player walks (" + std::to_string(walked) + " units)");
            return true;
        });
    }

    // Walked over, the prop goes into the bag; used, the server's echo takes it out.
    void PickUpAndUse() {
        // The bag is looked at before any steering, so a usable prop that is already there, such
        // as one walked over during Walk, ends the step at once.
        Wait("the prop picked up", [this] {
            for (const protoPB::EPropType t : kUsable) {
                if (BagCount(t) > 0) {
                    ReleasePad();
                    used_ = t;
                    // Must be read before the use, since the confirmation is a count below this
                    // one: 3 in the bag before, 2 after.
                    usedBefore_ = BagCount(t);
                    return true;
                }
            }
            // The target may be gone while the bag still holds nothing usable; the nearest prop
            // from the present position then replaces it. If there is none, the step just keeps
            // polling.
            if (target_.Get() == nullptr) target_ = NearestProp();
            if (target_.Get() != nullptr) ApproachStep(target_->transform().position(), 1.0f);
            return false;
        });
        Wait("use the prop", [this] { return UseStep(used_); });
        Wait("the server confirms the use", [this] { return BagCount(used_) < usedBefore_; });
        // The wait before it did the testing; this only records the pass under the prop's name.
        Do("the use confirmed", [this] { Check(true, "the server confirms the use of " + Name(used_)); });
    }

    // The operate button on a material within reach.
    void PickUpMaterial() {
        Do("the material to fetch", [this] {
            material_ = NearestMaterial();
            Check(material_.Get() != nullptr, "a material lies on the map");
            if (material_.Get() != nullptr) {
                // Type and count are copied now because the material may be gone from the map by
                // the time the profile is compared.
                type_ = material_->Type;
                before_ = Materials(type_);
            }
        });
        Wait("the material within reach", [this] {
            PropMaterial* m = material_.Get();
            if (m == nullptr) return true;
            OperationComponent* op = LocalRole()->OpComp();
            // The target in range must be this very object: another one within reach could raise a
            // different material's count, and the last wait would then never see type_ grow.
            if (op != nullptr && op->GetTargetInRange() == &m->gameObject()) {
                ReleasePad();
                return true;
            }
            // The reach box spans 5 to each side: within 4 it holds the material
            // whatever the facing, and the steering never has to press into a
            // wall beside a material lying by one.
            ApproachStep(m->transform().position(), 4.0f);
            return false;
        });
        Do("operate", [this] { TapOperate(); });
        Wait("the material in the profile", [this] { return Materials(type_) > before_; });
        Do("picture of the revived player playing on", [this] { Picture("revived.png"); });
        WaitPicture("revived.png");
    }

    // Props that came from a role's bag and kinds outside kUsable are passed over. At equal
    // distances the first one found stays; with no match the handle is empty, which callers test
    // through Get().
    static engine::Handle<Prop> NearestProp() {
        Prop* best = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (Prop* p : engine::GameObject::FindObjectsOfType<Prop>()) {
            const float d = GroundDistance(p->transform().position(), LocalPosition());
            if (IsUsable(p->PropType) && !p->FromRoleBag() && d < nearest) {
                nearest = d;
                best = p;
            }
        }
        return engine::Handle<Prop>(best);
    }

    static engine::Handle<PropMaterial> NearestMaterial() {
        PropMaterial* best = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (PropMaterial* m : engine::GameObject::FindObjectsOfType<PropMaterial>()) {
            const float d = GroundDistance(m->transform().position(), LocalPosition());
            if (d < nearest) {
                nearest = d;
                best = m;
            }
        }
        return engine::Handle<PropMaterial>(best);
    }

    // A material the profile has no entry for counts as 0, so a first pick-up shows as a rise from
    // 0. RoleInfo must already be set.
    static int Materials(protoPB::EPropMaterial type) {
        const auto* item = Global::Instance().RoleInfo->Materials().Find(type);
        return item != nullptr ? item->count() : 0;
    }

    static std::string Name(protoPB::EPropType type) { return protoPB::EPropType_Name(type); }

    float fellAt_ = 0.0f;
    // Kept as a handle and tested before each use, because the prop can leave the map between two
    // polls.
    engine::Handle<Prop> target_;
    engine::Vector3 walkFrom_{0.0f};
    float walkStart_ = 0.0f;
    protoPB::EPropType used_ = protoPB::PropNone;
    int usedBefore_ = 0;
    engine::Handle<PropMaterial> material_;
    protoPB::EPropMaterial type_ = protoPB::MaterialNone;
    int before_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    MatchDriver::Setup setup;
    setup.server.startDelay = 1.0;
    setup.server.gameTime = 120;
    setup.profile.set_blood(kStartBlood);
    setup.room = protoPB::GTCave;
    setup.seconds = 100.0;
    return RunMatchWindow<MatchRevive>(argc, argv, "match_revive_window", setup);
}
