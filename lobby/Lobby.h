#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "protocol/protoPB.pb.h"

class Package;
class RoleInfoPanel;
class RoomItem;
class UICreateRoomPanel;
class UIMallPanel;

// The lobby scene's controller: the player's texts, the grid of rooms kept
// current from the server's updates, entering a room through "Loading", and
// the right-hand panels (room list, shop panel, profile panel).
class Lobby final : public engine::Component {
  public:
    static constexpr const char* RefusedTitle = "提示";
    static constexpr const char* RefusedContent = "该房间正游戏中";
    // A room entered whose kind this client cannot play.
    static constexpr const char* UnknownRoomContent = "无法进入该房间,请更新客户端";

    engine::Handle<engine::ScrollRect> roomScroll;
    engine::TemplateRef roomItemPrefab;
    engine::Handle<engine::Text> PlayerNameText;
    engine::Handle<engine::Text> CubeText;
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::Text> CoinText;
    engine::Handle<engine::Button> btnMall;
    engine::Handle<engine::Text> btnMallText;
    engine::Handle<UIMallPanel> mallObj;
    engine::Handle<RoleInfoPanel> roleInfoPanel;
    engine::Handle<UICreateRoomPanel> createRoomPanel;
    std::vector<engine::Handle<engine::GameObject>> rightPanelList;
    std::map<std::int32_t, engine::Handle<RoomItem>> roomItemDic;
    std::int32_t currentPressRoomID = -1;
    engine::Handle<engine::RectTransform> contentTrans;

    void SetPalyerInfoPanel();
    void ResetItemSize();
    void RequestRoomInfos();
    void ShowMall();
    void ShowRoleInfo();
    void ShowRightMainPanel();
    void HideAllRight();
    void OnSelectGameType();
    void RequestIntoRoom(std::int32_t roomID);

    void IntoRoomSuccess(const Package& pkg);
    void SetRoomInfoPanel(const Package& pkg);
    void UpdateRoomInfo(const Package& pkg);

    // False when the room cannot be shown (no configuration of its type).
    bool CreateRoomItem(const protoPB::LobbyRoom& item);
    static int LobbyRoomSort(const protoPB::LobbyRoom& a, const protoPB::LobbyRoom& b);

    void Start() override;
    // The cards follow the list's width when the window is resized.
    void LateUpdate() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    void PlayClick();
    // Shows `panel` alone on the right, or the room list when it was shown;
    // true when it is shown now.
    bool ToggleRight(engine::Component* panel);
    void RemoveRoomItem(std::int32_t id);
    bool registered_ = false;
    // The list width the cards were last sized for.
    float itemsLaidOutFor_ = -1.0f;
};
