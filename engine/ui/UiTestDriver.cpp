/*
 * Plays a user's part in tests: pointer, key and text actions queue events in the engine's
 * InputSystem and step the harness, and UiModule routes them during the frame. Path lookups turn
 * names into objects and screen points, and Dump writes the laid-out tree as text. The driver
 * keeps only a reference to the harness, which must outlive it.
 */
#include "engine/ui/UiTestDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/TestHarness.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDescribable.h"
#include "engine/ui/UiModule.h"

namespace engine {

UiTestDriver::UiTestDriver(TestHarness& harness, float frameSeconds)
    : harness_(harness), frameSeconds_(frameSeconds) {
    // Install returns a module that is already there, so several drivers can share one engine.
    UiModule::Install(harness_.engine());
}

InputSystem& UiTestDriver::input() const {
    return InputSystem::Of(harness_.engine());
}

// Splits at the first slash: "Canvas/Panel/OkButton" finds the root "Canvas", then
// "Panel/OkButton" below it. Without a slash, substr takes the whole path and the root itself is
// the result.
GameObject* UiTestDriver::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (root == nullptr || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t != nullptr ? &t->gameObject() : nullptr;
}

Vector2 UiTestDriver::CenterOf(std::string_view path) const {
    const GameObject* go = Find(path);
    const RectTransform* rt = go != nullptr ? go->GetComponent<RectTransform>() : nullptr;
    // Tap and the path form of Drag test x for NaN to detect a missing widget.
    if (rt == nullptr) return Vector2(std::numeric_limits<float>::quiet_NaN());
    return rt->worldRect().center();
}

bool UiTestDriver::IsTopmostAt(const GameObject& target, Vector2 point) const {
    const EventSystem* es = EventSystem::current();
    const GameObject* hit = es != nullptr ? es->Raycast(point) : nullptr;
    // Climbs from the hit object through its parents, so a hit on a button's label counts as
    // reaching the button.
    for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (&t->gameObject() == &target) return true;
    }
    return false;
}

bool UiTestDriver::Tap(std::string_view path, int pointerId) {
    const GameObject* go = Find(path);
    const Vector2 c = CenterOf(path);
    if (go == nullptr || std::isnan(c.x)) {
        Log::Warning(fmt::format("tap: no widget at {}", path));
        return false;
    }
    UiModule::LayoutAll();
    // Asked before the tap is sent, since its handlers may hide or move the widget.
    const bool reached = go->activeInHierarchy() && IsTopmostAt(*go, c);
    if (!reached) Log::Warning(fmt::format("tap: {} is hidden or covered", path));
    // Sent even when the widget is not reached, so whatever lies at that point receives the tap.
    TapAt(c, pointerId);
    return reached;
}

void UiTestDriver::TapAt(Vector2 point, int pointerId) {
    PointerDown(point, pointerId);
    PointerUp(point, pointerId);
}

// True means only that the start widget was found; unlike Tap, this does not check whether it is
// covered.
bool UiTestDriver::Drag(std::string_view fromPath, Vector2 to, int steps, int pointerId) {
    const Vector2 from = CenterOf(fromPath);
    if (std::isnan(from.x)) {
        Log::Warning(fmt::format("drag: no widget at {}", fromPath));
        return false;
    }
    Drag(from, to, steps, pointerId);
    return true;
}

void UiTestDriver::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(from, pointerId);
    // A count below one still gives one move, so the pointer reaches the target before the
    // release.
    const int n = steps < 1 ? 1 : steps;
    // Starts at 1 because the pointer is already down at the start point. From x 0 to 100 in 5
    // steps, the moves land on 20, 40, 60, 80 and 100.
    for (int k = 1; k <= n; ++k) {
        PointerMove(from + (to - from) * (static_cast<float>(k) / static_cast<float>(n)), pointerId);
    }
    PointerUp(to, pointerId);
}

void UiTestDriver::PointerDown(Vector2 point, int pointerId) {
    input().PushPointerDown(point, pointerId);
    Step();
}

void UiTestDriver::PointerMove(Vector2 point, int pointerId) {
    input().PushPointerMove(point, pointerId);
    Step();
}

void UiTestDriver::PointerUp(Vector2 point, int pointerId) {
    input().PushPointerUp(point, pointerId);
    Step();
}

void UiTestDriver::PressKey(KeyCode key) {
    input().PushKeyDown(key);
    Step();
    // Only queued: the release waits for the next step, so a test that depends on it must step
    // once more.
    input().PushKeyUp(key);
}

void UiTestDriver::TypeText(std::string_view utf8) {
    input().PushText(std::string(utf8));
    Step();
}

void UiTestDriver::Step() {
    harness_.Step(frameSeconds_);
}
void UiTestDriver::StepFrames(int frames) {
    harness_.StepFrames(frames, frameSeconds_);
}

namespace {

void DumpObject(const GameObject& go, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += go.name();
    // Reports the object's own flag, so an active child of an inactive parent is listed without
    // the mark.
    if (!go.activeSelf()) out += " (inactive)";
    if (const auto* rt = go.GetComponent<RectTransform>()) {
        const Rect r = rt->worldRect();
        out += fmt::format(" rect=({:g},{:g},{:g},{:g})", r.x, r.y, r.width, r.height);
    }
    for (const auto& c : go.components()) {
        // The cast picks out components that implement UiDescribable; others add nothing to the
        // line.
        if (const auto* d = dynamic_cast<const UiDescribable*>(c.get())) out += " " + d->Describe();
    }
    out += '\n';
    for (const Transform* child : go.transform().children()) DumpObject(child->gameObject(), depth + 1, out);
}

}  // namespace

std::string UiTestDriver::Dump(std::string_view path) const {
    // Brings the rectangles up to date with changes made since the last frame.
    UiModule::LayoutAll();
    std::string out;
    if (!path.empty()) {
        // An unknown path gives an empty string.
        if (const GameObject* go = Find(path)) DumpObject(*go, 0, out);
        return out;
    }
    // Every top object that holds a canvas somewhere below it, once.
    std::vector<const GameObject*> roots;
    for (const Canvas* c : Canvas::ActiveCanvases()) {
        // Climbs past the canvas to the topmost ancestor, so objects above it are printed too.
        // Canvases sharing that ancestor add it once.
        const Transform* top = &c->transform();
        while (top->parent() != nullptr) top = top->parent();
        const GameObject* root = &top->gameObject();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    for (const GameObject* root : roots) DumpObject(*root, 0, out);
    return out;
}

}  // namespace engine
