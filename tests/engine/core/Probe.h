/*
 * Collects what the engine calls, and in which order, as lines of text in one shared list. Probes
 * add a line for each component hook and the phase module one for each engine phase, so a single
 * list shows how they interleave. A test calls Take to drop the setup's lines, acts, then calls
 * Take again and compares.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace coretest {

// Lines of what happened, in order, shared by the probes of one test.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records every hook as "<label>.<Hook>".
class Probe : public engine::Component {
  public:
    Probe() = default;
    explicit Probe(std::string l, int o = 0) : label(std::move(l)), order(o) {}

    std::string label = "probe";
    int order = 0;  // read once, when added

    int ExecutionOrder() const override { return order; }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& hook) const { Events().push_back(label + "." + hook); }
};

// Records the module phases.
class PhaseModule : public engine::EngineModule {
  public:
    void OnInput() override { Events().push_back("input"); }
    void OnFixedStep(float) override { Events().push_back("fixed"); }
    void OnAnimate(float) override { Events().push_back("animate"); }
    void OnDraw() override { Events().push_back("draw"); }
};

inline std::vector<std::string> Take() {
    std::vector<std::string> out = std::move(Events());
    // A vector that was moved from is valid but its contents are unspecified, so it is cleared to
    // make sure the next events start from empty.
    Events().clear();
    return out;
}

}  // namespace coretest
