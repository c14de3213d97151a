/*
 * Connects the match's HUD widgets to the callbacks the game registers. Two flags govern input:
 * operateEnabled covers the operate button and prop use, while usePropOpen remembers whether the
 * prop column may show. The column is shown only when both allow it. The cool-down widget shares
 * the operate button, so enabling and disabling operation also attaches and detaches that button
 * from it.
 */
#include "world/hud/GameMainUI.h"

#include <algorithm>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/MissionBox.h"
#include "net/Client.h"
#include "world/hud/CDComponent.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/TimeController.h"
#include "world/hud/UIUsePropView.h"
#include "world/props/BagItem.h"

namespace {
// Null covers both a lost object and an object without a button.
engine::Button* ButtonOf(const engine::Handle<engine::GameObject>& obj) {
    engine::GameObject* o = obj.Get();
    return o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

void GameMainUI::Start() {
    InvokeRepeating("SetPingTimeText", 0.0f, PingInterval, [this] { SetPingTimeText(); });
    const auto room = Global::Instance().RoomCfg.GetCurRoomCfg();
    // Rooms that need a start begin with the prop column closed, until EnableUseProp is called.
    if (room != nullptr && room->isneedstartgame()) DisableUseProp();
}

void GameMainUI::SetPingTimeText() {
    const Client* client = Client::GetInstance();
    // A ping waiting longer than the last delay tells more: the server may have stopped answering.
    const std::int32_t ms = client != nullptr ? std::max(client->netDelay, client->UnansweredPingWait()) : 0;
    // With a last delay of 40 and a ping unanswered for 900, the label reads 900ms. Without a
    // client it reads 0ms.
    if (auto* label = pingTimeText.Get()) label->SetText(std::to_string(ms) + "ms");
}

void GameMainUI::RegisterMoveCallBack(std::function<void(EDirection)> fn) {
    if (auto* pad = drtButton.Get()) {
        pad->RegisterRoleMoveCallBack(std::move(fn));
    } else {
        engine::Log::Warning("match HUD without a direction pad");
    }
}

void GameMainUI::RegisterUsePropCallBack(UsePropCallBack fn) {
    // Stored before the column is checked, so UseProp works even without a column.
    usePropCallBack = std::move(fn);
    UIUsePropView* column = usePropView.Get();
    if (column == nullptr) return;
    // Through the HUD, so a dead player's tap that slips past the hidden column uses nothing.
    engine::Handle<GameMainUI> self(this);
    // The column keeps this function, so it captures a handle and not a raw pointer; a tap after
    // the HUD is gone finds null and does nothing.
    column->UsePropCallback = [self](protoPB::EPropType t) {
        if (const GameMainUI* ui = self.Get()) ui->UseProp(t);
    };
}

void GameMainUI::RegisterOperateCallBack(OperateCallBack fn) {
    opCallback = std::move(fn);
    engine::GameObject* op = opBtn.Get();
    CDComponent* cd = op != nullptr ? op->GetComponent<CDComponent>() : nullptr;
    // The widget may sit on the button's own object or on a child; the object itself is tried
    // first.
    if (cd == nullptr && op != nullptr) cd = op->GetComponentInChildren<CDComponent>();
    opCdComp = cd;
    if (cd == nullptr) {
        engine::Log::Warning("operate button without a cool-down widget");
        return;
    }
    // If operation is already disabled, the widget gets no button, so the end of a cool-down
    // cannot enable it.
    cd->SetButton(operateEnabled ? ButtonOf(opBtn) : nullptr);
}

void GameMainUI::AddBagItem(const BagItem& item) {
    if (auto* bar = propView.Get()) bar->AddItem(item);
}

void GameMainUI::SubBagItem(protoPB::EPropType type, int count) {
    if (auto* bar = propView.Get()) bar->SubItemCount(type, count);
}

void GameMainUI::EnableUseProp() {
    usePropOpen = true;
    // While operation is disabled the wish is only remembered, and EnableOperate shows the column
    // later.
    if (operateEnabled) ShowUsePropColumn(true);
}

void GameMainUI::DisableUseProp() {
    usePropOpen = false;
    ShowUsePropColumn(false);
}

void GameMainUI::ShowUsePropColumn(bool b) {
    if (auto* column = usePropView.Get()) column->gameObject().SetActive(b);
}

void GameMainUI::DisableOperate() {
    operateEnabled = false;
    if (auto* btn = ButtonOf(opBtn)) btn->SetInteractable(false);
    // A cool-down running now must not turn the button back on when it ends.
    if (auto* cd = opCdComp.Get()) cd->SetButton(nullptr);
    // Hides the column without touching usePropOpen, so EnableOperate can restore it just as it
    // was.
    ShowUsePropColumn(false);
}

void GameMainUI::EnableOperate() {
    if (operateEnabled) return;
    operateEnabled = true;
    engine::Button* btn = ButtonOf(opBtn);
    CDComponent* cd = opCdComp.Get();
    // The button is attached again before Counting is read, so a running cool-down has something
    // to enable when it ends.
    if (cd != nullptr) cd->SetButton(btn);
    // A cool-down still running keeps its time and hands the button back when it ends.
    if (btn != nullptr) btn->SetInteractable(cd == nullptr || !cd->Counting());
    if (usePropOpen) ShowUsePropColumn(true);
}

void GameMainUI::ShowCameraMask(bool b) {
    if (auto* mask = cameraMask.Get()) mask->SetActive(b);
}

void GameMainUI::TimerStart(int seconds) {
    if (auto* timer = GameTimer.Get()) timer->TimerStart(seconds);
}

void GameMainUI::OnClickOpBtn() {
    if (!operateEnabled || !opCallback) return;
    if (CDComponent* cd = opCdComp.Get()) {
        // The widget switches its own object off at the end of each cool-down, so it has to be
        // active again before the next count.
        cd->gameObject().SetActive(true);
        cd->StartCounter(OperateCoolDown);
    }
    opCallback();
}

void GameMainUI::UseProp(protoPB::EPropType type) const {
    // The flag is tested here as well as in the column's visibility, so a direct call while
    // operation is disabled also does nothing.
    if (operateEnabled && usePropCallBack) usePropCallBack(type);
}

void GameMainUI::Operate() {
    OnClickOpBtn();
}

void GameMainUI::RegisterType() {
    engine::ComponentRegistry::Register<GameMainUI>("GameMainUI", [](engine::FieldBinder<GameMainUI>& b) {
        b.Field("pingTimeText", &GameMainUI::pingTimeText)
            .Field("missionBox", &GameMainUI::missionBox)
            .Field("GameTimer", &GameMainUI::GameTimer)
            .Field("propView", &GameMainUI::propView)
            .Field("usePropView", &GameMainUI::usePropView)
            .Field("cameraMask", &GameMainUI::cameraMask)
            .Field("drtButton", &GameMainUI::drtButton)
            .Field("opBtn", &GameMainUI::opBtn)
            .Method("OnClickOpBtn", &GameMainUI::OnClickOpBtn);
    });
}
