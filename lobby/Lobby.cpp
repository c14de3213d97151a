/*
 * Drives the lobby from two sides: scene buttons call the Show and On methods, while server
 * packages reach three handlers that Start registers with the session and OnDestroy gives back.
 * Room entries live in roomItemDic by room id, and both the list reply and the updates look there
 * first, so a room keeps one grid cell whichever message names it first. Entering a room is a
 * round trip: RequestIntoRoom notes the pressed id and sends, then IntoRoomSuccess either
 * re-enables that entry or loads the next scene. The right side is switched by ToggleRight, which
 * works over rightPanelList.
 */
#include "lobby/Lobby.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/loading/Loading.h"
#include "frontend/sound/SoundManager.h"
#include "lobby/RoleInfoPanel.h"
#include "lobby/RoomItem.h"
#include "lobby/UICreateRoomPanel.h"
#include "lobby/UIMallPanel.h"
#include "net/Client.h"
#include "net/LocalStorage.h"
#include "protocol/EnumText.h"
#include "protocol/MessageCodes.h"
#include "world/scene/GameScene.h"

namespace {

// Without a message-box manager the content goes to the log, so callers need no check of their
// own.
void ShowInfo(const char* title, const char* content) {
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) {
        boxes->ShowMsgBox(EMsgBoxType::Info, MsgParam(title, content));
    } else {
        engine::Log::Warning(std::string("box not shown, no message-box manager: ") + content);
    }
}

// Null in, null out: an unbound panel field becomes an empty handle in rightPanelList, which
// HideAllRight skips.
engine::GameObject* ObjectOf(const engine::Component* c) {
    return c != nullptr ? &c->gameObject() : nullptr;
}

}  // namespace

// The handlers are in place before RequestRoomInfos asks for the list, so the reply finds one.
void Lobby::Start() {
    roomItemDic.clear();
    currentPressRoomID = -1;
    if (btnMall) btnMallText = btnMall->GetComponentInChildren<engine::Text>();
    if (roomScroll) contentTrans = roomScroll->content();

    if (Client* client = Client::GetInstance()) {
        CmdNotify& notify = *client->cmdNotify;
        // A code is added only after its registration succeeded, so the rollback cannot remove
        // another holder's callback. If ReqRoomInfos throws, only IntoRoomByID is given back.
        std::vector<protoPB::EClientMsg> held;
        try {
            notify.RegisterCallBack(protoPB::IntoRoomByID, [this](const Package& p) { IntoRoomSuccess(p); });
            held.push_back(protoPB::IntoRoomByID);
            notify.RegisterCallBack(protoPB::ReqRoomInfos, [this](const Package& p) { SetRoomInfoPanel(p); });
            held.push_back(protoPB::ReqRoomInfos);
            notify.RegisterCallBack(protoPB::RoomInfoUpdate, [this](const Package& p) { UpdateRoomInfo(p); });
            // Reached only when all three codes were taken; OnDestroy relies on it to know whether
            // it has anything to give back.
            registered_ = true;
        } catch (const std::invalid_argument& e) {
            // Another lobby holds a code; this one still shows the player. What it
            // took is given back, so no handler outlives it.
            for (const protoPB::EClientMsg code : held) notify.UnRegisterCallBack(code);
            engine::Log::Error(std::string("lobby handlers not registered: ") + e.what());
        }
    } else {
        engine::Log::Error("lobby without a session: no rooms");
    }
    SetPalyerInfoPanel();
    ResetItemSize();
    RequestRoomInfos();
    rightPanelList = {ObjectOf(mallObj.Get()), ObjectOf(roomScroll.Get()), ObjectOf(roleInfoPanel.Get())};
}

// The callbacks capture this lobby, so they must go before it does. After a failed registration
// the codes may belong to another lobby and are left alone.
void Lobby::OnDestroy() {
    if (!registered_) return;
    if (Client* client = Client::GetInstance()) {
        client->cmdNotify->UnRegisterCallBack(protoPB::IntoRoomByID);
        client->cmdNotify->UnRegisterCallBack(protoPB::ReqRoomInfos);
        client->cmdNotify->UnRegisterCallBack(protoPB::RoomInfoUpdate);
    }
}

