/*
 * Begin records where each named child stands, and Apply mixes from there to the pose by elapsed
 * time, at once from Begin and again from each Advance while there are tracks.
 */
#include "engine/anim/AnimatorPoseBlend.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void AnimatorPoseBlend::Begin(Transform& owner, const std::vector<AnimatorPose>& poses, float duration) {
    tracks_.clear();
    elapsed_ = 0.0f;
    duration_ = std::max(0.0f, duration);
    for (const AnimatorPose& pose : poses) {
        Transform* child = owner.Find(pose.path);
        if (child == nullptr) {
            // Once per path: a pose runs on every entry of its state.
            if (std::find(warned_.begin(), warned_.end(), pose.path) == warned_.end()) {
                warned_.push_back(pose.path);
                Log::Warning("Animator on " + owner.gameObject().name() + " has no child " + pose.path +
                             " to pose");
            }
            continue;
        }
        // Captures the present placement, so a blend begun in the middle of another continues from
        // the half-way position.
        tracks_.push_back({Handle<Transform>(child), pose, child->localPosition(), child->localRotation(),
                           child->localScale()});
    }
    Apply();
}

void AnimatorPoseBlend::Advance(float dt) {
    if (tracks_.empty()) return;
    // Time never runs backwards; with dt 0 the children are still placed again.
    if (dt > 0.0f) elapsed_ += dt;
    Apply();
}

void AnimatorPoseBlend::Clear() {
    tracks_.clear();
}

void AnimatorPoseBlend::Apply() {
    // With duration 2 and 0.5 elapsed w is 0.25; past 2 it stays 1, which holds the pose. Duration
    // 0 skips the division.
    const float w = duration_ > 0.0f ? Clamp01(elapsed_ / duration_) : 1.0f;
    for (const Track& t : tracks_) {
        Transform* child = t.target.Get();
        if (child == nullptr) continue;
        if (t.to.hasPosition) child->SetLocalPosition(Lerp(t.fromPosition, t.to.position, w));
        if (t.to.hasRotation) child->SetLocalRotation(Slerp(t.fromRotation, t.to.rotation, w));
        if (t.to.hasScale) child->SetLocalScale(Lerp(t.fromScale, t.to.scale, w));
    }
}

}  // namespace engine
