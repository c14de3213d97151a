// The cave's plates, boxes, doors and zones in the real window against the
// stand-in, walked through as a player would: a ready plate starts the
// mission, the blood pool heals the hurt player, a plate opens its box (the
// operate button then shuts it and opens it again for its herb), another
// opens the Taiji box and shows its prop, the swing door turns as the player
// walks through and shuts behind, the trap dungeon drops open underfoot and
// closes after, and the tall grass hides the player behind the camera mask.
// Each is checked by the game's own state and pictured; two pictures are
// checked by their pixels: the pool's red around the player, and the mask's violet.
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "data/Global.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "protocol/OrderedMaps.h"
#include "tests/window/MatchDriver.h"
#include "world/actors/Role.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/scene/GameScene.h"
#include "world/triggerops/DoorWall.h"
#include "world/triggerops/TaijiBox.h"
#include "world/triggerops/TriggerOp.h"
#include "world/triggerops/TriggerOpManager.h"
#include "world/triggers/Trigger.h"
#include "world/triggers/TriggerManager.h"

namespace {

constexpr int kHurtBlood = 40;

// What a picture shows, by its pixels.
struct Look {
    double blueOverGreen = 0.0;  // mean of blue less green over the whole picture
    int poolRed = 0;             // pixels of the pool's red within 200 of the centre
};

std::optional<Look> LookAt(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return std::nullopt;
    Look look;
    double sum = 0.0;
    const auto* pixels = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = pixels + y * s->pitch + x * 4;
            sum += p[2] - p[1];
            const bool central = std::abs(x - s->w / 2) < 200 && std::abs(y - s->h / 2) < 200;
            if (central && p[0] > 110 && p[1] < 60 && p[2] < 80 && p[0] > 2 * p[2]) ++look.poolRed;
        }
    }
    look.blueOverGreen = sum / (static_cast<double>(s->w) * s->h);
    SDL_FreeSurface(s);
    return look;
}

class MatchTriggers final : public MatchDriver {
    void Script() override {
        StartByReadyPlate();
        HealInThePool();
        OpenTheBoxByItsPlate();
        WalkThroughTheDoor();
        OpenTheTaijiBox();
        FallInTheTrap();
        HideInTheGrass();
        CheckPictures();
    }

    void StartByReadyPlate() {
        WalkTo({-35, 0, 30}, 3.0f);
        Wait("the mission starts and the ready plates go", [] { return Gone(201) && Gone(202); });
    }

    void HealInThePool() {
        WalkTo({-165, 0, 10}, 3.0f);
        Do("into the pool", [this] {
            Check(Blood() <= kHurtBlood + 10, "the player came hurt to the pool");
            bloodIn_ = Blood();
            herbs_ = Herbs();
        });
        Wait("the pool sinks and the server heals",
             [this] { return PlateIs(231, protoPB::ESOnTrigger, false) && Blood() >= bloodIn_ + 20; });
        Do("the pool's picture", [this] {
            Check(Global::Instance().RoleInfo->Blood() == Blood(),
                  "the bar writes its blood into the profile");
            Check(Herbs() >= herbs_, "the heal took nothing from the bag");
            Picture("blood_pool.png");
        });
        WaitForPicture("blood_pool.png");
    }

    void OpenTheBoxByItsPlate() {
        WalkTo({-50, 0, -40}, 3.0f);
        Wait("the plate sinks and box 411 opens",
             [] { return PlateIs(211, protoPB::ESOnTrigger, false) && BoxIs(411, 1, true); });
        WalkTo({-50, 0, -60}, 2.0f);
        // Operated, the box its plate opened hands out its herb and stays open.
        // Props lying on the map are picked up on the way too: the herb counts from here.
        Do("operate the box", [this] {
            herbs_ = Herbs();
            TapOperate();
        });
        Wait("its herb comes into the bag", [this] { return BoxIs(411, 1, true) && Herbs() > herbs_; });
        Do("the box's picture", [this] { Picture("box_open.png"); });
    }

    void WalkThroughTheDoor() {
        // Past the box on its east side, then into the gap between the gate walls.
        WalkTo({-34, 0, -60}, 2.0f);
        WalkTo({-34, 0, -110}, 3.0f);
        WalkTo({-40, 0, -110}, 3.0f);
        WalkTo({-40, 0, -150}, 3.0f);
        // From the front side the leaf turns to -90 degrees.
        Wait("the door swings away", [] { return DoorYaw() < -85.0f; });
        Do("the door's picture", [this] {
            Check(DoorOccupants() == 1, "the door counts the player inside");
            Picture("door_wall.png");
        });
        WalkTo({-40, 0, -185}, 3.0f);
        Wait("the door shuts behind", [] { return std::abs(DoorYaw()) < 0.5f && DoorOccupants() == 0; });
    }

    void OpenTheTaijiBox() {
        WalkTo({110, 0, -185}, 3.0f);
        WalkTo({110, 0, -160}, 3.0f);
        // The Taiji box reads the other way: 0 is open.
        Wait("plate 213 opens the Taiji box and shows its prop", [] {
            const auto* taiji = dynamic_cast<const TaijiBox*>(Box(421));
            const engine::GameObject* prop = taiji != nullptr ? taiji->PropObj.Get() : nullptr;
            return BoxIs(421, 0, true) && prop != nullptr && prop->activeInHierarchy();
        });
        Do("the Taiji box's picture", [this] { Picture("taiji_box.png"); });
    }