// The name comes from local storage and is shown even without a profile; the other three texts
// then stay as they were.
void Lobby::SetPalyerInfoPanel() {
    if (PlayerNameText) PlayerNameText->SetText(LocalStorage::GetPlayerName());
    const auto profile = Global::Instance().RoleInfo;
    if (!profile) {
        engine::Log::Warning("lobby without a profile");
        return;
    }
    if (LevelText) LevelText->SetText("等级: " + std::to_string(profile->Level()));
    if (CoinText) CoinText->SetText("金币: " + std::to_string(profile->Coin()));
    if (CubeText) CubeText->SetText("方块: " + std::to_string(profile->Cube()));
}

void Lobby::LateUpdate() {
    // An exact comparison works here because itemsLaidOutFor_ is a stored copy of this same width,
    // not a computed value.
    if (contentTrans && contentTrans->rect().width != itemsLaidOutFor_) ResetItemSize();
}

void Lobby::ResetItemSize() {
    if (!contentTrans) return;
    auto* grid = contentTrans->GetComponent<engine::GridLayoutGroup>();
    if (grid == nullptr) return;
    // Noted before the size checks below, so a width that cannot be laid out is not tried again
    // every frame, only once it changes.
    itemsLaidOutFor_ = contentTrans->rect().width;
    // The cell keeps its aspect, so repeated calls do not distort it. A list 900 wide with a 200
    // by 100 cell gives w = 300, aspect 2 and h = 150, with gaps of 105 and 45. Two cells and a
    // gap take 705; three with their gaps would need 1110.
    const float w = itemsLaidOutFor_ / 3.0f;
    const engine::Vector2 cell = grid->cellSize();
    // A template cell of no height would make the aspect infinite.
    if (cell.x <= 0.0f || cell.y <= 0.0f || w <= 0.0f) return;
    const float aspect = cell.x / cell.y;
    const float h = w / aspect;
    grid->SetCellSize(engine::Vector2(w, h));
    grid->SetSpacing(engine::Vector2(0.35f * w, 0.3f * h));
}

// The request has an empty body and only joins the session's send queue; the answer comes back
// later through SetRoomInfoPanel.
void Lobby::RequestRoomInfos() {
    if (Client* client = Client::GetInstance())
        client->Send(Package(static_cast<std::int16_t>(protoPB::ReqRoomInfos), {}));
}

void Lobby::PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
}

void Lobby::HideAllRight() {
    for (const auto& panel : rightPanelList) {
        if (panel) panel->SetActive(false);
    }
}

// Hides nothing itself, so a caller must first clear the other panels, as ToggleRight does.
void Lobby::ShowRightMainPanel() {
    if (roomScroll) roomScroll->gameObject().SetActive(true);
    if (btnMallText) btnMallText->SetText("商 店");
}

bool Lobby::ToggleRight(engine::Component* panel) {
    PlayClick();
    // Must be read before HideAllRight, which clears the flag. With the shop open, a tap on the
    // shop returns to the room list, while a tap on the profile replaces the shop.
    const bool wasShown = panel != nullptr && panel->gameObject().activeSelf();
    HideAllRight();
    if (wasShown) {
        ShowRightMainPanel();
        return false;
    }
    if (panel != nullptr) panel->gameObject().SetActive(true);
    return panel != nullptr;
}

// The label names where the next press leads: the lobby while the shop is open. On closing,
// ToggleRight has already put the shop label back through ShowRightMainPanel.
void Lobby::ShowMall() {
    if (ToggleRight(mallObj.Get()) && btnMallText) btnMallText->SetText("大 厅");
}

void Lobby::ShowRoleInfo() {
    // The shop button's label stays as it was.
    ToggleRight(roleInfoPanel.Get());
}

