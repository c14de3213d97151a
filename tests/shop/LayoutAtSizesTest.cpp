// Every scene and panel of the shipped interface at the window sizes the game
// allows: buttons and texts inside the window, named controls clear of each
// other, and a resized window laid out as one started at that size.
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTestDriver.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "lobby/Lobby.h"
#include "shop/PropMakePanel.h"
#include "shop/UINormalMall.h"
#include "tests/world/MatchTestSupport.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/GameMainUI.h"
#include "world/props/BagItem.h"

namespace {

using engine::Rect;

struct WindowSize {
    int w;
    int h;
};

// Lets the failure messages print a size as 1280x720.
std::ostream& operator<<(std::ostream& os, const WindowSize& s) {
    return os << s.w << "x" << s.h;
}

std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// The design size, small and large windows, the smallest the window may be,
// and a wide and a squarish one.
const WindowSize kSizes[] = {{800, 480},   {1280, 720},
                             {1920, 1080}, {engine::Screen::kMinWidth, engine::Screen::kMinHeight},
                             {2560, 1080}, {1024, 768}};

// Walks up from the object and puts each parent's name in front, so CloseBtn under Window under
// Panel gives "Panel/Window/CloseBtn". GameObject::Find takes the same form, so the result can be
// looked up again. Siblings with the same name share one path.
std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* p = go.transform().parent(); p != nullptr; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

// Half a unit of slack in both directions: a shared strip 0.4 wide and 100 high still counts as
// apart, while one 0.6 wide counts as an overlap.
bool Overlap(const Rect& a, const Rect& b) {
    const Rect common = Rect::Intersect(a, b);
    return common.width > 0.5f && common.height > 0.5f;
}

// A match fixture that also measures the interface. Rectangles come from the draw list, where
// masks clip them, or from a RectTransform, where they are whole. The checks take the place and
// window size along because one test body runs through many sizes and a failure must say which one
// it was.
class LayoutAtSizesTest : public matchtest::MatchTest {
  protected:
    // The window size is global and outlives the fixture; without the reset the next test would
    // start at the last size used here.
    ~LayoutAtSizesTest() override { engine::Screen::Reset(); }

    engine::UiTestDriver ui_{harness_};

    // Changes the window under a scene that is already loaded, then steps two frames so the layout
    // has followed before anything is measured.
    void Resize(WindowSize s) {
        engine::Screen::SetResolution(s.w, s.h);
        Step(2);
    }

    // What is drawn, by path, as the screen shows it (clipped by its masks).
    static std::map<std::string, Rect> Drawn() {
        std::map<std::string, Rect> out;
        for (const engine::UiDrawItem& item : engine::UiDrawList::Build()) {
            const Rect r = item.clipped ? Rect::Intersect(item.rect, item.clip) : item.rect;
            // emplace keeps the first rectangle of a path, so same-named siblings count once and
            // the map can be smaller than the draw list.
            out.emplace(PathOf(item.graphic->gameObject()), r);
        }
        return out;
    }

    // Every button and every text that shows something lies inside the window
    // (but for what waits out of sight by design, under `resting`).
    static void ExpectAllInside(const std::string& where, WindowSize s, const std::string& resting = "\n") {
        for (const engine::UiDrawItem& item : engine::UiDrawList::Build()) {
            const engine::GameObject& go = item.graphic->gameObject();
            // The default prefix is a line break, which object paths do not begin with, so by
            // default nothing is left out.
            if (PathOf(go).starts_with(resting)) continue;
            const auto* text = dynamic_cast<const engine::Text*>(item.graphic);
            const bool shows = text != nullptr && !text->text().empty() && text->color().a > 0.0f;
            // An empty or fully transparent text is passed over, but a graphic on a button's own
            // object is checked whatever it shows. A label below the button is judged as a text.
            if (!shows && go.GetComponent<engine::Button>() == nullptr) continue;
            const Rect r = item.clipped ? Rect::Intersect(item.rect, item.clip) : item.rect;
            if (r.width <= 0.0f || r.height <= 0.0f) continue;  // scrolled out of its list
            // Half a unit is allowed on each side: at 800x480 a right edge at 800.4 passes and one
            // at 800.6 fails.
            const bool inside = r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= static_cast<float>(s.w) + 0.5f &&
                                r.yMax() <= static_cast<float>(s.h) + 0.5f;
            EXPECT_TRUE(inside) << where << " at " << s << ": " << PathOf(go) << " " << Str(r);
        }
    }

