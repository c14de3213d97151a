// The match HUD in the real window: the cave scene with the local player and
// a second role, a bag of props, the mission started (clock, mission box and
// use-prop column), a tap on the operate button, a step of the column by a
// drag; then the result box of the match. Input goes in as SDL events.
//   hud_window --out DIR     exit 0 when every step showed what it should
//   hud_window --probe       77 when SDL cannot open a display
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/SessionFrontend.h"
#include "data/Global.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/sdl/WindowModule.h"
#include "engine/backends/sdl/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/ResultBox.h"
#include "net/Client.h"
#include "net/Settings.h"
#include "tests/window/WindowDriver.h"
#include "tests/window/WindowSession.h"
#include "world/hud/CDComponent.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/UIUsePropView.h"
#include "world/hud/UsePropBtnItem.h"
#include "world/scene/GameScene.h"

namespace {

using windowtest::PushMouse;

using windowtest::kSkip;
constexpr int kHeight = 720;

// The values here are checked later: 120 coins are the base for the payout, and ZhiXueCao comes
// second in the bag, so one step of the column should select it.
protoPB::RoleData Player() {
    protoPB::RoleData role;
    role.set_level(2);
    role.set_blood(100);
    role.set_coin(120);
    role.set_bag(windowtest::PropBag(
        {{protoPB::Sword, 1}, {protoPB::ZhiXueCao, 3}, {protoPB::JinChuangYao, 2}, {protoPB::Shoes, 1}}));
    return role;
}

// The id decides who is who: 1 matches the role id given to the client in Run, so that record is
// the local player.
protoPB::RoleInfoInRoom Record(std::int32_t id, const std::string& name, float x, float y) {
    protoPB::RoleInfoInRoom r;
    r.set_idinroom(id);
    r.set_name(name);
    r.set_x(x);
    r.set_y(y);
    r.set_speed(50);
    r.set_curblood(90);
    r.set_level(2);
    return r;
}

// The 60 coins raise the player's 120 to the 180 checked in step 6.
protoPB::GameResult Won() {
    protoPB::GameResult r;
    r.set_curlv(3);
    r.set_winexp(40);
    r.set_curexp(140);
    r.set_rewardcoin(60);
    r.set_iswin(true);
    for (auto [type, count] : {std::pair{protoPB::ZhiXueCao, 2}, std::pair{protoPB::Sword, 1}}) {
        auto* p = r.add_props();
        p->set_proptype(type);
        p->set_count(count);
    }
    auto* m = r.add_materials();
    m->set_type(protoPB::YellowPaper);
    m->set_count(3);
    return r;
}

// Returns the origin for a widget without a RectTransform. The result goes to the mouse helpers
// unchanged.
engine::Vector2 CentreOf(const engine::GameObject& widget) {
    const auto* rect = widget.GetComponent<engine::RectTransform>();
    if (rect == nullptr) return {0, 0};
    return rect->worldRect().center();
}

// Plays the script as a state machine, one Update per frame. step_ names the current stage and
// frames_ counts the updates since it began; Next runs a stage's action and moves on. Waiting by
// frames gives pushed SDL events and animations time to take effect before they are checked.
class HudDriver final : public windowtest::WindowDriver {
  public:
    // Not owned; Run sets it before the first engine step.
    Client* client = nullptr;

    void Update() override {
        ++frames_;
        // The limit holds for each step, since Next resets the counter. It turns a scene that
        // never appears into a reported failure instead of an endless wait.
        if (frames_ > 900) {
            Fail("step " + std::to_string(step_) + " did not finish");
            Finish();
            return;
        }
        switch (step_) {
            case 0:  // the match scene is up: the map reply builds the roles
                // Tests for more than 5 frames, not exactly 5, because the scene may come up later
                // than that. Later steps use Hud() knowing it was found here.
                if (Hud() != nullptr && frames_ > 5) Next([this] { MapReply(); });
                break;
            case 1:  // the mission starts as the server's event would start it
                // Comparing for equality makes the action run once, on the tenth update of the
                // step.
                if (frames_ == 10)
                    Next([this] {
                        Hud()->EnableUseProp();
                        Hud()->TimerStart(295);
                        Check(MsgBoxManager::Instance()->ShowMission(1), "the mission text shows");
                    });
                break;
            case 2:  // drag the column up one step: the next prop comes into the frame
                if (frames_ == 30) {
                    // The start point is stored because the list moves under the pointer, while
                    // every later position is measured from where the press began.
                    dragFrom_ = CentreOf(*engine::GameObject::Find("MainUI/UseColumn/List"));
                    PushMouse(SDL_MOUSEBUTTONDOWN, dragFrom_);
                }
                // Six moves, one a frame, at offsets 10 to 60. The release comes two frames after
                // the last one at the same offset of 60, so it adds no movement of its own.
                if (frames_ > 30 && frames_ <= 36)
                    PushMouse(SDL_MOUSEMOTION, dragFrom_ + engine::Vector2(0, 10.0f * (frames_ - 30)));
                if (frames_ == 38) {
                    PushMouse(SDL_MOUSEBUTTONUP, dragFrom_ + engine::Vector2(0, 60));
                    // Nothing to do, but Next still has to advance the step and restart the count.
                    Next([] {});
                }
                break;
            case 3:
                if (frames_ == 5)
                    Next([this] {
                        // The selection is checked before the tap, because the tap acts on the
                        // selected prop. Column() may be null, which counts as a failed check.
                        const UIUsePropView* column = Column();
                        const auto* sel = column != nullptr ? column->SelectedItem() : nullptr;
                        Check(sel != nullptr && sel->propType == protoPB::ZhiXueCao,
                              "the drag selected the second prop");
                        const engine::GameObject* op = engine::GameObject::Find("MainUI/OperateBtn");
                        Click(CentreOf(*op));
                    });
                break;
            case 4:  // the operate cool-down half way, the mission box down: the HUD's picture
                if (frames_ == 25)
                    Next([this] {
                        // The cool-down must still be running at frame 25, or the picture would
                        // miss it.
                        const GameMainUI* hud = Hud();
                        const CDComponent* cd = hud != nullptr ? hud->OpCdComp() : nullptr;
                        Check(cd != nullptr && cd->Counting(), "the operate button cools down");
                        Shot("hud.png");
                    });
                break;
            case 5:  // the match ends
                if (frames_ == 20)
                    Next([] {
                        MsgBoxManager::Instance()->ShowMsgBox(EMsgBoxType::ResultBox,
                                                              MsgParam::WithExtensionData("", Won()));
                    });
                break;
            case 6:
                if (frames_ == 40)
                    Next([this] {
                        // 120 coins at the start plus 60 from the result.
                        Check(Global::Instance().RoleInfo->Coin() == 180, "the result paid its coins");
                        Shot("result_box.png");
                    });
                break;
            case 7:
                // Leaves ten frames after the last screenshot request before the run ends.
                if (frames_ == 10) Finish();
                break;
            default:
                break;
        }
    }