// The dialog is not in rightPanelList, so opening it leaves the right side as it was and
// HideAllRight does not close it.
void Lobby::OnSelectGameType() {
    if (createRoomPanel) createRoomPanel->gameObject().SetActive(true);
}

void Lobby::RequestIntoRoom(std::int32_t roomID) {
    // The reply handler finds the entry to re-enable by this id, as it takes no room id from the
    // reply. A later press overwrites it.
    currentPressRoomID = roomID;
    if (Client* client = Client::GetInstance())
        client->Send(Package(static_cast<std::int16_t>(protoPB::IntoRoomByID), MakeRoomIdBody(roomID)));
}

void Lobby::IntoRoomSuccess(const Package& pkg) {
    const protoPB::IntoRoomResponse reply = ParseReply<protoPB::IntoRoomByID>(pkg.GetData());
    // Looks the entry up again instead of holding it: an update may have removed the room while
    // the request was under way, and then there is nothing to enable.
    auto pressedAgain = [this] {
        const auto found = roomItemDic.find(currentPressRoomID);
        if (found != roomItemDic.end() && found->second) found->second->ButtonEnable();
    };
    if (reply.errorcode() != protoPB::SE_NoneErr) {
        ShowInfo(RefusedTitle, RefusedContent);
        pressedAgain();
        return;
    }
    // The session object survives scene loads, so the id outlasts this lobby.
    if (Client* client = Client::GetInstance()) client->SetRoleID(reply.idinroom());
    const auto cfg = Global::Instance().RoomCfg.GetRoomCfg(reply.gametype());
    if (!cfg || !engine::SceneManager::SceneExists(cfg->scenename())) {
        // The server holds a seat in a room this client cannot play: give it
        // back and say so, rather than leave the player waiting.
        engine::Log::Error(fmt::format("entered a room of kind {} that this client cannot play",
                                       EnumName(reply.gametype())));
        if (Client* client = Client::GetInstance())
            client->Send(Package(static_cast<std::int16_t>(protoPB::ExitRoom), {}));
        ShowInfo(RefusedTitle, UnknownRoomContent);
        pressedAgain();
        return;
    }
    // Both statics are written before LoadScene, so they are set by the time the next scene
    // starts.
    GameScene::GameType = reply.gametype();
    Loading::NextSceneName = cfg->scenename();
    engine::SceneManager::LoadScene("Loading");
}

// Ascending by id: 7 against 3 gives 1, so room 3 comes first. Comparing instead of subtracting
// cannot overflow for ids far apart.
int Lobby::LobbyRoomSort(const protoPB::LobbyRoom& a, const protoPB::LobbyRoom& b) {
    if (a.id() == b.id()) return 0;
    return a.id() > b.id() ? 1 : -1;
}

// Only adds and refreshes: an entry the reply does not mention stays listed. An id that occurs
// twice creates its entry the first time and refreshes it the second.
void Lobby::SetRoomInfoPanel(const Package& pkg) {
    const protoPB::LobbyInfo info = ParseReply<protoPB::ReqRoomInfos>(pkg.GetData());
    std::vector<protoPB::LobbyRoom> rooms(info.roomlist().begin(), info.roomlist().end());
    // CreateRoomItem appends each cell at the end, so sorting first is what puts new rooms in id
    // order. Rooms already listed keep their place.
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const auto& a, const auto& b) { return LobbyRoomSort(a, b) < 0; });
    for (const protoPB::LobbyRoom& room : rooms) {
        // An update may have listed the room already; the list reply left the
        // server after that update, so it refreshes the entry in its place.
        const auto listed = roomItemDic.find(room.id());
        if (listed != roomItemDic.end() && listed->second) {
            listed->second->UpdateRoomItem(room);
            continue;
        }
        CreateRoomItem(room);
    }
}

