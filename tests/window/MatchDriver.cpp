#include "tests/window/MatchDriver.h"

#include "tests/window/WindowSession.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/SessionFrontend.h"
#include "data/Global.h"
#include "engine/backends/sdl/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "lobby/Lobby.h"
#include "lobby/RoomItem.h"
#include "net/Client.h"
#include "protocol/MessageCodes.h"
#include "world/actors/Role.h"
#include "world/hud/CDComponent.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/Prop2dItem.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/RoleTop.h"
#include "world/hud/UIUsePropView.h"
#include "world/hud/UsePropBtnItem.h"
#include "world/props/BagComponent.h"
#include "world/props/BagItem.h"
#include "world/scene/GameScene.h"

namespace {

using windowtest::PushMouse;

// How far from the pad's centre a held finger rests.
constexpr float kPadReach = 80.0f;

// A widget without a RectTransform gives (0, 0), so callers get a point in either case and need no
// null check.
engine::Vector2 CentreOf(const engine::GameObject& widget) {
    const auto* rect = widget.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->worldRect().center() : engine::Vector2(0, 0);
}

// Screen y grows upward here, so Up is a positive y. Stop gives no offset, which puts the finger
// on the pad's centre.
engine::Vector2 PadOffset(EDirection d) {
    switch (d) {
        case EDirection::Up:
            return {0, kPadReach};
        case EDirection::Down:
            return {0, -kPadReach};
        case EDirection::Left:
            return {-kPadReach, 0};
        case EDirection::Right:
            return {kPadReach, 0};
        case EDirection::Stop:
            break;
    }
    return {0, 0};
}

}  // namespace

protoPB::RoleData MatchDriver::DefaultProfile() {
    protoPB::RoleData role;
    role.set_level(1);
    role.set_blood(100);
    role.set_coin(100);
    return role;
}

// Only queues; nothing below has happened when this returns. Script comes last so that its steps
// follow the entry into the match.
void MatchDriver::Start() {
    // The first step has no finished step before it to start its clock, so it is started here.
    stepStart_ = engine::Time::realtimeSinceStartup();
    Wait("log in", [] { return Global::Instance().RoleInfo != nullptr; });
    Do("open the lobby", [] { engine::SceneManager::LoadScene("Lobby"); });
    // Its handlers are registered in its first frame; the room list follows.
    Wait("the lobby shows", [this] { return Find<Lobby>() != nullptr && FramesInStep() > 10; });
    // Read once, here, so Main has to set seededRoom before this runs.
    if (seededRoom) {
        // A tap on the stand-in's own waiting room of that kind, once the list shows it.
        Wait("the room in the list", [this] { return SeededRoomId() != 0; });
        Do("open the room", [this] {
            if (Lobby* lobby = Find<Lobby>()) lobby->RequestIntoRoom(SeededRoomId());
        });
    } else {
        Do("open a room", [this] { EnterRoom(); });
    }
    Wait("the local role in the match", [] { return LocalRole() != nullptr && Hud() != nullptr; });
    Script();
}

// Returns 0 when there is no lobby or no waiting room of the wanted kind; the step that waits for
// the room relies on 0 meaning "not yet".
std::int32_t MatchDriver::SeededRoomId() const {
    const Lobby* lobby = Find<Lobby>();
    if (lobby == nullptr) return 0;
    for (const auto& [id, item] : lobby->roomItemDic) {
        const RoomItem* r = item.Get();
        if (r != nullptr && r->roomData.type() == room && r->roomData.state() == protoPB::RsWaitingPlayer)
            return id;
    }
    return 0;
}

// Without a client nothing is sent, and the failure shows up in the next step, which waits for the
// local role until its timeout.
void MatchDriver::EnterRoom() {
    // What the lobby's create-room panel sends; its reply takes the lobby into the scene.
    protoPB::CreateRoomRequest request;
    request.set_roomtype(room);
    if (Client* client = Client::GetInstance())
        client->Send(Package(static_cast<std::int16_t>(protoPB::CreateRoom),
                             EncodeRequest<protoPB::CreateRoom>(request)));
}

