/*
 * Runs a countdown on named timers. TimerStart resets the state and starts a one-second tick;
 * TimeTick writes the time left, counts down and lets CheckIsShowTime decide when the panel
 * appears again. A timer is cancelled by the name it was started with, so the strings must match.
 */
#include "world/hud/TimeController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "net/Settings.h"

void TimeController::Start() {
    timeStr.clear();
    if (auto* ui = timerUI.Get()) ui->SetActive(false);
}

void TimeController::Update() {
    // The result box without a result is a developer's check of its layout.
    if (!Settings::Current().developerKeys || !engine::Input::GetKeyDown(engine::KeyCode::T)) return;
    if (MsgBoxManager* boxes = MsgBoxManager::Instance())
        boxes->ShowMsgBox(EMsgBoxType::ResultBox, MsgParam("游戏结束", nullptr));
}

void TimeController::TimerStart(int seconds) {
    // A second start (a repeated mission start) must not add a second tick.
    StopTick();
    // A hide still pending from an earlier run would close the panel too soon in the new one.
    CancelInvoke("HideTimerUI");
    passTime = 0;
    if (auto* ui = timerUI.Get()) ui->SetActive(true);
    leftTime = seconds;
    StartTick();
}

void TimeController::StartTick() {
    InvokeRepeating("TimeTick", 0.0f, 1.0f, [this] { TimeTick(); });
}

void TimeController::StopTick() {
    CancelInvoke("TimeTick");
}

void TimeController::TimeTick() {
    // The tick that finds 0 only ends the timer, so the last text written is 00:01.
    if (leftTime < 1) {
        StopTick();
        return;
    }
    // Whole minutes, hours included: an hour reads 60:00.
    timeStr.clear();
    // 125 seconds reads 02:05.
    AppendTwoDigits(leftTime / 60);
    timeStr += ':';
    AppendTwoDigits(leftTime % 60);
    if (auto* lab = timerLab.Get()) lab->SetText(timeStr);
    --leftTime;
    CheckIsShowTime();
}

void TimeController::AppendTwoDigits(int value) {
    if (value < 10) timeStr += '0';
    timeStr += std::to_string(value);
}

void TimeController::CheckIsShowTime() {
    // TimerStart leaves passTime at 0, so the first tick shows the panel and sets it to 10. The
    // next showing comes ten ticks later, on the 11th, with a hide five seconds after each.
    if (--passTime > 0) return;
    if (auto* ui = timerUI.Get()) ui->SetActive(true);
    passTime = showInterval;
    Invoke("HideTimerUI", static_cast<float>(showTime), [this] { HideTimerUI(); });
}

void TimeController::HideTimerUI() {
    if (auto* ui = timerUI.Get()) ui->SetActive(false);
}

void TimeController::RegisterType() {
    engine::ComponentRegistry::Register<TimeController>(
        "TimeController", [](engine::FieldBinder<TimeController>& b) {
            b.Field("timerUI", &TimeController::timerUI).Field("timerLab", &TimeController::timerLab);
        });
}
