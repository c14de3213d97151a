// Effects in the duel arena against the stand-in's duelling walker, each
// checked by the game's own state and written as a picture: props on the map
// turning and bobbing, a heal, a speed buffer that runs out, the player's own
// stealth mask, a sword hit on the walker, the walker's stealth, the walker
// killed with its drop, and the player killed with the bag falling out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "frontend/boxes/MissionBox.h"
#include "tests/window/MatchDriver.h"
#include "tests/window/WindowSession.h"
#include "world/actors/Role.h"
#include "world/effects/ParticleEffect.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/hud/TimeController.h"
#include "world/movement/MoveComponent.h"
#include "world/props/Gold.h"
#include "world/props/Prop.h"
#include "world/props/UpDownProp.h"

namespace {

// Far from the walker's square, so it leaves the player alone there.
const engine::Vector3 kQuiet{-100.0f, 0.0f, -50.0f};
// Near enough for the sword (its reach is 20), and near enough for the walker
// to turn on the player (60) without reaching it with its own sword.
constexpr float kStrike = 12.0f;
constexpr float kWatch = 30.0f;
constexpr int kStartBlood = 70;

protoPB::RoleData Duellist() {
    protoPB::RoleData role;
    role.set_level(1);
    role.set_blood(kStartBlood);
    role.set_coin(50);
    role.set_bag(windowtest::PropBag({{protoPB::Sword, 20},
                                      {protoPB::ZhiXueCao, 3},
                                      {protoPB::Shoes, 1},
                                      {protoPB::StealthBall, 1},
                                      {protoPB::JinChuangYao, 1},
                                      {protoPB::XuanMingZhang, 1}}));
    return role;
}

bool IsDead(const Role* role) {
    return role != nullptr && role->ActiveState().GetState() == protoPB::Dead;
}

bool IsHidden(const Role& role) {
    const RoleTop* top = role.GetRoleTopComp();
    const engine::Renderer* mesh = role.defaultMesh.Get();
    return top != nullptr && !top->gameObject().activeSelf() && mesh != nullptr &&
           !mesh->gameObject().activeSelf();
}

float Angle(const engine::Quaternion& a, const engine::Quaternion& b) {
    const float dot = std::min(1.0f, std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z));
    return 2.0f * std::acos(dot) * 180.0f / 3.14159265f;
}

float Speed(const Role* role) {
    const MoveComponent* move = role != nullptr ? role->GetMoveComp() : nullptr;
    return move != nullptr ? move->MoveSpeed() : 0.0f;
}

class MatchEffects final : public MatchDriver {
    void Script() override {
        Wait("the mission starts", [] {
            GameMainUI* hud = Hud();
            return hud != nullptr && hud->GameTimer && hud->GameTimer->Ticking() && OtherRole() != nullptr;
        });
        MapProps();
        WalkTo({-24.0f, 0.0f, kQuiet.z}, 4.0f);  // round the cover, not into it
        WalkTo(kQuiet, 4.0f);
        // Out of the pictures from here on.
        Wait("the mission box slides away", [] {
            MissionBox* box = Hud() != nullptr ? Hud()->missionBox.Get() : nullptr;
            const auto* rect = box != nullptr ? box->GetComponent<engine::RectTransform>() : nullptr;
            return rect != nullptr && !box->bShow && rect->anchoredPosition().y >= 0.0f;
        });
        Heal();
        SpeedBuffer();
        OwnStealth();
        Hit();
        WalkerStealth();
        WalkerDies();
        PlayerDies();
    }

