/*
 * Gives animation tests a text log of state machine callbacks. RegisterTestBehaviours makes
 * TestRecorder available under its type name, with its two fields bound by name. Its callbacks
 * then append lines to one process-wide vector, which TakeEvents hands over and empties. Because
 * that vector outlives a single test, a test has to take what earlier ones left before it
 * compares.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviourRegistry.h"
#include "engine/core/GameObject.h"

namespace anim_test {

// The shared log every test behaviour and component writes to.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Two decimals keep expected lines short and hide small float noise: 0.3333 becomes "0.33".
inline std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// Writes "<label> enter|update t|exit t on <object>".
class TestRecorder : public engine::StateMachineBehaviour {
  public:
    std::string label = "state";
    float trailEffectTime = 0.0f;

    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s) override {
        Events().push_back(label + " enter " + Fixed(s.normalizedTime) + " on " + a.gameObject().name());
    }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& s) override {
        Events().push_back(label + " update " + Fixed(s.normalizedTime));
    }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& s) override {
        Events().push_back(label + " exit " + Fixed(s.normalizedTime));
    }
};

inline void RegisterTestBehaviours() {
    engine::StateMachineBehaviourRegistry::Register<TestRecorder>(
        "TestRecorder", [](engine::BehaviourFieldBinder<TestRecorder>& b) {
            b.Field("label", &TestRecorder::label).Field("trailEffectTime", &TestRecorder::trailEffectTime);
        });
}

inline std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    // Swapping with an empty vector returns the lines and clears the log in one step.
    out.swap(Events());
    return out;
}

}  // namespace anim_test
