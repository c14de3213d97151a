// The shop scene in the real window, against the stand-in in this process:
// logs in, walks the avatar with the direction pad into the pharmacy zone,
// buys, walks on into the crafting zone, crafts, opens the debug panel with
// F4, and writes a screenshot of the scene and of each panel. Input goes in
// as SDL events, so it takes the window's own road to the widgets.
//   shop_window --out DIR     exit 0 when every step showed what it should
//   shop_window --probe       77 when SDL cannot open a display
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
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiModule.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/debug/DebugPanel.h"
#include "frontend/items/InfoItem.h"
#include "net/Client.h"
#include "net/Settings.h"
#include "protocol/OrderedMaps.h"
#include "shop/LocalRole.h"
#include "shop/PropMakePanel.h"
#include "shop/UINormalMall.h"
#include "tests/window/WindowDriver.h"
#include "tests/window/WindowSession.h"
#include "tools/standin/lib/StandinServer.h"

namespace {

using windowtest::PushMouse;

using windowtest::kSkip;

// Returns 1 so that Run can report a reason and give its exit code in one statement. Inside
// ShopDriver the name Fail means the base class's method instead, which also adds to the failure
// list.
int Fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}
constexpr int kHeight = 720;

// The persistent root of boxes, notices, toasts and the debug panel.
constexpr const char* kBoxRoot = R"({"name": "MsgBoxManager",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1280, 720]}},
    {"type": "MsgBoxManager", "fields": {"msgBoxPrefab": "Prefab/UI/MsgBox/MsgBox",
      "eventSystemPrefab": "Prefab/UI/EventSystem"}}]})";

// The starting profile that the later checks count from: 500 coins pay for the purchase, and the 7
// yellow papers appear again as a literal in step 11. Change that count in both places.
protoPB::RoleData Shopper() {
    protoPB::RoleData role;
    role.set_level(1);
    role.set_blood(100);
    role.set_coin(500);
    OrderedBag bag;
    protoPB::PropItem sword;
    sword.set_proptype(protoPB::Sword);
    sword.set_count(1);
    bag.Props.Set(protoPB::Sword, sword);
    for (auto [type, count] : {std::pair{protoPB::YellowPaper, 7}, std::pair{protoPB::Cinnabar, 4}}) {
        protoPB::PropMaterialItem m;
        m.set_type(type);
        m.set_count(count);
        bag.Materials.Set(type, m);
    }
    // The profile holds the bag as bytes, so this comes after the last Set; anything put into the
    // bag later would not reach the role.
    role.set_bag(ToByteString(bag));
    return role;
}

// Queues the press and the release together, so a key is tapped within one call and never held.
void PushKey(SDL_Keycode key) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.windowID = 1;
        SDL_PushEvent(&e);
    }
}

