#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/TestHarness.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTestDriver.h"
#include "app/SessionFrontend.h"
#include "net/ClientHooks.h"
#include "net/Settings.h"

namespace frontendtest {

// The persistent interface root as the entry scene lays it out.
inline constexpr const char* kBoxRoot = R"({"name": "MsgBoxManager",
  "components": [
    {"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "MsgBoxManager", "fields": {
      "msgBoxPrefab": "Prefab/UI/MsgBox/MsgBox", "okCancelBoxPrefab": "Prefab/UI/MsgBox/MsgOkCancelBox",
      "eventSystemPrefab": "Prefab/UI/EventSystem", "Mask": "Mask", "waittingObj": "Waitting"}}],
  "children": [
    {"name": "Mask", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}]},
    {"name": "Waitting", "active": false, "components": [{"type": "RectTransform"}, {"type": "Waitting"}]}]})";

inline constexpr const char* kSoundManager = R"({"name": "SoundManager", "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "SoundManager", "fields": {"As3dOneShotPrefab": "Sounds/OneShot"}}]})";

// Settings that lead the client to a stand-in's web service and game server on loopback.
inline void UseStandin(std::uint16_t webPort, std::uint16_t serverPort) {
    Settings s;
    s.webService = "http://127.0.0.1:" + std::to_string(webPort);
    s.defaultServer = "127.0.0.1:" + std::to_string(serverPort);
    Settings::Current() = s;
}

// An engine on the simulated clock over the shipped assets (or a fixture
// folder), with the interface, audio and animation modules and every type
// of the session's front end.
class FrontendTest : public testing::Test {
  protected:
    explicit FrontendTest(const std::filesystem::path& assets = {}) : harness_(assets), ui_(harness_) {
        Settings::Current() = Settings{};
        engine::UiModule::Install(harness_.engine());
        engine::AudioSystem::Install(harness_.engine());
        engine::AnimatorSystem::Install(harness_.engine());
        SessionFrontend::Install();
    }
    ~FrontendTest() override { ClientHooks::Reset(); }

    engine::GameObject* Make(const char* json, const char* name) {
        const auto tmpl = engine::Template::Parse(json, name);
        EXPECT_NE(tmpl, nullptr);
        return tmpl ? engine::Object::Instantiate(*tmpl) : nullptr;
    }

    engine::HeadlessAudioBackend& audio() {
        return *engine::AudioSystem::Install(harness_.engine()).recorder();
    }

    // Clip names played so far, in order.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : audio().plays()) out.push_back(p.clip);
        return out;
    }

    std::string ActiveScene() const { return engine::SceneManager::ActiveScene().name(); }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return harness_.StepUntil(done, maxFrames);
    }

    engine::TestHarness harness_;
    engine::UiTestDriver ui_;
};

}  // namespace frontendtest
