/*
 * Reads a state machine asset from JSON text and checks it while building it. The small readers
 * each take one piece and throw on the first problem; Parse drives them and turns whatever they
 * throw into a null result with a message, so a half-built controller is never handed out. Order
 * matters: parameters come first, then states, then the default state and transitions, because the
 * later parts name the earlier ones. State names in transitions are resolved to indices here, so
 * they must match a declared state.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/FieldCodec.h"
#include "engine/core/ResourceFile.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Throws, so call it only where Parse's try block is further up the stack. The noreturn mark is
// what lets ReadMode end without a return value.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// The contains test has to come first, because indexing a const json object with a missing key is
// undefined. It is also false for a value that is not an object, so a stray number in a list is
// reported as missing text.
std::string Text(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) Fail(std::string("missing text \"") + key + "\"");
    return j[key].get<std::string>();
}

// The fallback covers an absent key only; a key of the wrong type, null included, is an error.
float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(std::string("\"") + key + "\" is not a number");
    const float v = j[key].get<float>();
    // JSON numbers are read as doubles, so a value such as 1e39 parses fine but does not fit a
    // float.
    if (!std::isfinite(v)) Fail(std::string("\"") + key + "\" is not finite");
    return v;
}

bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) Fail(std::string("\"") + key + "\" is not a bool");
    return j[key].get<bool>();
}

// Fills only the default that belongs to the declared type; the other default fields keep their
// initial values.
AnimatorParameter ReadParameter(const json& j) {
    AnimatorParameter p;
    p.name = Text(j, "name");
    const std::string type = Text(j, "type");
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
        p.defaultFloat = Number(j, "default", 0.0f);
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        // An int default must be written without a fraction: 2 is accepted, 2.0 is a float to the
        // JSON library and fails.
        if (j.contains("default")) {
            if (!j["default"].is_number_integer())
                Fail("parameter " + p.name + ": default is not an integer");
            p.defaultInt = j["default"].get<int>();
        }
    } else if (type == "bool" || type == "trigger") {
        // A trigger keeps its default in defaultBool as well, so an asset may declare one that
        // starts out set.
        p.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
        p.defaultBool = Flag(j, "default", false);
    } else {
        Fail("parameter " + p.name + ": unknown type " + type);
    }
    return p;
}

AnimatorPose ReadPose(const json& j, const std::string& state) {
    if (!j.is_object()) Fail("state " + state + ": a pose is not an object");
    AnimatorPose pose;
    pose.path = Text(j, "path");
    const std::string where = "state " + state + ", pose " + pose.path + ": ";
    // The vector and rotation readers know nothing of the asset, so their errors are caught and
    // thrown again with the state and pose in front.
    try {
        if (j.contains("position")) {
            pose.position = detail::ReadVector3(j["position"]);
            pose.hasPosition = true;
        }
        if (j.contains("rotation")) {
            pose.rotation = detail::ReadRotation(j["rotation"]);
            pose.hasRotation = true;
        }
        if (j.contains("scale")) {
            pose.scale = detail::ReadVector3(j["scale"]);
            pose.hasScale = true;
        }
    } catch (const std::runtime_error& e) {
        Fail(where + e.what());
    }
    const auto finite = [](const Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    const Quaternion& q = pose.rotation;
    const bool turnFinite =
        std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    // Checks all parts, given or not; absent ones still hold their finite initial values and pass.
    if (!finite(pose.position) || !finite(pose.scale) || !turnFinite) Fail(where + "not finite");
    return pose;
}

AnimatorStateDef ReadState(const json& j) {
    AnimatorStateDef s;
    s.name = Text(j, "name");
    s.length = Number(j, "length", 1.0f);
    // Normalised time divides by the length.
    if (!(s.length > 0.0f)) Fail("state " + s.name + ": length must be above 0");
    s.loop = Flag(j, "loop", false);
    s.speed = Number(j, "speed", 1.0f);
    if (j.contains("behaviours")) {
        if (!j["behaviours"].is_array()) Fail("state " + s.name + ": behaviours is not a list");
        for (const json& b : j["behaviours"]) {
            AnimatorBehaviourSpec spec;
            // The type name and fields are stored as they are. An unknown behaviour type is
            // therefore not noticed while parsing.
            spec.type = Text(b, "type");
            if (b.contains("fields")) {
                if (!b["fields"].is_object()) Fail("behaviour " + spec.type + ": fields is not an object");
                spec.fields = b["fields"];
            }
            s.behaviours.push_back(std::move(spec));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Fail("state " + s.name + ": events is not a list");
        for (const json& e : j["events"]) {
            AnimationEvent ev;
            ev.function = Text(e, "function");
            ev.time = Number(e, "time", 0.0f);
            // The time is a share of the state's length: 0.25 in a state of length 2 lies 0.5
            // seconds in.
            if (ev.time < 0.0f || ev.time > 1.0f) Fail("event " + ev.function + ": time must be within 0..1");
            if (e.contains("parameter")) ev.stringParameter = Text(e, "parameter");
            ev.state = s.name;
            s.events.push_back(std::move(ev));
        }
        // Establishes the by-time order promised for events. Being stable, it keeps file order for
        // equal times: A at 0.5, B at 0, C at 0.5 becomes B, A, C.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (j.contains("poses")) {
        if (!j["poses"].is_array()) Fail("state " + s.name + ": poses is not a list");
        for (const json& p : j["poses"]) s.poses.push_back(ReadPose(p, s.name));
    }
    return s;
}

// Matches the exact spelling, so "if" is rejected.
AnimatorConditionMode ReadMode(const std::string& m) {
    if (m == "If") return AnimatorConditionMode::If;
    if (m == "IfNot") return AnimatorConditionMode::IfNot;
    if (m == "Greater") return AnimatorConditionMode::Greater;
    if (m == "Less") return AnimatorConditionMode::Less;
    if (m == "Equals") return AnimatorConditionMode::Equals;
    if (m == "NotEqual") return AnimatorConditionMode::NotEqual;
    Fail("unknown condition mode " + m);
}

// Equality is limited to ints, so a float parameter can only be compared with Greater or Less.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

// Linear scan returning the index that transitions store. Parse refuses duplicate names, so there
// is at most one match.
int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the parameter list and would dangle if the list grew; Parse holds on to
// one only after all parameters are in.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view n) const {
    for (const auto& p : parameters_) {
        if (p.name == n) return &p;
    }
    return nullptr;
}

// Writes *error only on failure. The catch takes std::exception, so syntax errors from the JSON
// library end up there along with those from Fail.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string name,
                                                              std::string* error) {
    try {
        const json root = json::parse(text);
        if (!root.is_object()) Fail("not an object");
        auto c = std::make_shared<AnimatorController>();
        c->name_ = std::move(name);
        for (const json& p : root.value("parameters", json::array())) {
            AnimatorParameter param = ReadParameter(p);
            if (c->FindParameter(param.name) != nullptr)
                Fail("parameter " + param.name + " is declared twice");
            c->parameters_.push_back(std::move(param));
        }
        // At least one state is required, which keeps the initial default index 0 valid when the
        // asset names no default state.
        if (!root.contains("states") || !root["states"].is_array() || root["states"].empty())
            Fail("no states");
        for (const json& s : root["states"]) {
            AnimatorStateDef state = ReadState(s);
            if (c->FindState(state.name) >= 0) Fail("state " + state.name + " is declared twice");
            c->states_.push_back(std::move(state));
        }
        if (root.contains("defaultState")) {
            const std::string d = Text(root, "defaultState");
            c->defaultState_ = c->FindState(d);
            if (c->defaultState_ < 0) Fail("unknown default state " + d);
        }
        for (const json& t : root.value("transitions", json::array())) {
            AnimatorTransition tr;
            const std::string from = Text(t, "from");
            const std::string to = Text(t, "to");
            // Here -1 stands both for "Any" and for a failed lookup, so the check below must look
            // at the text too. "Any" is reserved as a source: a state of that name could be a
            // target but not be named in "from".
            tr.from = from == "Any" ? -1 : c->FindState(from);
            tr.to = c->FindState(to);
            if (from != "Any" && tr.from < 0) Fail("transition from unknown state " + from);
            if (tr.to < 0) Fail("transition to unknown state " + to);
            tr.hasExitTime = Flag(t, "hasExitTime", false);
            tr.exitTime = Number(t, "exitTime", 1.0f);
            // A negative duration becomes 0, an immediate switch. The exit time is not clamped:
            // 2.5 on a looping state means half-way through its third play.
            tr.duration = std::max(0.0f, Number(t, "duration", 0.0f));
            tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", false);
            tr.interruptible = Flag(t, "interruptible", false);
            for (const json& cj : t.value("conditions", json::array())) {
                AnimatorCondition cond;
                cond.parameter = Text(cj, "parameter");
                cond.mode = ReadMode(Text(cj, "mode"));
                cond.threshold = Number(cj, "threshold", 0.0f);
                const AnimatorParameter* p = c->FindParameter(cond.parameter);
                if (p == nullptr) Fail("condition on unknown parameter " + cond.parameter);
                // Rejecting a mismatch here means a finished controller holds no condition whose
                // mode does not suit its parameter.
                if (!ModeFits(cond.mode, p->type))
                    Fail("condition mode does not fit parameter " + cond.parameter);
                tr.conditions.push_back(std::move(cond));
            }
            // Without conditions or exit time it would fire on every update.
            if (tr.conditions.empty() && !tr.hasExitTime)
                Fail("transition " + from + " -> " + to + " can never wait");
            // File order is kept because it decides which of several transitions that hold fires
            // first.
            c->transitions_.push_back(std::move(tr));
        }
        return c;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return nullptr;
    }
}

// The resource path becomes the controller's name. A bad asset is logged and yields null, so
// callers must expect that.
std::shared_ptr<AnimatorController> AnimatorController::Load(const ResourceFile& file) {
    std::string error;
    auto c = Parse(file.ReadAll(), file.path, &error);
    if (c == nullptr) Log::Error("bad animator controller " + file.path + ": " + error);
    return c;
}

void AnimatorController::RegisterLoader() {
    Resources::RegisterLoader<AnimatorController>({".json"}, [](const ResourceFile& f) { return Load(f); });
}

}  // namespace engine
