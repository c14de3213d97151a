#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Math.h"

namespace engine {

struct ResourceFile;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float duration = 0.0f;             // seconds during which the source still updates
    bool canTransitionToSelf = false;  // any-state transitions only
    // While it runs, transitions out of its target (and any-state ones) may
    // cut it short; poses then start from where the children stand.
    bool interruptible = false;
};

// Where a state puts one child of the animator's object (a relative path of
// child names); only the parts given are set.
struct AnimatorPose {
    std::string path;
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasScale = false;
    Vector3 position{0.0f};
    Quaternion rotation = QuaternionIdentity;
    Vector3 scale{1.0f};
};

struct AnimatorBehaviourSpec {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;  // seconds of its clip
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimatorBehaviourSpec> behaviours;
    std::vector<AnimationEvent> events;  // by time
    std::vector<AnimatorPose> poses;
};

// A state machine asset, shared by every animator that uses it:
//   {"parameters": [{"name": "OpState", "type": "int", "default": 0}, ...],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "length": 1.0, "loop": true, "speed": 1,
//                "behaviours": [{"type": "OpBehaviour", "fields": {...}}],
//                "events": [{"time": 1.0, "function": "LogoAnimeDone", "parameter": ""}],
//                "poses": [{"path": "Lid", "position": [0, 5, 0], "rotation": [-110, 0, 0],
//                           "scale": [1, 1, 1]}]}],
//    "transitions": [{"from": "Idle" | "Any", "to": "Walk",
//                     "conditions": [{"parameter": "IsMove", "mode": "If"},
//                                    {"parameter": "OpState", "mode": "Equals", "threshold": 2}],
//                     "hasExitTime": false, "exitTime": 1.0, "duration": 0,
//                     "interruptible": false}]}
// A state's poses are local placements of named children, reached over the
// duration of the transition into the state and held while it lasts.
// Parameter types: "float", "int", "bool", "trigger". Modes: "If", "IfNot"
// (bool, trigger), "Greater", "Less" (int, float), "Equals", "NotEqual" (int).
class AnimatorController {
  public:
    // Null, with the reason in *error, when the text is not a valid controller.
    static std::shared_ptr<AnimatorController> Parse(std::string_view json, std::string name,
                                                     std::string* error = nullptr);
    // Resources loader (".json" below assets); errors are logged.
    static std::shared_ptr<AnimatorController> Load(const ResourceFile& file);
    static void RegisterLoader();

    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorStateDef>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // -1 when there is no state or parameter of that name.
    int FindState(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;

  private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};

}  // namespace engine
