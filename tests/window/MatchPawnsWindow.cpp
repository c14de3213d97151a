// The cave's computer-driven pawns and a flying spell in the real window,
// against the stand-in's pawns: the player walks over to the ghosts' area,
// throws a fireball that flies and explodes, is walked up to and attacked,
// and cuts a ghost down with the sword until it dies and its bag falls out.
// Each stage is checked by the game's own state and photographed; the
// fireball's picture is checked where the ball flies.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "tests/window/MatchDriver.h"
#include "tests/window/WindowSession.h"
#include "world/actors/ERoleAnimeState.h"
#include "world/actors/Role.h"
#include "world/ai/AIAniState.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIPawn.h"
#include "world/ai/MovementComponent.h"
#include "world/hud/RoleTop.h"
#include "world/props/MapPropComp.h"
#include "world/scene/GameScene.h"
#include "world/spells/FlySpell.h"
#include "world/spells/FlySpellManager.h"

namespace {

constexpr const char* kFireballShot = "fireball.png";
// Where the ball was on screen (y up) when its picture was taken; read after
// the window and its objects are gone.
engine::Vector3 fireScreen{-1.0f};

protoPB::RoleData Fighter() {
    protoPB::RoleData role = MatchDriver::DefaultProfile();
    role.set_level(10);
    role.set_blood(235);
    role.set_bag(
        windowtest::PropBag({{protoPB::Sword, 12}, {protoPB::FlyFireBall, 2}, {protoPB::ZhiXueCao, 6}}));
    return role;
}

std::vector<AIPawn*> Pawns() {
    return engine::GameObject::FindObjectsOfType<AIPawn>();
}

int AnimState(const AIPawn& pawn) {
    return pawn.AniState() != nullptr ? static_cast<int>(pawn.AniState()->Current()) : -1;
}

// --fps SECONDS: instead of the checks, the frame rate among the ghosts.
float fpsSeconds = 0.0f;

class MatchPawns final : public MatchDriver {
    void Script() override {
        if (fpsSeconds > 0.0f) {
            Measure();
            return;
        }
        Wait("the cave's pawns", [] {
            GameScene* scene = Scene();
            return scene != nullptr && scene->AIMng() != nullptr && scene->AIMng()->Count() >= 2 &&
                   !Pawns().empty();
        });
        // Round the rocks: west along the middle, then north beside the ghosts' area.
        WalkTo({-140, 0, 0}, 6.0f);
        WalkTo({-140, 0, 70}, 6.0f);
        // A ghost beyond the reach that makes it give chase, yet on screen:
        // the ball is seen flying and its explosion on the ghost is in view.
        Wait(
            "a ghost in the fireball's reach",
            [] {
                const float d = NearestPawn();
                return d > 62.0f && d < 85.0f;
            },
            40.0f);
        Fireball();
        WalkTo({-140, 0, 110}, 8.0f);
        Do("the blood before", [this] { bloodBefore_ = Blood(); });
        // Closer by a few steps than when it was first seen walking, still in its walking pose.
        Wait("a pawn walks up to the player", [this] {
            for (AIPawn* pawn : Pawns()) {
                if (pawn->MoveComp() == nullptr || !pawn->MoveComp()->IsMoving() ||
                    AnimState(*pawn) != static_cast<int>(ERoleAnimeState::Move))
                    continue;
                const float d = GroundDistance(pawn->transform().position(), LocalPosition());
                const auto [seen, fresh] = firstSeen_.try_emplace(pawn->PawnId(), d);
                if (!fresh && d < seen->second - 5.0f) return true;
            }
            return false;
        });
        Do("picture of the walking pawns", [this] { Picture("pawns_walk.png"); });
        Wait("a pawn attacks and the blood falls", [this] {
            for (AIPawn* pawn : Pawns()) {
                if (AnimState(*pawn) == static_cast<int>(ERoleAnimeState::Attack) && Blood() < bloodBefore_) {
                    victim_ = pawn->PawnId();
                    return true;
                }
            }
            return false;
        });
        Do("picture of the attack", [this] {
            Picture("pawn_attack.png");
            propsBefore_ = Props();
        });
        CutDown();
        Wait("the pawn's bag on the ground", [this] { return Props() > propsBefore_; });
        Do("picture of the bag", [this] {
            Check(Scene()->AIMng()->GetAIPawn(victim_) == nullptr, "the dead pawn is out of the registry");
            Picture("pawn_dead_bag.png");
        });
        Pause(0.5f);
    }

