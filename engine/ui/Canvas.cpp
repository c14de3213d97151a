/*
 * Keeps a roster of canvases and works out the scale between screen pixels and interface units. A
 * canvas joins the roster in Awake and leaves it in OnDestroy or the destructor. Scale and size
 * are computed from the current screen on each call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ComponentRoster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {
// Constant-initialised, so it outlives every canvas, even one torn down at exit.
constinit ComponentRoster<Canvas> g_canvases;
}  // namespace

std::vector<Canvas*> Canvas::ActiveCanvases() {
    return g_canvases.Active();
}

Canvas::~Canvas() {
    // Repeats OnDestroy's removal so the roster can't keep a dangling pointer; removing an absent
    // canvas does nothing.
    g_canvases.Remove(*this);
}

float Canvas::FitScale(Vector2 screen, Vector2 reference) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) return 1.0f;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::scaleFactor() const {
    float s = scaleFactor_;
    if (referenceResolution_.x > 0.0f && referenceResolution_.y > 0.0f) {
        // A 1280x720 screen with a 720x1280 reference gives min(1.78, 0.5625) = 0.5625, so
        // canvasSize() is about 2276x1280.
        s = FitScale({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                     referenceResolution_);
    } else if (referenceHeight_ > 0.0f) {
        s = static_cast<float>(Screen::height()) / referenceHeight_;
    }
    // A zero or broken factor would collapse or invert the whole interface.
    return s > 0.0f && s < 1.0e4f ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        if (p->GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (const Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        // No early exit: the walk goes on to the top, so the outermost canvas wins over nearer
        // ones.
        if (auto* c = p->GetComponent<Canvas>()) top = c;
    }
    return top;
}

Vector2 Canvas::canvasSize() const {
    // The division is safe from zero because scaleFactor() falls back to 1.
    return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

void Canvas::Awake() {
    g_canvases.Add(*this);
    if (Engine* e = Engine::Current()) UiModule::Install(*e);
    if (GetComponent<RectTransform>() == nullptr) Log::Warning("canvas without a RectTransform: " + name());
}

void Canvas::OnDestroy() {
    g_canvases.Remove(*this);
}

std::string Canvas::Describe() const {
    return fmt::format("Canvas(order={})", sortingOrder_);
}

void Canvas::Register() {
    ComponentRegistry::Register<Canvas>("Canvas", [](FieldBinder<Canvas>& b) {
        // Bound values bypass the setters; scaleFactor() copes with unusable ones when it reads
        // them.
        b.Field("sortingOrder", &Canvas::sortingOrder_)
            .Field("scaleFactor", &Canvas::scaleFactor_)
            .Field("referenceHeight", &Canvas::referenceHeight_)
            .Field("referenceResolution", &Canvas::referenceResolution_);
    });
}

}  // namespace engine