    // A gold piece turns and a bobbing prop moves up and down by its 3 units.
    void MapProps() {
        Do("find the map's props", [this] {
            auto golds = engine::GameObject::FindObjectsOfType<Gold>();
            Check(!golds.empty(), "a gold piece lies on the map");
            if (!golds.empty()) {
                gold_ = golds.front();
                goldTurn_ = golds.front()->transform().rotation();
            }
        });
        // The map's props fall out at the start of the match before they bob.
        Wait("a bobbing prop on the map", [this] {
            for (UpDownProp* p : engine::GameObject::FindObjectsOfType<UpDownProp>()) {
                if (!p->FromRoleBag()) bobber_ = p;
            }
            if (bobber_.Get() == nullptr) return false;
            bobLow_ = bobHigh_ = bobber_->transform().position().y;
            return true;
        });
        Wait("the gold piece turns", [this] {
            return gold_.Get() != nullptr && Angle(gold_->transform().rotation(), goldTurn_) > 10.0f;
        });
        Wait("the prop bobs up and back down", [this] {
            if (bobber_.Get() == nullptr) return false;
            const float y = bobber_->transform().position().y;
            bobLow_ = std::min(bobLow_, y);
            bobHigh_ = std::max(bobHigh_, y);
            return bobHigh_ - bobLow_ > 2.5f && y < bobHigh_ - 1.0f;
        });
        Do("picture of the props", [this] {
            Check(bobHigh_ - bobLow_ <= 3.05f, "the bobbing keeps within its 3 units");
            Picture("map_props.png");
        });
    }

    // The herb: blood rises by its 30 and the heal effect plays on the player.
    void Heal() {
        Do("blood before", [this] { bloodBefore_ = Blood(LocalRole()); });
        UseProp(protoPB::ZhiXueCao);
        Wait("the heal shows", [this] {
            return Blood(LocalRole()) > bloodBefore_ && HasEffect("HealEffect", *LocalRole(), *LocalRole());
        });
        Do("picture of the heal", [this] {
            Check(Blood(LocalRole()) == bloodBefore_ + 30, "the herb heals by 30");
            Picture("heal.png");
        });
        WaitPicture("heal.png");
        Do("the heal in the picture", [this] {
            const engine::Vector3 at = ScreenPoint(LocalPosition());
            const int green = CountPixels("heal.png", {at.x - 70, at.y - 70, 140, 140},
                                          [](int r, int g, int b) { return g > r + 60 && g > b + 60; });
            std::printf("heal: %d green pixels at the player\n", green);
            Check(green > 400, "the heal's green shows at the player (" + std::to_string(green) + " pixels)");
        });
    }

    // The shoes: the walking speed grows by 20, the walk is faster, and both
    // return when the server ends the buffer.
    void SpeedBuffer() {
        Do("speed before", [this] { speedBefore_ = Speed(LocalRole()); });
        Measure(walkedBefore_);
        WalkTo(kQuiet, 4.0f);
        UseProp(protoPB::Shoes);
        Wait("the shoes speed the walk up", [this] { return Speed(LocalRole()) > speedBefore_; });
        Do("picture of the speed", [this] {
            Check(Speed(LocalRole()) == speedBefore_ + 20.0f, "the shoes add 20 to the speed");
            Picture("speed.png");
        });
        Measure(walkedFaster_);
        Do("the faster walk", [this] {
            Check(walkedBefore_ > 0.7f * speedBefore_ && walkedBefore_ < 1.3f * speedBefore_,
                  "the walk goes at its speed (" + std::to_string(walkedBefore_) + ")");
            std::printf("walking: %.1f, with the shoes %.1f units/s\n", walkedBefore_, walkedFaster_);
            Check(walkedFaster_ > 1.2f * walkedBefore_,
                  "the shoes quicken the walk (" + std::to_string(walkedFaster_) + ")");
        });
        WalkTo(kQuiet, 4.0f);
        Wait(
            "the speed buffer ends", [this] { return Speed(LocalRole()) == speedBefore_; }, 20.0f);
    }

    // Units a second walked to the right in half a second of game time.
    void Measure(float& speed) {
        Wait("walk right for a measure", [this, &speed] {
            if (FramesInStep() == 1) {
                measureFrom_ = LocalPosition();
                measureStart_ = engine::Time::time();
                HoldPad(EDirection::Right);
                return false;
            }
            const float dt = engine::Time::time() - measureStart_;
            if (dt < 0.5f) return false;
            ReleasePad();
            speed = GroundDistance(LocalPosition(), measureFrom_) / dt;
            return true;
        });
    }