    // The whole match with the ghosts chasing and striking on screen.
    void Measure() {
        WalkTo({-140, 0, 0}, 6.0f);
        WalkTo({-140, 0, 110}, 8.0f);
        Wait("ghosts about the player", [] { return NearestPawn() < 30.0f; });
        Do("start counting", [this] {
            countFrom_ = engine::Engine::Current()->frameCount();
            countStart_ = engine::Time::realtimeSinceStartup();
        });
        Pause(fpsSeconds);
        Do("the frame rate", [this] {
            const double seconds = engine::Time::realtimeSinceStartup() - countStart_;
            const auto frames = engine::Engine::Current()->frameCount() - countFrom_;
            std::printf("fps: %.1f (the cave's match with %zu pawns, %lld frames in %.1f s)\n",
                        static_cast<double>(frames) / seconds, Pawns().size(), static_cast<long long>(frames),
                        seconds);
        });
    }

    // Thrown while the ghosts are still some way off, so it is seen flying.
    void Fireball() {
        UseProp(protoPB::FlyFireBall);
        Wait("the fireball flies", [this] {
            FlySpell* spell = FirstSpell();
            if (spell == nullptr) return false;
            fireFrom_ = spell->transform().position();
            fireId_ = spell->Id;
            return true;
        });
        Wait("the fireball is on its way", [this] {
            FlySpell* spell = FirstSpell();
            if (spell == nullptr) return true;
            if (GroundDistance(spell->transform().position(), fireFrom_) < 12.0f) return false;
            fireScreen = engine::Camera::main()->WorldToScreenPoint(spell->transform().position());
            Picture(kFireballShot);
            shotFlight_ = true;
            return true;
        });
        Wait("the fireball explodes", [this] {
            FlySpellManager* spells = Scene()->FlySpellMng();
            if (spells->GetSpell(fireId_) != nullptr) return false;
            Check(shotFlight_, "the fireball was photographed in flight");
            Check(!Named("FireBoom").empty(), "the explosion effect shows");
            return true;
        });
        Do("picture of the explosion", [this] { Picture("fireball_boom.png"); });
    }

    // Goes for the nearest pawn: steps back when it stands on the player
    // (the sword's reach box starts inside the player), faces it with a
    // touch of the pad, and swings whenever the sword is ready, until one of
    // the pawns there when the fight began has died.
    void CutDown() {
        Do("the pawns in the fight", [this] {
            fighters_.clear();
            for (AIPawn* pawn : Pawns()) fighters_.push_back(pawn->PawnId());
        });
        Wait(
            "the sword kills a pawn",
            [this] {
                for (const std::int32_t id : fighters_) {
                    if (PawnById(id) == nullptr) {
                        ReleasePad();
                        victim_ = id;
                        return true;
                    }
                }
                // One pawn at a time: blows spread over the crowd would fell none
                // before their own blows fell the player.
                AIPawn* pawn = PawnById(target_);
                if (pawn == nullptr) {
                    pawn = NearestPawnObject();
                    if (pawn == nullptr) return false;
                    target_ = pawn->PawnId();
                }
                const engine::Vector3 d = pawn->transform().position() - LocalPosition();
                const EDirection towards = std::abs(d.x) > std::abs(d.z)
                                               ? (d.x > 0 ? EDirection::Right : EDirection::Left)
                                               : (d.z > 0 ? EDirection::Up : EDirection::Down);
                switch (FramesInStep() % 60) {
                    case 1:
                        if (GroundDistance(d, engine::Vector3(0.0f)) < 10.0f) HoldPad(Opposite(towards));
                        break;
                    case 8:
                        ReleasePad();
                        break;
                    case 10:
                        HoldPad(towards);
                        break;
                    case 11:
                        ReleasePad();
                        break;
                    case 14:
                        TapPropCell(protoPB::Sword);
                        break;
                    case 20:
                        TapUse();
                        break;
                    case 30:
                        if (Blood() < 120 && BagCount(protoPB::ZhiXueCao) > 0)
                            TapPropCell(protoPB::ZhiXueCao);
                        break;
                    case 36:
                        if (Blood() < 120 && BagCount(protoPB::ZhiXueCao) > 0) TapUse();
                        break;
                    default:
                        break;
                }
                return false;
            },
            60.0f);
    }