// At most one step finishes per frame: after a pop the next step is first polled in the following
// frame, with its frame count and clock restarted.
void MatchDriver::Update() {
    // 99 marks an ended script; Main looks for the same value to tell a finished script from a
    // window that closed too early.
    if (step_ == 99) return;
    // Counted before the step is polled, so a step sees 1 on its first poll, not 0.
    ++framesInStep_;
    if (steps_.empty()) {
        Finish();
        return;
    }
    Step& step = steps_.front();
    // Tested before the timeout, so a step that comes true in one long frame still passes even if
    // that frame ran past its limit.
    if (step.until()) {
        steps_.pop_front();
        framesInStep_ = 0;
        stepStart_ = engine::Time::realtimeSinceStartup();
        return;
    }
    if (StepSeconds() > step.timeout) {
        Fail(step.what + ": not done within " + std::to_string(static_cast<int>(step.timeout)) + " s");
        // What the screen showed then, to tell a game fault from a script that lost its way.
        if (auto* window = engine::Engine::Current()->GetModule<engine::sdl::WindowModule>())
            window->AddScreenshot({engine::Engine::Current()->frameCount() + 1, out / "failed.png"});
        // The script ends here in mid-step, perhaps while walking, so the button must not stay
        // down.
        ReleasePad();
        Finish();
    }
}

float MatchDriver::StepSeconds() const {
    return engine::Time::realtimeSinceStartup() - stepStart_;
}

// The condition is polled every frame until it holds, so it may act as well as test, as
// ApproachStep and UseStep do.
void MatchDriver::Wait(std::string what, std::function<bool()> until, float timeout) {
    Queue({std::move(what), std::move(until), timeout});
}

// Wraps the action in a condition that is true at once, so it runs exactly once, in its turn. It
// does not wait for any effect; queue a Wait after it for that.
void MatchDriver::Do(std::string what, std::function<void()> act) {
    Queue({std::move(what),
           [act = std::move(act)] {
               act();
               return true;
           },
           kStepSeconds});
}

// StepSeconds counts from the start of this step, not from the call that queued it. The timeout
// lies one second past the pause, so the pause ends by its own condition.
void MatchDriver::Pause(float seconds) {
    Wait(
        "pause", [this, seconds] { return StepSeconds() >= seconds; }, seconds + 1.0f);
}

void MatchDriver::WalkTo(engine::Vector3 point, float within, float timeout) {
    Wait(
        "walk to " + std::to_string(static_cast<int>(point.x)) + "," +
            std::to_string(static_cast<int>(point.z)),
        [this, point, within] { return ApproachStep(point, within); }, timeout);
}

// One frame of a walk. The role is checked first because LocalPosition gives the origin without
// one, which could pass for an arrival or steer the wrong way.
bool MatchDriver::ApproachStep(engine::Vector3 point, float within) {
    if (LocalRole() == nullptr) return false;
    if (GroundDistance(LocalPosition(), point) <= within) {
        // The pad is let go before the step ends; otherwise the role would walk on during the next
        // step.
        ReleasePad();
        return true;
    }
    Steer(point, within);
    return false;
}

// One axis at a time, kept until it is nearly done, so the pad does not flip
// between two directions on a diagonal.
void MatchDriver::Steer(engine::Vector3 point, float within) {
    // The direction held now tells which axis is under way. After a release it is Stop, and the
    // longer axis is chosen.
    const EDirection axis = padDirection_;
    const engine::Vector3 at = LocalPosition();
    const float dx = point.x - at.x;
    const float dz = point.z - at.z;
    // Half the radius on each axis is enough: with both at or below it the distance is at most
    // about 0.71 of within, so the walk ends.
    const float keep = within * 0.5f;
    const bool onX = axis == EDirection::Left || axis == EDirection::Right;
    const bool onZ = axis == EDirection::Up || axis == EDirection::Down;
    // Example with within 2, so keep is 1: from dx 3, dz 2 it goes Right. At dx 1.5 the z distance
    // is longer, but x is kept as 1.5 is above 1. At dx 1 the hold ends and it turns Up.
    bool useX = std::abs(dx) > std::abs(dz);
    if (onX && std::abs(dx) > keep) useX = true;
    if (onZ && std::abs(dz) > keep) useX = false;
    HoldPad(useX ? (dx > 0 ? EDirection::Right : EDirection::Left)
                 : (dz > 0 ? EDirection::Up : EDirection::Down));
}

