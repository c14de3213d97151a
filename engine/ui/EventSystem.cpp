/*
 * Turns raw input events into pointer, drag, selection and text calls on interface objects.
 * Process handles events in order: Down raycasts the draw list and records in pointers_ which
 * objects take the press, click and drag; Move starts a drag once the pointer has gone far enough;
 * Up ends the gesture with a click or an end of drag. Keys and text go to the selected object's
 * InputField. Handlers may destroy objects or this event system, so gesture targets are kept as
 * Handles and self is checked before members are used again.
 */
#include "engine/ui/EventSystem.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Transform.h"
#include "engine/ui/ComponentRoster.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {

// Constant-initialised, so it outlives every event system, even one torn down at exit.
constinit ComponentRoster<EventSystem> g_eventSystems;

// The nearest object, from go up through its ancestors, with a live
// component implementing I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    // The walk starts at go itself, so a hit on a child without the handler falls to the nearest
    // ancestor that has it. Null gives null.
    for (Transform* t = go != nullptr ? &go->transform() : nullptr; t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()) != nullptr) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

// Calls fn on every component of go implementing I. A handler may destroy
// objects, so components are held weakly while the calls run.
template <class I, class Fn>
void Send(GameObject* go, bool liveOnly, Fn&& fn) {
    if (go == nullptr) return;
    // Targets are gathered before the first call, because a handler may add or remove components
    // and upset a loop over the object's own list.
    std::vector<Handle<Component>> targets;
    for (const auto& c : go->components()) {
        if (dynamic_cast<I*>(c.get()) != nullptr) targets.emplace_back(c.get());
    }
    for (const Handle<Component>& h : targets) {
        Component* c = h.Get();
        // Checked just before each call, as an earlier handler may have destroyed or disabled a
        // later target.
        if (c == nullptr || (liveOnly && !c->isActiveAndEnabled())) continue;
        CallGuarded([&] { fn(*dynamic_cast<I*>(c)); });
    }
}

PointerEventData MakeData(int id, Vector2 p, Vector2 delta, Vector2 pressPosition, bool dragging) {
    PointerEventData d;
    d.pointerId = id;
    d.position = p;
    d.delta = delta;
    d.pressPosition = pressPosition;
    d.dragging = dragging;
    return d;
}

}  // namespace

EventSystem* EventSystem::current() {
    return g_eventSystems.FirstActiveAndEnabled();
}

EventSystem::~EventSystem() {
    g_eventSystems.Remove(*this);
}

void EventSystem::Awake() {
    g_eventSystems.Add(*this);
    if (Engine* e = Engine::Current()) UiModule::Install(*e);
}

void EventSystem::OnDisable() {
    // With the gestures forgotten, an up that arrives later finds no state and sends nothing.
    pointers_.clear();
}

void EventSystem::OnDestroy() {
    g_eventSystems.Remove(*this);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (go == selected_.Get()) return;
    Handle<GameObject> old = selected_;
    // Stored before any handler runs, so one that asks for the selection sees the new object, and
    // selecting that object again from a handler returns at once.
    selected_ = Handle<GameObject>(go);
    // A widget being switched off still hears that it lost the selection.
    Send<IDeselectHandler>(old.Get(), false, [](IDeselectHandler& h) { h.OnDeselect(); });
    Send<ISelectHandler>(go, true, [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<GameObject*> out;
    const std::vector<UiDrawItem> items = UiDrawList::Build();
    // The list is in drawing order, so going backwards meets the topmost graphic first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget() || !it->rect.Contains(p)) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        GameObject* go = &it->graphic->gameObject();
        // Graphics of one object that follow each other count as one hit.
        if (out.empty() || out.back() != go) out.push_back(go);
    }
    return out;
}

GameObject* EventSystem::Raycast(Vector2 p) const {
    const std::vector<GameObject*> all = RaycastAll(p);
    return all.empty() ? nullptr : all.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Positions outlive the press, so this also answers for a pointer that is hovering or has been
    // released; an unknown id gives false.
    const auto it = lastPositions_.find(pointerId);
    return it != lastPositions_.end() && Raycast(it->second) != nullptr;
}

void EventSystem::SetOpenDropdown(Dropdown* d) {
    // Opening a second list closes the first; passing the same dropdown again leaves it open.
    if (Dropdown* old = openDropdown_.Get(); old != nullptr && old != d) old->Hide();
    openDropdown_ = Handle<Dropdown>(d);
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
    const Handle<EventSystem> self(this);
    for (const InputEvent& e : events) {
        // An earlier event's handler may have destroyed or disabled this event system; the rest of
        // the batch is then dropped.
        if (self.Get() == nullptr || !isActiveAndEnabled()) return;
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                Down(e.pointerId, e.position);
                break;
            case InputEvent::Kind::PointerMove:
                Move(e.pointerId, e.position);
                break;
            case InputEvent::Kind::PointerUp:
                Up(e.pointerId, e.position);
                break;
            case InputEvent::Kind::KeyDown:
                Key(e.key);
                break;
            case InputEvent::Kind::Text:
                TypeText(e.text);
                break;
            case InputEvent::Kind::KeyUp:
                break;
        }
    }
}

bool EventSystem::TakeDropdownPress(Vector2 p) {
    Dropdown* dd = openDropdown_.Get();
    if (dd == nullptr || !dd->expanded() || !dd->isActiveAndEnabled()) return false;
    const int option = dd->OptionAt(p);
    // Closed and forgotten before SetValue, whose listeners may destroy the dropdown or open
    // another list; resetting afterwards would lose the new one.
    dd->Hide();
    openDropdown_.Reset();
    if (option >= 0) dd->SetValue(option);
    return true;
}