    // The stealth ball on the player: the camera mask, tinting the whole view.
    void OwnStealth() {
        UseProp(protoPB::StealthBall);
        Wait("the stealth mask shows", [] { return MaskShown(); });
        Do("picture of the mask", [this] { Picture("own_stealth.png"); });
        WaitPicture("own_stealth.png");
        Do("the mask in the picture", [this] {
            // The mask's violet lifts blue over red across the ground.
            const engine::Rect ground{420, 420, 440, 100};
            auto bluish = [](int r, int, int b) { return b > r - 35; };
            const int masked = CountPixels("own_stealth.png", ground, bluish);
            const int clear = CountPixels("heal.png", ground, bluish);
            std::printf("mask: %d tinted pixels, %d without it\n", masked, clear);
            Check(masked > 3 * std::max(clear, 1000), "the mask tints the view (" + std::to_string(masked) +
                                                          " vs " + std::to_string(clear) + ")");
        });
        Wait(
            "the stealth ends", [] { return !MaskShown(); }, 20.0f);
    }

    // An effect copy of `name` attached to `on`, playing for `by`.
    static bool HasEffect(const std::string& name, const Role& on, const Role& by) {
        for (engine::GameObject* go : Named(name)) {
            const auto* effect = go->GetComponent<ParticleEffect>();
            const engine::ParticleSystem* system = effect != nullptr ? effect->Particle() : nullptr;
            if (system != nullptr && system->IsAlive() && effect->Owner() == &by &&
                go->transform().parent() == &on.transform())
                return true;
        }
        return false;
    }

    static bool MaskShown() {
        GameMainUI* hud = Hud();
        return hud != nullptr && hud->cameraMask && hud->cameraMask->activeSelf();
    }

    // After the walker, striking with the sword when `strike`; a herb when low.
    void Fight(float within, bool strike) {
        Role* walker = OtherRole();
        if (walker == nullptr || IsDead(walker) || IsDead(LocalRole())) {
            ReleasePad();
            return;
        }
        if (!ApproachStep(walker->transform().position(), within) || !strike) return;
        if (Blood(LocalRole()) <= 40 && BagCount(protoPB::ZhiXueCao) > 0) {
            UseStep(protoPB::ZhiXueCao);
        } else if (UseStep(protoPB::Sword)) {
            walkerBloodAtTap_ = Blood(walker);
        }
    }

    // The sword on the walker: its blood falls by 20, the hit effect on it.
    void Hit() {
        Wait(
            "a sword hit on the walker",
            [this] {
                Fight(kStrike, true);
                Role* walker = OtherRole();
                return walker != nullptr && walkerBloodAtTap_ > 0 && Blood(walker) < walkerBloodAtTap_ &&
                       HasEffect("SwordHit", *walker, *LocalRole());
            },
            40.0f);
        Do("picture of the hit", [this] {
            Check(Blood(OtherRole()) == walkerBloodAtTap_ - 20, "the sword takes 20 blood");
            Picture("hit.png");
        });
    }

    // The walker's stealth ball hides it from the player, and it shows again.
    void WalkerStealth() {
        Wait(
            "the walker goes stealthy",
            [this] {
                Fight(kWatch, false);
                return OtherRole() != nullptr && IsHidden(*OtherRole());
            },
            40.0f);
        Do("picture of the hidden walker", [this] { Picture("walker_stealth.png"); });
        Wait(
            "the walker shows again",
            [this] {
                Fight(kWatch, false);
                return OtherRole() != nullptr && !IsHidden(*OtherRole());
            },
            20.0f);
    }

    // Props near a point that were not there before.
    std::vector<Prop*> NewPropsNear(engine::Vector3 at, const std::vector<Prop*>& before) const {
        std::vector<Prop*> near;
        for (Prop* p : engine::GameObject::FindObjectsOfType<Prop>()) {
            if (std::find(before.begin(), before.end(), p) == before.end() &&
                GroundDistance(p->transform().position(), at) < 20.0f)
                near.push_back(p);
        }
        return near;
    }