void MatchDriver::UseProp(protoPB::EPropType type) {
    Wait("use " + protoPB::EPropType_Name(type), [this, type] { return UseStep(type); });
}

// One frame of using a prop: select its cell, wait out the cooldown, then tap the use button once.
// True means the tap was made, not that the prop took effect.
bool MatchDriver::UseStep(protoPB::EPropType type) {
    GameMainUI* hud = Hud();
    UIUsePropView* column = hud != nullptr ? hud->usePropView.Get() : nullptr;
    if (column == nullptr || !column->gameObject().activeInHierarchy()) return false;
    UsePropBtnItem* selected = column->SelectedItem();
    // Selection is read back from the column rather than assumed after a tap. While it is wrong,
    // the cell is tapped on frames 1, 6, 11 and so on of the step.
    if (selected == nullptr || selected->PropType() != type) {
        // A tap a frame, at most: the bar needs a frame to answer.
        if (FramesInStep() % 5 == 1) TapPropCell(type);
        return false;
    }
    const CDComponent* cd = column->cdComp.Get();
    // A tap during the cooldown would end the step too early, so the step stays open until the
    // count has run out.
    if (cd != nullptr && cd->Counting()) return false;
    TapUse();
    return true;
}

// Waits until the file decodes, not merely exists, so a picture that is still being written does
// not pass.
void MatchDriver::WaitPicture(const std::string& name) {
    Wait("the picture " + name, [this, name] {
        SDL_Surface* image = IMG_Load(PicturePath(name).string().c_str());
        if (image == nullptr) return false;
        SDL_FreeSurface(image);
        return true;
    });
}

// Counts the pixels in area, given with y up, whose colour passes test. Returns -1 if the picture
// cannot be loaded or converted, which differs from 0, a readable picture with no match.
int MatchDriver::CountPixels(const std::string& name, engine::Rect area,
                             const std::function<bool(int r, int g, int b)>& test) const {
    SDL_Surface* loaded = IMG_Load(PicturePath(name).string().c_str());
    if (loaded == nullptr) return -1;
    // RGBA32 fixes the byte order in memory as r, g, b, a on any platform, which the reads of p[0]
    // to p[2] depend on.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (image == nullptr) return -1;
    int count = 0;
    const auto* pixels = static_cast<const Uint8*>(image->pixels);
    // The area is clipped to the picture, so one that lies partly or wholly outside reads no
    // memory beyond it; wholly outside, the loops do not run.
    const int x0 = std::max(0, static_cast<int>(area.x));
    const int x1 = std::min(image->w, static_cast<int>(area.x + area.width));
    const int y0 = std::max(0, static_cast<int>(area.y));
    const int y1 = std::min(image->h, static_cast<int>(area.y + area.height));
    for (int y = y0; y < y1; ++y) {
        // The surface stores its top row first while y counts from the bottom: in a picture 720
        // high, y 0 is row 719. Rows are pitch bytes apart, which can be more than 4 * w.
        const Uint8* row = pixels + static_cast<std::ptrdiff_t>(image->h - 1 - y) * image->pitch;
        for (int x = x0; x < x1; ++x) {
            const Uint8* p = row + 4 * x;
            if (test(p[0], p[1], p[2])) ++count;
        }
    }
    SDL_FreeSurface(image);
    return count;
}