    // A path that finds nothing fails the test here and yields a default Rect, so the caller can
    // go on and report its other checks too.
    static Rect RectOf(const std::string& path) {
        const engine::GameObject* go = engine::GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        const auto* rt = go != nullptr ? go->GetComponent<engine::RectTransform>() : nullptr;
        return rt != nullptr ? rt->worldRect() : Rect{};
    }

    static void ExpectApart(const std::string& where, WindowSize s, const std::string& a,
                            const std::string& b) {
        const Rect ra = RectOf(a);
        const Rect rb = RectOf(b);
        EXPECT_FALSE(Overlap(ra, rb))
            << where << " at " << s << ": " << a << " " << Str(ra) << " covers " << b << " " << Str(rb);
    }

    static void ExpectApartFromAll(const std::string& where, WindowSize s, const std::string& a,
                                   const std::vector<std::string>& others) {
        for (const std::string& b : others) ExpectApart(where, s, a, b);
    }

    // The persistent box root as the entry scene lays it out.
    static MsgBoxManager& Boxes() {
        // The root is built on the first call and found again afterwards, so tests may call this
        // as often as they like. Instantiating the template is what makes Instance() return it,
        // which is why it is asked a second time below.
        if (MsgBoxManager* boxes = MsgBoxManager::Instance()) return *boxes;
        std::ifstream in(engine::Resources::Root() / "Scenes" / "Init.json");
        const auto scene = nlohmann::json::parse(in);
        for (const auto& object : scene["objects"]) {
            if (object.value("name", "") != "MsgBoxManager") continue;
            // Scene paths become the template's own: "MsgBoxManager/Mask" is "Mask" under its root.
            std::string text = object.dump();
            // The pattern begins with a quote, so only strings that start with the prefix are cut,
            // and the root's own name, which has no slash, stays whole. The quote is kept and the
            // 14 characters after it go; the next search starts at the same place, where the
            // shortened string no longer matches.
            for (std::size_t at = 0; (at = text.find("\"MsgBoxManager/", at)) != std::string::npos;)
                text.erase(at + 1, std::string("MsgBoxManager/").size());
            const auto tmpl = engine::Template::Parse(text, "MsgBoxManager");
            if (tmpl) engine::Object::Instantiate(*tmpl);
        }
        MsgBoxManager* boxes = MsgBoxManager::Instance();
        // Throws because a reference has to be returned and there is none to give; gtest's fatal
        // assertions work only in functions returning void.
        if (boxes == nullptr) throw std::runtime_error("no box root in the entry scene");
        return *boxes;
    }

    // The bars over the pawns belong to the map: the whole HUD is drawn over them.
    static void ExpectBarsUnderTheHud(WindowSize s) {
        const auto drawn = engine::UiDrawList::Build();
        // The last bar is compared with the first HUD item: bars at 3 and 5 with the HUD from 8 on
        // pass, since 5 < 8. Zero stands for no bar found, so something else must be drawn ahead
        // of the bars. firstHud starts at the list's size so that std::min can take the first
        // match.
        std::size_t lastBar = 0;
        std::size_t firstHud = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const std::string path = PathOf(drawn[i].graphic->gameObject());
            if (path.starts_with("RoleTop")) lastBar = i;
            if (path.starts_with("MainUI/")) firstHud = std::min(firstHud, i);
        }
        EXPECT_GT(lastBar, 0u) << "no head-top bar drawn at " << s;
        EXPECT_LT(lastBar, firstHud) << s;
    }

    // Pressed below its drawn centre it walks down, and the knob stays within
    // its reach scaled with the pad.
    void ExpectThePadFollowsWhereItIsDrawn(WindowSize s) {
        auto* pad = engine::GameObject::FindObjectOfType<DirectionButton>();
        ASSERT_NE(pad, nullptr);
        const Rect drawn = RectOf("MainUI/DirectionPad");
        // The distances below grow with the pad. Drawn 480 wide, the scale is 1.5: the press lands
        // 90 below the centre, the drag goes 450 to the left, and the knob may move 192.
        const float scale = drawn.width / 320.0f;
        // The y axis points up, so a negative offset lies below the centre.
        ui_.PointerDown(drawn.center() + engine::Vector2(0.0f, -60.0f * scale));
        EXPECT_EQ(pad->CurrentDirection(), EDirection::Down) << s;
        // The drag goes well past the knob's reach, 300 against 128 before scaling, so the knob
        // has to stop at its limit while the direction still follows the pointer.
        ui_.PointerMove(drawn.center() + engine::Vector2(-300.0f * scale, 0.0f));
        EXPECT_EQ(pad->CurrentDirection(), EDirection::Left) << s;
        const engine::Vector3 knob = pad->followerTran->position();
        EXPECT_NEAR(drawn.center().x - knob.x, 128.0f * scale, 0.5f) << s;
        // Lets go of the pad, so the next window size starts with no pointer held.
        ui_.PointerUp(drawn.center());
    }

