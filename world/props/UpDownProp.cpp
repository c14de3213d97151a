/*
 * Holds the bob back while FromRoleBag() is true, then moves the prop between where it stands and
 * a point 3 units higher.
 */
#include "world/props/UpDownProp.h"

#include <algorithm>

#include "engine/core/Transform.h"

void UpDownProp::Start() {
    StartCoroutine(StartRoutine());
}

engine::Routine UpDownProp::StartRoutine() {
    if (FromRoleBag()) FallAnime();
    while (FromRoleBag()) co_await engine::WaitForSeconds{kFallPoll};
    yOffset = 3.0f;
    // Read after the wait, because the fall may move the prop.
    bottomPosition = transform().position();
    topPosition = bottomPosition + engine::Vector3(0.0f, yOffset, 0.0f);
    passTime = 0.0f;
    isUp = true;
    InvokeRepeating("UpDownAnime", kFirstBob, kBobPeriod, [this] { UpDownAnime(); });
}

void UpDownProp::UpDownAnime() {
    // The sixth step would reach 1.08; the clamp makes it land exactly on the end.
    passTime = std::min(1.0f, passTime + kBobStep);
    const engine::Vector3& from = isUp ? bottomPosition : topPosition;
    const engine::Vector3& to = isUp ? topPosition : bottomPosition;
    transform().SetPosition(engine::Lerp(from, to, passTime));
    // Reverses on the pass time, not on an exact height a float may miss.
    if (passTime >= 1.0f) {
        isUp = !isUp;
        passTime = 0.0f;
    }
}
