#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The match's countdown clock: "mm:ss" once a second, shown for showTime
// seconds out of every showInterval ticks.
class TimeController final : public engine::Component {
  public:
    static constexpr int showInterval = 10;
    static constexpr int showTime = 5;

    engine::Handle<engine::GameObject> timerUI;
    engine::Handle<engine::Text> timerLab;
    std::string timeStr;
    int leftTime = 0;
    int passTime = 0;

    void TimerStart(int seconds);
    void StartTick();
    void StopTick();
    void TimeTick();
    void CheckIsShowTime();
    void HideTimerUI();
    bool Ticking() const { return IsInvoking("TimeTick"); }

    void Start() override;
    void Update() override;

    static void RegisterType();

  private:
    void AppendTwoDigits(int value);
};