    static Rect ToastRect() {
        const auto* toast = engine::GameObject::FindObjectOfType<GetPropMsgBox>();
        EXPECT_NE(toast, nullptr);
        return toast != nullptr ? toast->GetComponent<engine::RectTransform>()->worldRect() : Rect{};
    }

    static protoPB::RoleData Profile() {
        protoPB::RoleData role;
        role.set_level(12);
        role.set_blood(180);
        role.set_coin(98765);
        role.set_cube(4321);
        role.set_exp(55);
        return role;
    }

    // Loads the lobby afresh at whatever size the window has now, so callers set the size first.
    // The client is made only once, since tests call this repeatedly. The room list is delivered
    // as a server message after the scene has had two frames.
    void EnterLobby() {
        Global::Instance().InitRoleInfos(Profile());
        if (client_ == nullptr) MakeClient(1);
        ASSERT_TRUE(harness_.LoadScene("Lobby"));
        Step(2);
        protoPB::LobbyInfo info;
        for (int i = 0; i < 4; ++i) {
            // Rooms 100 to 103 hold 0 to 3 players; the first two are caves and the other two solo
            // rooms.
            protoPB::LobbyRoom* room = info.add_roomlist();
            room->set_id(100 + i);
            room->set_rolecount(i);
            room->set_type(i < 2 ? protoPB::GTCave : protoPB::GTSolo);
        }
        Deliver(protoPB::ReqRoomInfos, matchtest::Bytes(info));
        Step(2);
    }
};

TEST_F(LayoutAtSizesTest, EntryScenesHoldAtEverySize) {
    for (const char* scene : {"Register", "Login", "Loading"}) {
        for (const WindowSize s : kSizes) {
            // The size is set before the load, so the scene starts at it and is not resized.
            engine::Screen::SetResolution(s.w, s.h);
            ASSERT_TRUE(harness_.LoadScene(scene));
            Step(1);
            ExpectAllInside(scene, s);
        }
    }
}

TEST_F(LayoutAtSizesTest, LobbyAndItsPanelsHoldAtEverySize) {
    for (const WindowSize s : kSizes) {
        engine::Screen::SetResolution(s.w, s.h);
        EnterLobby();
        Lobby* lobby = engine::GameObject::FindObjectOfType<Lobby>();
        ASSERT_NE(lobby, nullptr);
        ExpectAllInside("lobby", s);
        const std::vector<std::string> top = {"LobbyUI/TopBar/Avatar", "LobbyUI/TopBar/PlayerName",
                                              "LobbyUI/TopBar/Level",  "LobbyUI/TopBar/Coin",
                                              "LobbyUI/TopBar/Cube",   "LobbyUI/TopBar/Title"};
        for (std::size_t i = 0; i < top.size(); ++i) {
            // Starting at i + 1 checks each pair once, 15 pairs for the six controls.
            for (std::size_t j = i + 1; j < top.size(); ++j) ExpectApart("lobby top bar", s, top[i], top[j]);
        }
        // Every room of the list shows whole in it.
        const Rect list = RectOf("LobbyUI/Right/RoomList");
        const auto& content = engine::GameObject::Find("LobbyUI/Right/RoomList/Content")->transform();
        ASSERT_EQ(content.childCount(), 4);
        for (int i = 0; i < content.childCount(); ++i) {
            const Rect card = content.GetChild(i)->GetComponent<engine::RectTransform>()->worldRect();
            // A card cut by the list's edge would have an intersection smaller than itself, so
            // equality means it lies wholly inside.
            EXPECT_EQ(Rect::Intersect(card, list), card) << "room " << i << " at " << s << ": " << Str(card);
        }

        // The panels are opened in turn in the lobby already loaded, each with two frames to lay
        // itself out before it is measured.
        lobby->ShowRoleInfo();
        Step(2);
        ExpectAllInside("profile", s);
        const std::string panel = "LobbyUI/Right/RoleInfoPanel/";
        ExpectApartFromAll(
            "profile", s, panel + "Bag",
            {panel + "Level", panel + "Gold", panel + "Cube", panel + "Damage", panel + "Blood",
             panel + "BloodBar", panel + "Exp", panel + "ExpBar", panel + "BagLabel"});
        // The bag sits right under its label.
        EXPECT_LT(RectOf(panel + "BagLabel").y - RectOf(panel + "Bag").yMax(),
                  0.02f * static_cast<float>(s.h))
            << s;

        lobby->ShowMall();
        Step(2);
        ExpectAllInside("lobby shop panel", s);

        lobby->OnSelectGameType();
        Step(2);
        ExpectAllInside("create room panel", s);
    }
}

