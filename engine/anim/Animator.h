#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPoseBlend.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorSystem;

// Runs a controller's state machine in the engine's animate phase.
//
// One update (dt seconds): on the very first update the default state is
// entered at time 0; later updates add dt x speed to the state time. Then
// at most one transition fires: any-state transitions first, then the
// playing state's, each in asset order; a transition fires when all its
// conditions hold and, with an exit time, the normalised time has reached
// it. The target state starts at time 0 and gets OnStateEnter; a source
// that transitions out over a duration keeps getting OnStateUpdate until the
// duration is over, then OnStateExit. Last, OnStateUpdate for the playing
// state(s) with their normalised time. Triggers are used up by the
// transition that reads them.
//
// Animation events of a state fire when its normalised time passes theirs
// (each loop again; time 0 on entry), on every AnimationEventReceiver
// component of the animator's object.
//
// A transition marked interruptible may be cut short by a transition out of
// its target (or an any-state one) that holds meanwhile: the target becomes
// the playing state and the new transition starts from there.
//
// Poses: a state's poses (AnimatorController) place named children over the
// duration of the transition into it (at once for Play, the default state
// and transitions without duration), from where they stand, and hold them
// while the state lasts.
//
// Parameters read back what was written; writing one the controller does
// not declare logs a warning once and is still kept.
class Animator final : public Component {
  public:
    ~Animator() override;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Resets parameters to the controller's defaults and builds the
    // behaviours; the default state is entered at the next update.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    float speed = 1.0f;

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches at once (exit of the old, enter of the new at time 0); false
    // for an unknown state.
    bool Play(std::string_view state);
    // The playing state (during a transition: its source).
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // The transition's target; index -1 when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const { return next_ >= 0; }

    // Behaviours built for this animator (first of that type / all of it).
    template <class T>
    T* GetBehaviour() const {
        for (const auto& list : behaviours_) {
            for (const auto& b : list) {
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& list : behaviours_) {
            for (const auto& b : list) {
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
            }
        }
        return out;
    }

    // One state-machine update; the animate phase calls it for every live
    // animator.
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Makes "Animator" known to layouts ("controller" is a resource path).
    static void Register();

  private:
    friend class AnimatorSystem;

    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Int;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    Value& Slot(std::string_view name, AnimatorParameterType type);
    const Value* Find(std::string_view name) const;
    // Whether t may fire while state plays at time seconds into it.
    bool Holds(const AnimatorTransition& t, int state, float time) const;
    int Choose(int state, float time) const;
    bool Interrupt();
    void BeginPoses(int state, float duration);
    void Consume(const AnimatorTransition& t);
    void StartTransition(const AnimatorTransition& t);
    void Enter(int state);
    void Exit(int state, float time);
    // Events of the state whose time lies in (from, to] of normalised time
    // ([from, to] when inclusive); false once this animator is gone.
    bool FireEvents(int state, float from, float to, bool inclusive);
    AnimatorStateInfo Info(int state, float time) const;
    // Calls fn on the state's behaviours; false once this animator is gone.
    template <class Fn>
    bool EachBehaviour(int state, Fn&& fn);

    std::shared_ptr<const AnimatorController> controller_;
    std::string controllerPath_;
    std::map<std::string, Value, std::less<>> params_;
    std::vector<std::string> warned_;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
    int current_ = -1;
    float time_ = 0.0f;
    int next_ = -1;
    float nextTime_ = 0.0f;
    float transitionLeft_ = 0.0f;
    bool interruptible_ = false;
    AnimatorPoseBlend poses_;
    AnimatorSystem* system_ = nullptr;
};

}  // namespace engine