GameScene* MatchDriver::Scene() {
    return Find<GameScene>();
}

GameMainUI* MatchDriver::Hud() {
    GameScene* scene = Scene();
    return scene != nullptr ? scene->MainSceneUI() : nullptr;
}

Role* MatchDriver::LocalRole() {
    GameScene* scene = Scene();
    return scene != nullptr ? scene->LocalRole() : nullptr;
}

// The first role in the dictionary that is not the local one, so with more than two roles the
// order of RoleDict decides which.
Role* MatchDriver::OtherRole() {
    GameScene* scene = Scene();
    if (scene == nullptr) return nullptr;
    for (const auto& [id, obj] : scene->RoleDict()) {
        Role* role = obj ? obj->GetComponent<Role>() : nullptr;
        if (role != nullptr && !role->IsLocalRole()) return role;
    }
    return nullptr;
}

engine::Vector3 MatchDriver::LocalPosition() {
    Role* role = LocalRole();
    return role != nullptr ? role->transform().position() : engine::Vector3(0.0f);
}

// -1 means no role or no bar above it, so it cannot be mistaken for a role at 0 blood.
int MatchDriver::Blood(const Role* role) {
    const RoleTop* top = role != nullptr ? role->GetRoleTopComp() : nullptr;
    return top != nullptr ? top->CurrentBlood() : -1;
}

// 0 covers a missing role or bag as well as a prop that is not held.
int MatchDriver::BagCount(protoPB::EPropType type) {
    const Role* role = LocalRole();
    const BagComponent* bag = role != nullptr ? role->BagComp() : nullptr;
    const BagItem* item = bag != nullptr ? bag->Find(type) : nullptr;
    return item != nullptr ? item->Count : 0;
}

engine::Vector3 MatchDriver::ScreenPoint(engine::Vector3 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera != nullptr ? camera->WorldToScreenPoint(world) : engine::Vector3(0.0f);
}

// Height is left out: (0, 5, 0) and (3, 0, 4) are 5 apart.
float MatchDriver::GroundDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Matches by prefix, so "Box" finds "Box1" and "Box2" as well; an empty prefix matches every
// transform found.
std::vector<engine::GameObject*> MatchDriver::Named(std::string_view prefix) {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) {
        if (t->gameObject().name().starts_with(prefix)) out.push_back(&t->gameObject());
    }
    return out;
}

// The pad is released first because the same mouse button holds it; a press while it is down would
// not be a new tap.
void MatchDriver::Tap(const engine::Component& widget) {
    ReleasePad();
    Click(CentreOf(widget.gameObject()));
}

void MatchDriver::TapOperate() {
    GameMainUI* hud = Hud();
    if (hud != nullptr && hud->opBtn) Tap(hud->opBtn->transform());
}

void MatchDriver::TapUse() {
    GameMainUI* hud = Hud();
    UIUsePropView* column = hud != nullptr ? hud->usePropView.Get() : nullptr;
    UsePropBtnItem* selected = column != nullptr ? column->SelectedItem() : nullptr;
    if (selected != nullptr) Tap(*selected);
}

// False means there was no cell to tap, true that the tap was made; the selection itself has to be
// checked later.
bool MatchDriver::TapPropCell(protoPB::EPropType type) {
    GameMainUI* hud = Hud();
    PropScrollView* bar = hud != nullptr ? hud->propView.Get() : nullptr;
    Prop2dItem* cell = bar != nullptr ? bar->Cell(type) : nullptr;
    if (cell == nullptr || !cell->childBtnObj) return false;
    Tap(cell->childBtnObj->transform());
    return true;
}

// Called every frame of a walk but sends an event only on a change: a press at first, a motion
// when the direction differs, nothing while it stays the same.
void MatchDriver::HoldPad(EDirection d) {
    GameMainUI* hud = Hud();
    if (hud == nullptr || !hud->drtButton) return;
    const engine::Vector2 at = CentreOf(hud->drtButton->gameObject()) + PadOffset(d);
    if (!padHeld_) {
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
    } else if (d != padDirection_) {
        PushMouse(SDL_MOUSEMOTION, at);
    }
    padHeld_ = true;
    padDirection_ = d;
}

