/*
 * Runs an engine for tests, stepping it by frames, by seconds or until a condition holds, with
 * resources optionally redirected for the harness's lifetime.
 */
#include "engine/core/TestHarness.h"

#include <thread>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

namespace engine {

TestHarness::TestHarness(const std::filesystem::path& assetsRoot) {
    if (!assetsRoot.empty()) {
        previousRoot_ = Resources::Root();
        Resources::SetRoot(assetsRoot);
        rootChanged_ = true;
    }
    // Created after the root is switched, so the engine starts on the fixture folder.
    engine_ = std::make_unique<Engine>();
}

TestHarness::~TestHarness() {
    // The engine goes first, so that its teardown still sees the fixture folder.
    engine_.reset();
    if (rootChanged_) Resources::SetRoot(previousRoot_);
}

void TestHarness::Step(float dt) {
    engine_->Step(dt);
}

void TestHarness::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_->Step(dt);
}

bool TestHarness::StepUntil(const std::function<bool()>& done, int maxFrames,
                            std::chrono::milliseconds pause) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
        std::this_thread::sleep_for(pause);
    }
    // The last frame may have met the condition, so it is checked once more.
    return done();
}

void TestHarness::StepSeconds(float seconds, float dt) {
    // Zero or negative steps would never reach the target; written this way, the test also turns
    // away NaN.
    if (!(dt > 0.0f)) return;
    double elapsed = 0.0;
    // Tolerant of float seconds: 0.3f is a hair above three steps of 0.1f.
    while (elapsed + 1e-6 < seconds) {
        engine_->Step(dt);
        elapsed += dt;
    }
}

bool TestHarness::LoadScene(std::string_view name) {
    if (!SceneManager::LoadScene(name)) return false;
    engine_->Step(0.0f);
    return true;
}

}  // namespace engine