TEST_F(LayoutAtSizesTest, AResizedLobbyIsLaidOutAsOneStartedAtThatSize) {
    for (const WindowSize s : {WindowSize{800, 480}, WindowSize{1920, 1080}, WindowSize{2560, 1080}}) {
        // The starting size is none of the three targets, so the Resize below always changes
        // something.
        engine::Screen::SetResolution(1280, 720);
        EnterLobby();
        Resize(s);
        const auto resized = Drawn();
        // The same lobby loaded again with the size already in place gives the layout to compare
        // against.
        EnterLobby();
        const auto started = Drawn();
        // With equal counts, finding every path of one map in the other proves that neither has a
        // path the other lacks.
        ASSERT_EQ(resized.size(), started.size()) << s;
        for (const auto& [path, r] : started) {
            const auto it = resized.find(path);
            ASSERT_NE(it, resized.end()) << path;
            EXPECT_NEAR(it->second.x, r.x, 0.5f) << path << " at " << s;
            EXPECT_NEAR(it->second.y, r.y, 0.5f) << path << " at " << s;
            EXPECT_NEAR(it->second.width, r.width, 0.5f) << path << " at " << s;
            EXPECT_NEAR(it->second.height, r.height, 0.5f) << path << " at " << s;
        }
    }
}

TEST_F(LayoutAtSizesTest, MatchHudHoldsAtEverySize) {
    Global::Instance().InitRoleInfos(Profile());
    // Called only to make sure a box root exists before the match scene is entered; the toast and
    // the mission box below need it.
    Boxes();
    GameScene& hub = EnterMatch("GameScene", 1);
    MapReply({matchtest::RoleRecord(1, "ann", 0, 0), matchtest::RoleRecord(2, "bob", 10, -10)});
    Step(2);
    GameMainUI* hud = hub.MainSceneUI();
    ASSERT_NE(hud, nullptr);
    for (protoPB::EPropType t : {protoPB::Sword, protoPB::ZhiXueCao, protoPB::JinChuangYao, protoPB::Shoes})
        hud->AddBagItem(BagItem(t, 3));
    Boxes().ShowGetPropMsg("黄纸", 1);
    const std::string cells = "MainUI/PropBar/Grid";
    for (const WindowSize s : kSizes) {
        // The match is entered once and then resized, so the same HUD has to follow every change
        // of size, including back to smaller windows.
        Resize(s);
        // The mission box is left out here and checked on its own further down, once it has been
        // called into view.
        ExpectAllInside("match HUD", s, "MainUI/MissionBox");
        ExpectApart("match HUD", s, "MainUI/UseColumn", "MainUI/ExitBtn");
        ExpectApart("match HUD", s, "MainUI/UseColumn", "MainUI/OperateBtn");
        ExpectApart("match HUD", s, "MainUI/PropBar", "MainUI/DirectionPad");
        const auto& grid = engine::GameObject::Find(cells)->transform();
        // With no cells the loop below would check nothing and pass, so an empty grid fails first.
        ASSERT_GT(grid.childCount(), 0);
        for (int i = 0; i < grid.childCount(); ++i) {
            const std::string cell = cells + "/" + grid.GetChild(i)->gameObject().name();
            // The rectangle is read from the child itself, because cells may share a name and a
            // path would then not tell them apart.
            const Rect r = grid.GetChild(i)->GetComponent<engine::RectTransform>()->worldRect();
            EXPECT_FALSE(Overlap(r, RectOf("MainUI/OperateBtn"))) << "cell " << i << " at " << s;
            EXPECT_FALSE(Overlap(r, ToastRect())) << "toast, cell " << i << " at " << s;
        }
        ExpectBarsUnderTheHud(s);
        ExpectThePadFollowsWhereItIsDrawn(s);
    }
    // The mission box, once down, lies inside too.
    for (const WindowSize s : kSizes) {
        Resize(s);
        ASSERT_TRUE(Boxes().ShowMission(0));
        // Sixty frames let the box come down; measured earlier, it could still be on its way.
        Step(60);
        ExpectAllInside("mission box", s);
    }
}