void EventSystem::Down(int id, Vector2 p) {
    const Handle<EventSystem> self(this);
    // A down without an up (lost event): finish the old gesture first.
    if (auto it = pointers_.find(id); it != pointers_.end() && it->second.pressed) {
        Up(id, it->second.last);
        if (self.Get() == nullptr) return;
    }
    lastPositions_[id] = p;
    PointerState fresh;
    fresh.pressed = true;
    fresh.pressPosition = p;
    fresh.last = p;
    fresh.consumed = TakeDropdownPress(p);
    if (self.Get() == nullptr) return;
    if (fresh.consumed) {
        // Recorded although no handler is called, so that the moves and the up of this press are
        // swallowed too.
        pointers_[id] = fresh;
        return;
    }
    GameObject* hit = Raycast(p);
    const Handle<GameObject> down(FindHandler<IPointerDownHandler>(hit));
    fresh.hit = Handle<GameObject>(hit);
    fresh.click = Handle<GameObject>(FindHandler<IPointerClickHandler>(hit));
    // Without a down handler the click handler holds the press, so an object that only takes
    // clicks can still be selected.
    fresh.press = down.Get() != nullptr ? down : fresh.click;
    fresh.drag = Handle<GameObject>(FindHandler<IDragHandler>(hit));
    pointers_[id] = fresh;

    PointerEventData d = MakeData(id, p, Vector2(0.0f), p, false);
    d.hit = fresh.hit;
    d.pointerPress = fresh.press;
    d.pointerDrag = fresh.drag;
    // Pressing empty space gives a null target and clears the selection.
    SetSelectedGameObject(d.pointerPress.Get());
    if (self.Get() == nullptr) return;
    Send<IPointerDownHandler>(down.Get(), true, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(int id, Vector2 p) {
    lastPositions_[id] = p;
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.pressed || it->second.consumed) return;
    PointerState& s = it->second;
    const Vector2 delta = p - s.last;
    s.last = p;
    // Measured from where the press began, so small moves add up. With a threshold of 10, a press
    // at (0, 0) moved to (6, 8) has gone exactly 10 and starts the drag.
    const bool begins = s.drag.Get() != nullptr && !s.dragging &&
                        Distance(Vector3(p, 0.0f), Vector3(s.pressPosition, 0.0f)) >= dragThreshold_;
    // Handlers may destroy anything, this event system included: settle the
    // state first and send from copies.
    Handle<GameObject> released;
    if (begins) {
        s.dragging = true;
        s.click.Reset();
        // The drag takes over the gesture: whatever held the press lets go.
        if (s.press.Get() != s.drag.Get()) released = std::exchange(s.press, Handle<GameObject>());
    }
    if (!s.dragging) return;
    PointerEventData d = MakeData(id, p, delta, s.pressPosition, true);
    d.hit = s.hit;
    d.pointerPress = s.press;
    d.pointerDrag = s.drag;
    const Handle<EventSystem> self(this);
    if (begins) {
        Send<IPointerUpHandler>(released.Get(), true, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        Send<IBeginDragHandler>(d.pointerDrag.Get(), true, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    if (self.Get() == nullptr) return;
    Send<IDragHandler>(d.pointerDrag.Get(), true, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Up(int id, Vector2 p) {
    lastPositions_[id] = p;
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.pressed) return;
    // Copied and erased before any handler runs, so the gesture is over even if one destroys the
    // event system, and a nested up for this id finds nothing.
    const PointerState s = it->second;
    pointers_.erase(it);
    if (s.consumed) return;

    PointerEventData d = MakeData(id, p, p - s.last, s.pressPosition, s.dragging);
    d.hit = s.hit;
    d.pointerPress = s.press;
    d.pointerDrag = s.drag;
    const Handle<EventSystem> self(this);
    Send<IPointerUpHandler>(s.press.Get(), true, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (self.Get() == nullptr) return;
    // A click needs the release to be over the same click handler as the press, though perhaps on
    // another child of it. The raycast is done afresh, as the pointer or the scene may have moved
    // since the press.
    if (!s.dragging && s.click.Get() != nullptr &&
        FindHandler<IPointerClickHandler>(Raycast(p)) == s.click.Get()) {
        Send<IPointerClickHandler>(s.click.Get(), true,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    // Only local copies are used from here on, so self needs no further check.
    if (s.dragging) Send<IEndDragHandler>(s.drag.Get(), true, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

void EventSystem::Key(KeyCode key) {
    // Looks only on the selected object itself, not its ancestors; without an InputField there the
    // key is dropped.
    if (auto* field = selected_.Get() != nullptr ? selected_->GetComponent<InputField>() : nullptr) {
        CallGuarded([&] { field->PressKey(key); });
    }
}

void EventSystem::TypeText(const std::string& text) {
    if (auto* field = selected_.Get() != nullptr ? selected_->GetComponent<InputField>() : nullptr) {
        CallGuarded([&] { field->TypeText(text); });
    }
}

std::string EventSystem::Describe() const {
    const GameObject* sel = selected_.Get();
    return fmt::format("EventSystem(selected={})", sel != nullptr ? sel->name() : "none");
}

void EventSystem::Register() {
    ComponentRegistry::Register<EventSystem>("EventSystem", [](FieldBinder<EventSystem>& b) {
        b.Field("pixelDragThreshold", &EventSystem::dragThreshold_);
    });
}

}  // namespace engine
