#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

// Moves an animator's named children to the poses of the state it goes to:
// from where each child stands when the move begins to the state's pose over
// the transition's duration, then held there each update until another
// state's poses begin. Children the new state does not name stay put.
class AnimatorPoseBlend {
  public:
    // owner: the animator's object, whose children the paths name.
    void Begin(Transform& owner, const std::vector<AnimatorPose>& poses, float duration);
    // Advances the move by dt seconds and places the children.
    void Advance(float dt);
    void Clear();

  private:
    struct Track {
        Handle<Transform> target;
        AnimatorPose to;
        Vector3 fromPosition{0.0f};
        Quaternion fromRotation = QuaternionIdentity;
        Vector3 fromScale{1.0f};
    };

    void Apply();

    std::vector<Track> tracks_;
    std::vector<std::string> warned_;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace engine