    static EDirection Opposite(EDirection d) {
        switch (d) {
            case EDirection::Up:
                return EDirection::Down;
            case EDirection::Down:
                return EDirection::Up;
            case EDirection::Left:
                return EDirection::Right;
            case EDirection::Right:
                return EDirection::Left;
            default:
                return EDirection::Stop;
        }
    }
    static AIPawn* PawnById(std::int32_t id) {
        GameScene* scene = Scene();
        return scene != nullptr && scene->AIMng() != nullptr ? scene->AIMng()->GetAIPawn(id) : nullptr;
    }
    static AIPawn* NearestPawnObject() {
        AIPawn* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (AIPawn* pawn : Pawns()) {
            const float d = GroundDistance(pawn->transform().position(), LocalPosition());
            if (d < best) {
                best = d;
                nearest = pawn;
            }
        }
        return nearest;
    }
    static float NearestPawn() {
        AIPawn* pawn = NearestPawnObject();
        return pawn != nullptr ? GroundDistance(pawn->transform().position(), LocalPosition())
                               : std::numeric_limits<float>::max();
    }
    static FlySpell* FirstSpell() {
        const auto spells = engine::GameObject::FindObjectsOfType<FlySpell>();
        return spells.empty() ? nullptr : spells.front();
    }
    static int Blood() {
        Role* role = LocalRole();
        RoleTop* top = role != nullptr ? role->GetRoleTopComp() : nullptr;
        return top != nullptr ? top->CurrentBlood() : std::numeric_limits<int>::max();
    }
    static std::size_t Props() {
        GameScene* scene = Scene();
        return scene != nullptr && scene->PropMap() != nullptr ? scene->PropMap()->Count() : 0;
    }

    int bloodBefore_ = 0;
    std::map<std::int32_t, float> firstSeen_;
    std::vector<std::int32_t> fighters_;
    std::int32_t victim_ = 0;
    std::int32_t target_ = 0;  // the pawn the sword is on
    std::int32_t fireId_ = 0;
    engine::Vector3 fireFrom_{0.0f};
    std::size_t propsBefore_ = 0;
    std::int64_t countFrom_ = 0;
    float countStart_ = 0.0f;
    bool shotFlight_ = false;
};

// The ball is red-orange on a grey-brown floor: some pixel near where it
// flew must be clearly warm.
bool FireballDrawn(const std::filesystem::path& file, engine::Vector3 at) {
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return false;
    bool warm = false;
    const int cx = static_cast<int>(at.x), cy = s->h - static_cast<int>(at.y);
    for (int y = cy - 10; y <= cy + 10 && !warm; ++y) {
        for (int x = cx - 10; x <= cx + 10 && !warm; ++x) {
            if (x < 0 || y < 0 || x >= s->w || y >= s->h) continue;
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            warm = p[0] > 170 && p[0] > p[1] + 50 && p[0] > p[2] + 90;
        }
    }
    SDL_FreeSurface(s);
    return warm;
}

}  // namespace

int main(int argc, char** argv) {
    MatchDriver::Setup setup;
    setup.server.startDelay = 1.0;
    setup.profile = Fighter();
    setup.room = protoPB::GTCave;
    setup.seconds = 200.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--fps") fpsSeconds = static_cast<float>(std::atof(argv[i + 1]));
    }
    setup.uncapped = fpsSeconds > 0.0f;
    const int rc = RunMatchWindow<MatchPawns>(argc, argv, "match_pawns_window", setup);
    if (rc != 0 || fpsSeconds > 0.0f) return rc;
    std::filesystem::path out;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    }
    if (!FireballDrawn(out / kFireballShot, fireScreen)) {
        std::fprintf(stderr, "FAIL: no fireball drawn near (%.0f, %.0f) in %s\n", fireScreen.x, fireScreen.y,
                     kFireballShot);
        return 1;
    }
    std::printf("match_pawns_window: the fireball's picture shows it\n");
    return 0;
}