    // Struck until it falls: what it carried lies where it fell.
    void WalkerDies() {
        Wait(
            "the walker falls",
            [this] {
                if (IsDead(OtherRole())) return true;
                propsBefore_ = engine::GameObject::FindObjectsOfType<Prop>();
                fellAt_ = OtherRole() != nullptr ? OtherRole()->transform().position() : fellAt_;
                Fight(kStrike, true);
                return false;
            },
            60.0f);
        Do("picture of the fallen walker", [this] {
            ReleasePad();
            Check(!NewPropsNear(fellAt_, propsBefore_).empty(), "the walker's drop lies where it fell");
            Picture("walker_dead.png");
        });
    }

    // The walker back, the player stays by it until it falls; the props of the
    // bag fly up out of it, grow, and fall back to lie on the map.
    void PlayerDies() {
        Wait("the walker returns", [] { return OtherRole() != nullptr && !IsDead(OtherRole()); });
        Wait(
            "the player falls",
            [this] {
                if (IsDead(LocalRole())) return true;
                propsBefore_ = engine::GameObject::FindObjectsOfType<Prop>();
                fellAt_ = LocalPosition();
                Fight(8.0f, false);
                return false;
            },
            90.0f);
        Wait("the bag flies out", [this] {
            WatchBag();
            return std::any_of(bag_.begin(), bag_.end(),
                               [](const BagProp& b) { return b.largest > 1.3f * b.first; });
        });
        Do("picture of the bag", [this] { Picture("bag_falls.png"); });
        Wait("the bag's props land", [this] {
            WatchBag();
            return std::none_of(bag_.begin(), bag_.end(), [](const BagProp& b) {
                return b.prop.Get() != nullptr && b.prop->FromRoleBag();
            });
        });
        Do("the bag on the map", [this] {
            Check(bag_.size() >= 2, "the bag's props fell out (" + std::to_string(bag_.size()) + ")");
            for (const BagProp& b : bag_) {
                const float now = b.prop.Get() != nullptr ? b.prop->transform().localScale().x : 0.0f;
                Check(b.prop.Get() != nullptr && b.largest > 1.4f * now && now <= b.first + 0.01f,
                      "a prop of the bag grew by half and came back to its size");
            }
        });
    }

    // The bobbing props of the bag that fell at fellAt_, marked to fall, and their scales.
    void WatchBag() {
        for (Prop* p : NewPropsNear(fellAt_, propsBefore_)) {
            const float scale = p->transform().localScale().x;
            auto known =
                std::find_if(bag_.begin(), bag_.end(), [p](const BagProp& b) { return b.prop.Get() == p; });
            if (known != bag_.end()) {
                known->largest = std::max(known->largest, scale);
            } else if (p->FromRoleBag() && dynamic_cast<UpDownProp*>(p) != nullptr) {
                bag_.push_back({p, scale, scale});
            }
        }
    }

    struct BagProp {
        engine::Handle<Prop> prop;
        float first = 0.0f;
        float largest = 0.0f;
    };

    engine::Handle<Gold> gold_;
    engine::Quaternion goldTurn_{1, 0, 0, 0};
    engine::Handle<UpDownProp> bobber_;
    float bobLow_ = 0.0f, bobHigh_ = 0.0f;
    int bloodBefore_ = 0;
    float speedBefore_ = 0.0f, walkedBefore_ = 0.0f, walkedFaster_ = 0.0f;
    engine::Vector3 measureFrom_{0.0f};
    float measureStart_ = 0.0f;
    int walkerBloodAtTap_ = -1;
    std::vector<Prop*> propsBefore_;
    engine::Vector3 fellAt_{0.0f};
    std::vector<BagProp> bag_;
};

}  // namespace

int main(int argc, char** argv) {
    MatchDriver::Setup setup;
    setup.server.walkerDuels = true;
    setup.server.startDelay = 1.0;
    setup.server.gameTime = 900;
    setup.profile = Duellist();
    setup.room = protoPB::GTSolo;
    setup.seededRoom = true;
    setup.seconds = 280.0;
    return RunMatchWindow<MatchEffects>(argc, argv, "match_effects_window", setup);
}