    void FallInTheTrap() {
        WalkTo({130, 0, -160}, 3.0f);
        WalkTo({130, 0, -60}, 3.0f);
        WalkTo({150, 0, -40}, 3.0f);
        Wait("the trap drops open under the player", [] { return PlateIs(221, protoPB::ESOnTrigger, true); });
        Do("the trap's picture", [this] { Picture("trap_dungeon.png"); });
        WaitForPicture("trap_dungeon.png");
        WalkTo({150, 0, 0}, 3.0f);
        Wait("the trap closes behind", [] { return PlateIs(221, protoPB::ESExitTrigger, false); });
    }

    void HideInTheGrass() {
        WalkTo({160, 0, 40}, 3.0f);
        Wait("the grass hides the player behind the mask", [] { return MaskShown(); });
        Do("the grass's picture", [this] { Picture("stealth_zone.png"); });
        WaitForPicture("stealth_zone.png");
        WalkTo({160, 0, 85}, 3.0f);
        Wait("out of the grass the mask goes", [] { return !MaskShown(); });
    }

    void CheckPictures() {
        Do("the pictures' pixels", [this] {
            const auto pool = LookAt(PicturePath("blood_pool.png"));
            const auto trap = LookAt(PicturePath("trap_dungeon.png"));
            const auto grass = LookAt(PicturePath("stealth_zone.png"));
            if (!pool || !trap || !grass) {
                Fail("a picture could not be read");
                return;
            }
            Check(pool->poolRed > 3000,
                  "the pool's red shows around the player (" + std::to_string(pool->poolRed) + " pixels)");
            // The mask tints the world violet.
            std::printf("pool red %d; blue over green %.1f in the grass, %.1f on the trap\n", pool->poolRed,
                        grass->blueOverGreen, trap->blueOverGreen);
            Check(grass->blueOverGreen > trap->blueOverGreen + 8.0, "the mask tints the screen");
        });
    }

    void WaitForPicture(const std::string& name) {
        Wait(name + " written", [this, name] {
            std::error_code ec;
            return std::filesystem::file_size(PicturePath(name), ec) > 0 && !ec;
        });
    }

    static Trigger* Plate(std::int32_t id) {
        GameScene* scene = Scene();
        TriggerManager* triggers = scene != nullptr ? scene->SceneTriggerMng() : nullptr;
        return triggers != nullptr ? triggers->GetTrigger(id) : nullptr;
    }
    static TriggerOp* Box(std::int32_t id) {
        GameScene* scene = Scene();
        TriggerOpManager* ops = scene != nullptr ? scene->TriggerOpMng() : nullptr;
        return ops != nullptr ? ops->GetTriggerOp(id) : nullptr;
    }
    static bool IsOpen(const engine::Component& c) {
        const auto* animator = c.GetComponent<engine::Animator>();
        return animator != nullptr && animator->GetBool("IsOpen");
    }
    // A plate in `state`; `open`: its animator shows it open (one without an animator never does).
    static bool PlateIs(std::int32_t id, protoPB::ETriggerState state, bool open) {
        const Trigger* plate = Plate(id);
        return plate != nullptr && plate->curState == state && IsOpen(*plate) == open;
    }
    static bool BoxIs(std::int32_t id, int state, bool open) {
        const TriggerOp* box = Box(id);
        return box != nullptr && box->State() == state && IsOpen(*box) == open;
    }
    // A ready plate the mission start switched off.
    static bool Gone(std::int32_t id) {
        const Trigger* plate = Plate(id);
        return plate != nullptr && !plate->gameObject().activeInHierarchy();
    }
    static DoorWall* Door() { return Find<DoorWall>(); }
    static int DoorOccupants() {
        const DoorWall* door = Door();
        return door != nullptr ? door->Occupants() : -1;
    }
    static float DoorYaw() {
        DoorWall* door = Door();
        engine::GameObject* leaf = door != nullptr ? door->door.Get() : nullptr;
        if (leaf == nullptr) return 0.0f;
        float yaw = leaf->transform().localEulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    }
    static bool MaskShown() {
        GameMainUI* hud = Hud();
        engine::GameObject* mask = hud != nullptr ? hud->cameraMask.Get() : nullptr;
        return mask != nullptr && mask->activeInHierarchy();
    }
    static int Blood() {
        Role* role = LocalRole();
        RoleTop* bar = role != nullptr ? role->GetRoleTopComp() : nullptr;
        return bar != nullptr ? bar->CurrentBlood() : -1;
    }
    static int Herbs() {
        const auto& info = Global::Instance().RoleInfo;
        const auto* herb = info ? info->Props().Find(protoPB::ZhiXueCao) : nullptr;
        return herb != nullptr ? static_cast<int>(herb->count()) : 0;
    }

    int bloodIn_ = 0;
    int herbs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    MatchDriver::Setup setup;
    setup.room = protoPB::GTCave;
    setup.server.startDelay = 600.0;  // the ready plate starts it
    setup.profile.set_blood(kHurtBlood);
    OrderedBag bag;
    protoPB::PropItem sword;
    sword.set_proptype(protoPB::Sword);
    sword.set_count(1);
    bag.Props.Set(protoPB::Sword, sword);
    setup.profile.set_bag(ToByteString(bag));
    setup.seconds = 200.0;
    IMG_Init(IMG_INIT_PNG);
    return RunMatchWindow<MatchTriggers>(argc, argv, "match_triggers_window", setup);
}