TEST_F(LayoutAtSizesTest, ShopPanelsHoldAtEverySizeAndTheirCloseButtonsWork) {
    Global::Instance().InitRoleInfos(Profile());
    Boxes();
    if (client_ == nullptr) MakeClient(1);
    for (const WindowSize s : kSizes) {
        engine::Screen::SetResolution(s.w, s.h);
        ASSERT_TRUE(harness_.LoadScene("Mall"));
        Step(2);
        ExpectAllInside("shop scene", s);
        // Under this scene's HUD too, whose canvas keeps the default order.
        const auto bar = engine::Resources::Load<engine::Template>("Prefab/Role/RoleTop");
        ASSERT_NE(bar, nullptr);
        engine::GameObject* top = engine::Object::Instantiate(bar);
        ExpectBarsUnderTheHud(s);
        // Destroyed at once rather than at the end of a frame, so the hand-made bar is gone before
        // the panels are measured.
        engine::Object::DestroyImmediate(top);
        for (const char* path : {"Prefab/UI/UINormalMall", "Prefab/UI/UIPropMake"}) {
            const auto tmpl = engine::Resources::Load<engine::Template>(path);
            ASSERT_NE(tmpl, nullptr);
            engine::GameObject* go =
                engine::Object::Instantiate(tmpl, &engine::GameObject::Find("mall/UIPanels")->transform());
            // Both prefabs are driven through their common base class, so one loop body serves the
            // shop and the crafting panel.
            auto* panel = go->GetComponent<UIMallPanelBase>();
            ASSERT_NE(panel, nullptr);
            panel->Init(protoPB::PharmacyTag);
            Step(2);
            ExpectAllInside(path, s);
            // Taken from the live object, so the path is right whatever name instantiating gave
            // it.
            const std::string close = PathOf(*go) + "/Window/CloseBtn";
            // The scene's own controls stay drawn while a panel is open, and a close button lying
            // over one of them would leave unclear which is meant by a tap.
            ExpectApartFromAll(path, s, close, {"MainUI/BackBtn", "MainUI/DirectionPad"});
            // The player taps 关闭 where it is drawn, and the panel goes.
            ui_.PointerDown(RectOf(close).center());
            // No frame is stepped between press and release, so the button can still be looked up
            // here.
            ui_.PointerUp(RectOf(close).center());
            Step(2);
            // The search by base class finds either panel, so a null result means that none is
            // left to be mistaken for the next one.
            EXPECT_EQ(engine::GameObject::FindObjectOfType<UIMallPanelBase>(), nullptr)
                << path << " at " << s;
        }
    }
}

TEST_F(LayoutAtSizesTest, MessageAndResultBoxesHoldAtEverySize) {
    Global::Instance().InitRoleInfos(Profile());
    MsgBoxManager& boxes = Boxes();
    protoPB::GameResult result;
    result.set_curlv(12);
    result.set_winexp(30);
    result.set_rewardcoin(200);
    for (const WindowSize s : kSizes) {
        engine::Screen::SetResolution(s.w, s.h);
        boxes.ShowMsgBox(EMsgBoxType::Info, MsgParam("提示", "该房间正游戏中"));
        // Thirty frames give the box time to come to rest, as with the two boxes below.
        Step(30);
        ExpectAllInside("message box", s);
        boxes.ShowMsgBox(EMsgBoxType::OKCancel, MsgParam("提示", "你确定要退出游戏吗"));
        Step(30);
        ExpectAllInside("ok-cancel box", s);
        boxes.ShowMsgBox(EMsgBoxType::ResultBox, MsgParam::WithExtensionData("游戏结束", result));
        Step(30);
        ExpectAllInside("result box", s);
        boxes.ShowRedMsg("合成失败");
        boxes.ShowGetPropMsg("黄纸", 2);
        // ExpectAllInside passes over texts with zero alpha, so the notice and the toast are
        // checked one frame after they appear, before a fade could hide them.
        Step(1);
        ExpectAllInside("notice and toast", s);
    }
}

}  // namespace
