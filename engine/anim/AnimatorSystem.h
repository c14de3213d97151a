#pragma once

#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"

namespace engine {

class Animator;
class Engine;

// Updates every live animator once per frame in the animate phase (after
// timers and routines, before LateUpdate), in the order they became live.
class AnimatorSystem final : public EngineModule {
  public:
    ~AnimatorSystem() override;

    // The system of that engine, added on first use; also makes "Animator"
    // and the controller loader known.
    static AnimatorSystem& Install(Engine& engine);

    void OnAnimate(float dt) override;
    std::size_t animatorCount() const { return animators_.size(); }

  private:
    friend class Animator;
    void Add(Animator& a);
    void Remove(Animator& a);

    std::vector<Animator*> animators_;
};

}  // namespace engine