// Does nothing when the pad is not held, so it can be called freely before taps and at the end of
// a step.
void MatchDriver::ReleasePad() {
    if (!padHeld_) return;
    GameMainUI* hud = Hud();
    const engine::Vector2 centre =
        hud != nullptr && hud->drtButton ? CentreOf(hud->drtButton->gameObject()) : engine::Vector2(0, 0);
    // The button goes up where the finger last rested. It is sent even if the HUD has gone, so the
    // mouse does not stay pressed.
    PushMouse(SDL_MOUSEBUTTONUP, centre + PadOffset(padDirection_));
    padHeld_ = false;
    padDirection_ = EDirection::Stop;
}

void MatchDriver::Picture(const std::string& name) {
    // A picture of an earlier run must not pass for this one's.
    std::error_code ignored;
    // The error_code form does not throw, and a file that is not there yet is the normal case.
    std::filesystem::remove(PicturePath(name), ignored);
    Shot(name);
    // Main checks after the run that a file exists for each name kept here.
    pictures_.push_back(name);
}

int MatchDriver::Main(int argc, char** argv, const char* program, Setup setup,
                      const std::function<MatchDriver&(engine::GameObject&)>& attach) {
    std::filesystem::path out;
    if (const auto rc = windowtest::ReadOutDir(argc, argv, program, out)) return *rc;
    std::filesystem::create_directories(out);
    // Declared before the engine, so it is destroyed after it; the driver holds a plain pointer to
    // it.
    StandinServer server(setup.server);
    const std::string cookie = server.AddPlayer(setup.name, setup.profile);

    engine::Engine engine;
    SessionFrontend::InstallWithModules(engine);
    Global::Instance().InitGlobalData();
    const auto root = engine::Template::Parse(windowtest::kMatchBoxRoot, "MsgBoxManager");
    engine::Object::Instantiate(*root);
    engine::GameObject& hub = engine::GameObject::Create("Client");
    Client& client = hub.AddComponent<Client>();
    client.discoverOnStart = false;
    engine::GameObject& script = engine::GameObject::Create("MatchDriver");
    // The script loads scenes, and the driver must survive them: its queue carries on and Main
    // reads its failures after the run.
    engine::Object::DontDestroyOnLoad(script);
    MatchDriver& driver = attach(script);
    // All fields are filled before the first engine step, since Start and the steps read them.
    driver.server = &server;
    driver.cookie = cookie;
    driver.room = setup.room;
    driver.seededRoom = setup.seededRoom;
    driver.out = out;
    engine.Step(0.0f);
    windowtest::LogInByHand(client, server.Port(), cookie);

    engine::sdl::WindowOptions o;
    o.software = true;
    o.audio = false;
    o.quitAfterSeconds = setup.seconds;
    if (setup.uncapped) {
        o.vsync = false;
        o.framesPerSecond = 0.0;
    }
    const auto rc = engine::sdl::RunWindowed(engine, o);
    // No value at all means the window could not be run, reported as a skip rather than a failure.
    if (!rc) return windowtest::kSkip;
    if (*rc != 0) driver.failures.push_back("a screenshot could not be written");
    // Catches a window closed by hand or by quitAfterSeconds while steps were still queued, which
    // would otherwise count as a pass.
    if (driver.step_ != 99) driver.failures.push_back("the window closed before the script ended");
    for (const std::string& name : driver.Pictures()) {
        if (!std::filesystem::exists(out / name)) driver.failures.push_back("no " + name);
    }
    std::printf("%s: %d passed, %zu failed\n", program, driver.passed, driver.failures.size());
    // Failures alone decide the exit code; the passed count is only printed.
    return driver.failures.empty() ? 0 : 1;
}