// The result has y up, as PushMouse expects. A rectangle at x 100 with width 40 gives 120. A
// widget without a RectTransform gives (0, 0), the bottom left corner of the window.
engine::Vector2 CentreOf(const engine::Component& widget) {
    const auto* rect = widget.GetComponent<engine::RectTransform>();
    if (rect == nullptr) return {0, 0};
    const engine::Rect r = rect->worldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The script: each step waits for its condition, acts, and goes on.
class ShopDriver final : public windowtest::WindowDriver {
  public:
    // Not owned: it points to Run's local server. Run sets it before the first engine step, and
    // steps 5 and 11 use it without a null test.
    StandinServer* server = nullptr;
    std::string cookie;

    void Update() override {
        // Counted before the switch, so the first frame of a step sees 1, and a test such as == 10
        // is true exactly once per step.
        ++framesInStep_;
        // The limit holds for one step, not for the whole script, because Next sets the counter
        // back to 0.
        if (framesInStep_ > 900) {
            Fail("step " + std::to_string(step_) + " did not finish");
            Finish();
            return;
        }
        switch (step_) {
            case 0:  // logged in: to the shop scene
                // RoleInfo is filled by the login callback that LogInByHand registers, so this
                // step polls until the server's answer has come in.
                if (Global::Instance().RoleInfo) Next([] { engine::SceneManager::LoadScene("Mall"); });
                break;
            case 1:  // the scene is up: its picture, then hold the pad to the left
                if (Avatar() && framesInStep_ > 20)
                    Next([this] {
                        // Shot only queues a picture for the next frame and counts it as passed at
                        // once. Run looks for the file itself at the end.
                        Shot("mall.png");
                        Press(Pad() + engine::Vector2(-80, 0));
                    });
                break;
            case 2:  // under the pharmacy: hold the pad up until its panel opens
                // A threshold and not an equality, since the position moves on by a varying amount
                // each frame and could jump past an exact value.
                if (Avatar() && Avatar()->transform().position().x <= -75.0f)
                    Next([this] {
                        // Release comes before Press because it lifts the button at held_, the
                        // point that the next Press overwrites.
                        Release();
                        Press(Pad() + engine::Vector2(0, 80));
                    });
                break;
            case 3:  // the shop panel: choose the first product, slide to the end, buy
                if (auto* mall = engine::GameObject::FindObjectOfType<UINormalMall>();
                    mall && framesInStep_ > 30) {
                    Release();
                    Next([this, mall] {
                        // Read before the product is even clicked, so step 5 can compare against
                        // the sum from before the purchase.
                        coinsBefore_ = Global::Instance().RoleInfo->Coin();
                        Click(CentreOf(*mall->mallContent->transform().GetChild(0)));
                    });
                }
                break;
            case 4:
                // The clicks are only queued as events, so choosing, sliding and buying lie some
                // frames apart. Reading the slider in the same frame as its click would still give
                // the old value.
                if (framesInStep_ == 10) {
                    auto* mall = engine::GameObject::FindObjectOfType<UINormalMall>();
                    const engine::Rect r =
                        mall->countSlider->GetComponent<engine::RectTransform>()->worldRect();
                    // A point 40% along the slider at half its height: for one that starts at x
                    // 300 and is 200 wide, x is 380.
                    Click({r.x + r.width * 0.4f, r.y + r.height / 2});
                }
                if (framesInStep_ == 20) {
                    auto* mall = engine::GameObject::FindObjectOfType<UINormalMall>();
                    Check(mall->countSlider->wholeValue() > 0, "the slider took a count");
                    Click(CentreOf(*mall->buyBtn));
                    // The click is already queued, so there is nothing left to do but move to the
                    // next step and restart the frame count.
                    Next([] {});
                }
                break;
            case 5:  // the toast: picture, and the purchase in the profile and on the server
                if (!Toast().empty())
                    Next([this] {
                        Shot("shop_panel.png");
                        // rfind with position 0 can match only at the very start, so this tests
                        // for the prefix.
                        Check(Toast().rfind("获得 ", 0) == 0, "the gain toast shows what was bought");
                        const auto coins = Global::Instance().RoleInfo->Coin();
                        Check(coins < coinsBefore_, "the purchase cost coins");
                        Check(server->Profile(cookie)->coin() == coins, "the stand-in holds the same coins");
                    });
                break;
            case 6:  // close it, walk right and up into the crafting zone
                // The panel must stay open for a while, because the picture queued in step 5 is
                // taken a frame later.
                if (framesInStep_ == 40) {
                    Click(CentreOf(*engine::GameObject::FindObjectOfType<UINormalMall>()->closeBtn));
                }
                if (framesInStep_ == 50)
                    Next([this] {
                        Check(engine::GameObject::FindObjectOfType<UINormalMall>() == nullptr,
                              "the close button closed it");
                        Press(Pad() + engine::Vector2(0, -80));
                    });
                break;
            case 7:
                // The way to the crafting zone has three legs: down until z is -15, right until x
                // is 0, then up until the panel appears.
                if (Avatar()->transform().position().z <= -15.0f)
                    Next([this] {
                        Release();
                        Press(Pad() + engine::Vector2(80, 0));
                    });
                break;
            case 8:
                if (Avatar()->transform().position().x >= 0.0f)
                    Next([this] {
                        Release();
                        Press(Pad() + engine::Vector2(0, 80));
                    });
                break;
            case 9:  // the crafting panel: the first recipe, craft what the bag allows
                if (auto* make = engine::GameObject::FindObjectOfType<PropMakePanel>();
                    make && framesInStep_ > 30) {
                    Release();
                    Next([make] { Click(CentreOf(*make->productContent->transform().GetChild(0))); });
                }
                break;
            case 10:  // a part of what the bag allows, so more can be made after it
                if (framesInStep_ == 5) {
                    auto* make = engine::GameObject::FindObjectOfType<PropMakePanel>();
                    const engine::Rect r =
                        make->countSlider->GetComponent<engine::RectTransform>()->worldRect();
                    Click({r.x + r.width * 0.4f, r.y + r.height / 2});
                }
                if (framesInStep_ == 15) {
                    auto* make = engine::GameObject::FindObjectOfType<PropMakePanel>();
                    // Kept before the button is pressed, because afterwards the slider stands for
                    // what can still be made. Step 11 needs the number for the toast and for the
                    // paper count.
                    crafted_ = make->countSlider->wholeValue();
                    Check(crafted_ > 0 && make->curSelectProp != protoPB::PropNone,
                          "the bag makes the first recipe");
                    const auto formula = Global::Instance().PropMakeData.GetFormual(make->curSelectProp);
                    // paperNeed_ stays 0 when the recipe uses no yellow paper, and step 11 then
                    // expects all 7 to be left.
                    for (const auto& need : formula->materials()) {
                        if (need.type() == protoPB::YellowPaper) paperNeed_ = need.count();
                    }
                    Click(CentreOf(*make->makeBtn));
                    Next([] {});
                }
                break;
            case 11:
                // Waits for the crafted number in the text, not for just any toast as step 5 does:
                // with 2 crafted it looks for " × 2".
                if (Toast().find(" × " + std::to_string(crafted_)) != std::string::npos)
                    Next([this] {
                        Shot("crafting_panel.png");
                        const auto* paper =
                            Global::Instance().RoleInfo->Materials().Find(protoPB::YellowPaper);
                        // No entry in the bag counts as 0 left, here and for the stored bag below.
                        // With 2 papers per piece and 2 pieces, 7 - 2 * 2 = 3 must remain.
                        const int left = paper != nullptr ? paper->count() : 0;
                        Check(left == 7 - paperNeed_ * crafted_, "crafting took the recipe's yellow paper");
                        const auto stored = ParseOrderedBag(server->Profile(cookie)->bag());
                        const auto* storedPaper = stored.Materials.Find(protoPB::YellowPaper);
                        Check((storedPaper != nullptr ? storedPaper->count() : 0) == left,
                              "the stand-in crafted as well");
                        auto* make = engine::GameObject::FindObjectOfType<PropMakePanel>();
                        // This needs something left to make, which is why step 10 clicks at 40% of
                        // the slider and not at its end.
                        Check(make->materialContent->transform().childCount() > 0 &&
                                  make->countSlider->wholeValue() > 0,
                              "the recipe stays chosen with its needs and what is left to make");
                    });
                break;
            case 12:  // the developer's panel over the shop scene
                if (framesInStep_ == 80) {
                    Click(CentreOf(*engine::GameObject::FindObjectOfType<PropMakePanel>()->closeBtn));
                    PushKey(SDLK_F4);
                    Next([] {});
                }
                break;
            case 13:
                if (framesInStep_ == 10)
                    Next([this] {
                        auto* panel = engine::GameObject::FindObjectOfType<DebugPanel>();
                        Check(panel != nullptr && panel->bShow, "F4 showed the debug panel");
                        Shot("debug_panel.png");
                    });
                break;
            case 14:
                // The wait lets the picture queued in step 13 be taken before the engine is asked
                // to quit.
                if (framesInStep_ == 10) Finish();
                break;
            default:
                break;
        }
    }

  private:
    static LocalRole* Avatar() { return engine::GameObject::FindObjectOfType<LocalRole>(); }
    static engine::Vector2 Pad() {
        auto* pad = engine::GameObject::Find("MainUI/DirectionPad");
        auto* rect = pad != nullptr ? pad->GetComponent<engine::RectTransform>() : nullptr;
        return rect != nullptr ? CentreOf(*rect) : engine::Vector2(0, 0);
    }
    // Empty both when there is no toast and when it has no label, so the steps can poll it without
    // a test of their own.
    static std::string Toast() {
        auto* toast = engine::GameObject::FindObjectOfType<GetPropMsgBox>();
        return toast != nullptr && toast->ContentLab ? toast->ContentLab->text() : std::string();
    }
    // Runs act at once, within the current frame, so pointers captured by the lambda are still
    // those just found.
    void Next(const std::function<void()>& act) {
        act();
        ++step_;
        framesInStep_ = 0;
    }
    void Press(engine::Vector2 p) {
        // Remembered so that the button goes up at the same point where it went down, many frames
        // later.
        held_ = p;
        PushMouse(SDL_MOUSEBUTTONDOWN, p);
    }
    void Release() { PushMouse(SDL_MOUSEBUTTONUP, held_); }

    int framesInStep_ = 0;
    int coinsBefore_ = 0;
    int crafted_ = 0;
    int paperNeed_ = 0;
    engine::Vector2 held_{0, 0};
};

int Run(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    // Declared before the engine, so it is destroyed after it and outlives the driver that points
    // to it.
    StandinServer server;
    const std::string cookie = server.AddPlayer("shopper", Shopper());
    Settings::Current().developerKeys = true;

    engine::Engine engine;
    engine::UiModule::Install(engine);
    engine::AudioSystem::Install(engine);
    engine::AnimatorSystem::Install(engine);
    engine::PhysicsWorld::Install(engine);
    SessionFrontend::Install();
    Global::Instance().InitGlobalData();

    const auto root = engine::Template::Parse(kBoxRoot, "MsgBoxManager");
    engine::GameObject* boxes = engine::Object::Instantiate(*root);
    engine::GameObject* debug = engine::Object::Instantiate(
        engine::Resources::Load<engine::Template>("Prefab/UI/DebugPanel"), &boxes->transform());
    auto* manager = boxes != nullptr ? boxes->GetComponent<MsgBoxManager>() : nullptr;
    if (debug == nullptr || manager == nullptr) return Fail("no box root or debug panel");
    debug->SetActive(false);
    manager->DbgPanel = debug;
    engine::GameObject& hub = engine::GameObject::Create("Client");
    Client& client = hub.AddComponent<Client>();
    client.discoverOnStart = false;
    engine::GameObject& script = engine::GameObject::Create("ShopDriver");
    // Step 0 loads another scene; without this the script would be destroyed along with the old
    // one.
    engine::Object::DontDestroyOnLoad(script);
    ShopDriver& driver = script.AddComponent<ShopDriver>();
    driver.server = &server;
    driver.cookie = cookie;
    driver.out = out;
    // This step of zero length comes between adding the client and LogInByHand, which goes through
    // client.cmdNotify and client.net. Keep the order.
    engine.Step(0.0f);
    windowtest::LogInByHand(client, server.Port(), cookie);

    engine::sdl::WindowOptions o;
    o.software = true;
    o.audio = false;
    o.quitAfterSeconds = 90.0;
    const auto rc = engine::sdl::RunWindowed(engine, o);
    // No value means that no window could be opened, which counts as skipped (77). A nonzero code
    // is recorded as a failure instead, so the tally is still printed.
    if (!rc) return kSkip;
    if (*rc != 0) driver.failures.push_back("a screenshot could not be written");
    for (const char* name : {"mall.png", "shop_panel.png", "crafting_panel.png", "debug_panel.png"}) {
        if (!std::filesystem::exists(out / name)) driver.failures.push_back(std::string("no ") + name);
    }
    std::printf("shop window: %d passed, %zu failed\n", driver.passed, driver.failures.size());
    return driver.failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    // A value here ends the program: 0 or 77 for --probe, 2 for a missing directory. Otherwise out
    // has been filled.
    if (const auto rc = windowtest::ReadOutDir(argc, argv, "shop_window", out)) return *rc;
    return Run(out);
}
