// A match played in the real window against the stand-in in this process, by
// script, as a player would: taps and the held direction pad go in as SDL
// events. Usage:
//
//   class Herb final : public MatchDriver {
//       void Script() override {
//           WalkTo({-24, 0, -50}, 4.0f);
//           UseProp(protoPB::ZhiXueCao);
//           Wait("healed", [] { return Blood(LocalRole()) > 70; });
//           Do("picture", [this] { Picture("heal.png"); });
//       }
//   };
//   int main(int argc, char** argv) {
//       MatchDriver::Setup setup;  // the stand-in's Options, the profile, the room kind
//       setup.profile.set_blood(70);
//       setup.profile.set_bag(windowtest::PropBag({{protoPB::ZhiXueCao, 1}}));
//       return RunMatchWindow<Herb>(argc, argv, "herb_window", setup);
//   }
//
// (PropBag is in WindowSession.h), and in tests/window/CMakeLists.txt:
//   korvane_match_window_test(window_herb HerbWindow.cpp)
//
// The program takes --out DIR (the pictures) or --probe (77 without a display).
// Before Script's steps the driver logs in, opens a room of setup.room from the
// lobby and waits for the local role. Each step waits on its condition for at
// most its timeout; one that runs out prints "FAIL: <step>: ..." and ends the run.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "protocol/protoPB.pb.h"
#include "tests/window/WindowDriver.h"
#include "tools/standin/lib/StandinServer.h"
#include "world/movement/EDirection.h"

class GameMainUI;
class GameScene;
class Role;

class MatchDriver : public windowtest::WindowDriver {
  public:
    struct Setup {
        StandinServer::Options server;
        // The local player's stored profile (level, blood, coins, bag).
        protoPB::RoleData profile = DefaultProfile();
        std::string name = "tester";
        protoPB::EGameType room = protoPB::GTSolo;
        // Into the stand-in's own waiting room of that kind instead of a new one:
        // the scripted walker takes no person's last seat in a room a player made.
        bool seededRoom = false;
        // The window closes after this many seconds, whatever the script is at.
        double seconds = 150.0;
        // Frames as fast as they draw, neither capped nor paced: for measuring.
        bool uncapped = false;
    };
    static protoPB::RoleData DefaultProfile();

    // A bounded wait that a loaded machine still passes.
    static constexpr float kStepSeconds = 25.0f;

    static int Main(int argc, char** argv, const char* program, Setup setup,
                    const std::function<MatchDriver&(engine::GameObject&)>& attach);

    StandinServer* server = nullptr;
    std::string cookie;
    protoPB::EGameType room = protoPB::GTSolo;
    bool seededRoom = false;

    const std::vector<std::string>& Pictures() const { return pictures_; }

    void Start() override;
    void Update() override;

  protected:
    // Queues the scenario's steps; called once, after the driver's own.
    virtual void Script() = 0;

    // Steps, run in order. `until` is asked each frame until it returns true.
    void Wait(std::string what, std::function<bool()> until, float timeout = kStepSeconds);
    void Do(std::string what, std::function<void()> act);
    // Holds the pad until the local role stands within `within` of `point`
    // (ground plane x, z), steering along one axis at a time.
    void WalkTo(engine::Vector3 point, float within, float timeout = kStepSeconds);
    // Taps the prop bar's cell of `type`, waits for the use column to select it, taps use.
    void UseProp(protoPB::EPropType type);
    // Waits `seconds` of real time: for something to be seen, never as a condition.
    void Pause(float seconds);
    // Waits until the picture has been written and can be read.
    void WaitPicture(const std::string& name);

    // One frame of a step the script loops itself. Toward `point`: true (and the
    // pad let go) once within `within`, else the pad is held toward it.
    bool ApproachStep(engine::Vector3 point, float within);
    // Selects `type` in the prop bar when it is not, and taps use once the use
    // column is ready; true in the frame the use was tapped.
    bool UseStep(protoPB::EPropType type);

    // The local role and the others; null until they exist.
    static GameScene* Scene();
    static GameMainUI* Hud();
    static Role* LocalRole();
    static Role* OtherRole();
    static engine::Vector3 LocalPosition();
    static float GroundDistance(engine::Vector3 a, engine::Vector3 b);
    // The blood a role's head-top bar shows; -1 without one.
    static int Blood(const Role* role);
    // How many of `type` the local bag holds.
    static int BagCount(protoPB::EPropType type);
    // Where a world point shows (pixels from the lower left); z <= 0: behind the camera.
    static engine::Vector3 ScreenPoint(engine::Vector3 world);
    // Objects active in the scene whose name starts with `prefix`.
    static std::vector<engine::GameObject*> Named(std::string_view prefix);
    template <class T>
    static T* Find() {
        return engine::GameObject::FindObjectOfType<T>();
    }

    // Taps (each first lets go of the pad).
    void TapOperate();
    void TapUse();
    bool TapPropCell(protoPB::EPropType type);
    void Tap(const engine::Component& widget);
    void HoldPad(EDirection d);
    void ReleasePad();

    // A screenshot of the next frame, required to exist when the run ends.
    void Picture(const std::string& name);
    std::filesystem::path PicturePath(const std::string& name) const { return out / name; }
    // The pixels of a written picture inside `area` (pixels, y up) that pass
    // `test` on their 0..255 channels; -1 when the picture cannot be read.
    int CountPixels(const std::string& name, engine::Rect area,
                    const std::function<bool(int r, int g, int b)>& test) const;

    // Seconds and frames since the current step began.
    float StepSeconds() const;
    int FramesInStep() const { return framesInStep_; }

  private:
    struct Step {
        std::string what;
        std::function<bool()> until;
        float timeout = kStepSeconds;
    };
    void Queue(Step step) { steps_.push_back(std::move(step)); }
    void EnterRoom();
    // The id of a waiting room of the kind in the lobby's list; 0 while none shows.
    std::int32_t SeededRoomId() const;
    void Steer(engine::Vector3 point, float within);

    std::deque<Step> steps_;
    float stepStart_ = 0.0f;
    int framesInStep_ = 0;
    bool padHeld_ = false;
    EDirection padDirection_ = EDirection::Stop;
    std::vector<std::string> pictures_;
};

template <class Script>
int RunMatchWindow(int argc, char** argv, const char* program, MatchDriver::Setup setup) {
    return MatchDriver::Main(
        argc, argv, program, std::move(setup),
        [](engine::GameObject& go) -> MatchDriver& { return go.AddComponent<Script>(); });
}
