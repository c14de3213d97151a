#pragma once

#include <string>

namespace engine {

class Animator;

// A named call placed on a state's clip at a normalised time (0..1).
struct AnimationEvent {
    std::string function;
    std::string stringParameter;
    float time = 0.0f;
    std::string state;
};

// Mixed into components that want the animation events of the animator on
// their object ("LogoAnimeDone" at the end of a logo clip).
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(Animator& animator, const AnimationEvent& event) = 0;
};

}  // namespace engine