  private:
    // Looked up on each call rather than cached: the driver exists before the match scene is
    // loaded, so this is null at first.
    static GameMainUI* Hud() {
        GameScene* hub = engine::GameObject::FindObjectOfType<GameScene>();
        return hub != nullptr ? hub->MainSceneUI() : nullptr;
    }
    static UIUsePropView* Column() {
        GameMainUI* hud = Hud();
        return hud != nullptr ? hud->usePropView.Get() : nullptr;
    }
    // Stands in for the server: the reply is serialised to bytes and handed to the client's notify
    // dispatcher as a package, so the game decodes it like a received one.
    void MapReply() {
        protoPB::MapInfoResponse map;
        *map.add_roleinfolist() = Record(1, "hero", 0, 0);
        *map.add_roleinfolist() = Record(2, "walker", 40, 25);
        const std::string bytes = map.SerializeAsString();
        client->cmdNotify->DoCallBack(
            Package(static_cast<std::int16_t>(protoPB::MapPropInfos), {bytes.begin(), bytes.end()}));
    }
    // The action runs while step_ still names the old step. The counter is reset last, so the
    // first Update of the new step sees 1.
    void Next(const std::function<void()>& act) {
        act();
        ++step_;
        frames_ = 0;
    }

    int frames_ = 0;
    engine::Vector2 dragFrom_{0, 0};
};

// Order matters here: modules are installed before any object is made, and the global data, player
// and game type are set before the scene that reads them is loaded. Returns 0 when all checks
// passed, 1 on a failure and kSkip when no window could be opened.
int Run(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    engine::Engine engine;
    engine::UiModule::Install(engine);
    engine::AudioSystem::Install(engine);
    engine::AnimatorSystem::Install(engine);
    engine::PhysicsWorld::Install(engine);
    SessionFrontend::Install();
    Global::Instance().InitGlobalData();
    Global::Instance().InitRoleInfos(Player());
    GameScene::GameType = protoPB::GTCave;

    // The message boxes need this root, so it must exist before the driver shows the mission. A
    // failed parse is caught before the template is dereferenced.
    const auto root = engine::Template::Parse(windowtest::kMatchBoxRoot, "MsgBoxManager");
    if (root == nullptr || engine::Object::Instantiate(*root) == nullptr) {
        std::fprintf(stderr, "FAIL: no box root\n");
        return 1;
    }
    engine::GameObject& hub = engine::GameObject::Create("Client");
    Client& client = hub.AddComponent<Client>();
    // Set before the first engine step, so the client starts with discovery already off.
    client.discoverOnStart = false;
    client.SetRoleID(1);
    engine::GameObject& script = engine::GameObject::Create("HudDriver");
    // Loading CaveScene would otherwise destroy the driver along with the old scene.
    engine::Object::DontDestroyOnLoad(script);
    HudDriver& driver = script.AddComponent<HudDriver>();
    driver.client = &client;
    driver.out = out;
    engine.Step(0.0f);
    engine::SceneManager::LoadScene("CaveScene");

    engine::sdl::WindowOptions o;
    o.software = true;
    o.audio = false;
    // A cap on the whole run, on top of the driver's limit of 900 frames a step.
    o.quitAfterSeconds = 60.0;
    const auto rc = engine::sdl::RunWindowed(engine, o);
    // An empty result means the window never opened, which is a skip; a number is the exit code of
    // a run that took place.
    if (!rc) return kSkip;
    if (*rc != 0) driver.failures.push_back("a screenshot could not be written");
    // Checked on disk as well, so a step that never reached its screenshot is also counted as a
    // failure.
    for (const char* name : {"hud.png", "result_box.png"}) {
        if (!std::filesystem::exists(out / name)) driver.failures.push_back(std::string("no ") + name);
    }
    std::printf("hud window: %d passed, %zu failed\n", driver.passed, driver.failures.size());
    return driver.failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    // A value means the run ends here with that exit code; otherwise out has been filled in.
    if (const auto rc = windowtest::ReadOutDir(argc, argv, "hud_window", out)) return *rc;
    return Run(out);
}
