#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"
#include "world/movement/EDirection.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class CDComponent;
class DirectionButton;
class MissionBox;
class PropScrollView;
class TimeController;
class UIUsePropView;
struct BagItem;

// The match HUD's root: what the player touches during a match (direction
// pad, prop bar, use-prop column, operate button) and what the match shows
// (clock, mission box, ping, camera mask). The match binds the local role's
// callbacks into it and calls its operations; it never reaches the widgets.
class GameMainUI final : public engine::Component {
  public:
    using UsePropCallBack = std::function<void(protoPB::EPropType)>;
    using OperateCallBack = std::function<void()>;

    static constexpr float PingInterval = 3.0f;
    static constexpr float OperateCoolDown = 1.0f;

    engine::Handle<engine::Text> pingTimeText;
    engine::Handle<MissionBox> missionBox;
    engine::Handle<TimeController> GameTimer;
    engine::Handle<PropScrollView> propView;
    engine::Handle<UIUsePropView> usePropView;
    engine::Handle<engine::GameObject> cameraMask;
    engine::Handle<DirectionButton> drtButton;
    engine::Handle<engine::GameObject> opBtn;

    // Bound by the match when the local role exists.
    void RegisterMoveCallBack(std::function<void(EDirection)> fn);
    void RegisterUsePropCallBack(UsePropCallBack fn);
    void RegisterOperateCallBack(OperateCallBack fn);

    // Fed by the local player's bag.
    void AddBagItem(const BagItem& item);
    void SubBagItem(protoPB::EPropType type, int count);

    // The use-prop column belongs on screen (mission start) or not; a dead
    // player's stays hidden until the revival.
    void EnableUseProp();
    void DisableUseProp();
    // The local player died: no operating and no prop use until a revival.
    void DisableOperate();
    // The local player came back: operating again, and the column when it belongs on screen.
    void EnableOperate();
    bool OperateEnabled() const { return operateEnabled; }
    void ShowCameraMask(bool b);
    // Starts the countdown clock (mission start).
    void TimerStart(int seconds);

    // The operate button's click (bound in the layout).
    void OnClickOpBtn();
    void SetPingTimeText();

    // What the controls call; both do nothing once operating is disabled.
    void UseProp(protoPB::EPropType type) const;
    void Operate();

    CDComponent* OpCdComp() const { return opCdComp.Get(); }

    void Start() override;

    static void RegisterType();

  private:
    OperateCallBack opCallback;
    engine::Handle<CDComponent> opCdComp;
    UsePropCallBack usePropCallBack;
    bool operateEnabled = true;
    bool usePropOpen = true;

    void ShowUsePropColumn(bool b);
};