// Emptiness decides membership: a listed room is removed when it empties and an unlisted one is
// added once it is not empty. A room that empties and fills again therefore returns at the end of
// the grid.
void Lobby::UpdateRoomInfo(const Package& pkg) {
    const protoPB::UpdateRoomData update = ParseReply<protoPB::RoomInfoUpdate>(pkg.GetData());
    for (const protoPB::LobbyRoom& room : update.lobbyroom()) {
        const auto listed = roomItemDic.find(room.id());
        const bool isListed = listed != roomItemDic.end() && listed->second;
        if (isListed && room.state() == protoPB::RsEmpty) {
            RemoveRoomItem(room.id());
        } else if (isListed) {
            listed->second->UpdateRoomItem(room);
        } else if (room.state() != protoPB::RsEmpty) {
            // An unlisted room that is empty has nothing to offer: not added.
            CreateRoomItem(room);
        }
    }
}

// An unknown id is ignored, which lets CreateRoomItem call this unconditionally. An entry whose
// object is already gone is still dropped from the map.
void Lobby::RemoveRoomItem(std::int32_t id) {
    const auto found = roomItemDic.find(id);
    if (found == roomItemDic.end()) return;
    if (found->second) {
        // Off the grid at once, so a room added in the same frame takes the next place.
        found->second->gameObject().SetActive(false);
        Destroy(&found->second->gameObject());
    }
    roomItemDic.erase(found);
}

// Configuration, template and list are checked before anything is instantiated, and the map is
// written last, so a failure leaves both the grid and roomItemDic unchanged.
bool Lobby::CreateRoomItem(const protoPB::LobbyRoom& item) {
    if (!Global::Instance().RoomCfg.GetRoomCfg(item.type())) {
        // Skipped alone: the message's other rooms are still listed.
        engine::Log::Error(fmt::format("room {} of kind {} has no configuration: not listed", item.id(),
                                       EnumName(item.type())));
        return false;
    }
    const auto tmpl = roomItemPrefab.Get();
    if (!tmpl || !contentTrans) {
        engine::Log::Error("lobby without its room template or list: " + roomItemPrefab.path());
        return false;
    }
    engine::GameObject* obj = Instantiate(*tmpl, &contentTrans->transform());
    RoomItem* entry = obj != nullptr ? obj->GetComponent<RoomItem>() : nullptr;
    if (entry == nullptr) {
        engine::Log::Error("room template without RoomItem: " + roomItemPrefab.path());
        // The copy already hangs under the list, so it is removed at once rather than left to take
        // a grid place.
        if (obj != nullptr) DestroyImmediate(obj);
        return false;
    }
    entry->Init(*this);
    obj->transform().SetAsLastSibling();
    // The result needs no check: its one failure, a type without configuration, was ruled out at
    // the top.
    entry->SetRoomItem(item);
    // One entry per id: a stale one (should never be) gives way.
    RemoveRoomItem(item.id());
    roomItemDic[item.id()] = entry;
    return true;
}

// btnMallText and contentTrans are not bound here because Start derives them from btnMall and
// roomScroll.
void Lobby::RegisterType() {
    engine::ComponentRegistry::Register<Lobby>("Lobby", [](engine::FieldBinder<Lobby>& b) {
        b.Field("roomScroll", &Lobby::roomScroll)
            .Field("roomItemPrefab", &Lobby::roomItemPrefab)
            .Field("PlayerNameText", &Lobby::PlayerNameText)
            .Field("CubeText", &Lobby::CubeText)
            .Field("LevelText", &Lobby::LevelText)
            .Field("CoinText", &Lobby::CoinText)
            .Field("btnMall", &Lobby::btnMall)
            .Field("mallObj", &Lobby::mallObj)
            .Field("roleInfoPanel", &Lobby::roleInfoPanel)
            .Field("createRoomPanel", &Lobby::createRoomPanel)
            .Method("ShowMall", &Lobby::ShowMall)
            .Method("ShowRoleInfo", &Lobby::ShowRoleInfo)
            .Method("OnSelectGameType", &Lobby::OnSelectGameType);
    });
}
