/*
 * Stands in for a sound device by appending starts and stops to two lists and keeping the latest
 * listener position. The lists grow until Clear, and the order between a start and a stop is not
 * kept.
 */
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing; records every start and stop for tests.
class HeadlessAudioBackend final : public AudioBackend {
  public:
    void Play(const AudioPlay& play) override { plays_.push_back(play); }
    void Stop(InstanceId source) override { stops_.push_back(source); }
    void SetListener(const Vector3& position, const Quaternion& /*rotation*/) override {
        listenerPosition_ = position;
    }

    const std::vector<AudioPlay>& plays() const { return plays_; }
    const std::vector<InstanceId>& stops() const { return stops_; }
    const Vector3& listenerPosition() const { return listenerPosition_; }
    // Empties the history only; the listener position stays.
    void Clear() {
        plays_.clear();
        stops_.clear();
    }

  private:
    std::vector<AudioPlay> plays_;
    std::vector<InstanceId> stops_;
    Vector3 listenerPosition_{0.0f};
};

}  // namespace engine
