#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

class Dropdown;
class GameObject;

// Routes pointer, key and text events to widgets; one per scene (the first
// live one is the current one). Each pointer id is tracked on its own, so
// a finger on the direction pad does not disturb a tap elsewhere.
//
// Per pointer: down goes to the nearest down handler above the topmost
// raycast target (and selects that widget); moving the pointer at least
// pixelDragThreshold from where it went down begins a drag on the nearest
// drag handler (a press held by another object is released then); up goes
// to the press's object; a click follows when the release lands on the
// same click handler and no drag began. Typed text and editing keys go to
// the selected widget.
class EventSystem final : public Component, public UiDescribable {
  public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    // The scene's live event system (the earliest made, when several are);
    // null when there is none.
    static EventSystem* current();

    float pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(float px) { dragThreshold_ = px; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go);

    // Raycast targets under a screen point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;
    GameObject* Raycast(Vector2 screenPoint) const;
    // The pointer's last position lies over some raycast target.
    bool IsPointerOverGameObject(int pointerId = 0) const;

    void Process(const std::vector<InputEvent>& events);

    // A drop-down whose open list takes the next press.
    void SetOpenDropdown(Dropdown* d);

    ~EventSystem() override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string Describe() const override;
    static void Register();

  private:
    struct PointerState {
        bool pressed = false;
        bool consumed = false;  // taken by an open drop-down list
        bool dragging = false;
        Vector2 pressPosition{0.0f};
        Vector2 last{0.0f};
        Handle<GameObject> hit;
        Handle<GameObject> press;
        Handle<GameObject> click;
        Handle<GameObject> drag;
    };

    void Down(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Up(int id, Vector2 p);
    void Key(KeyCode key);
    void TypeText(const std::string& text);
    bool TakeDropdownPress(Vector2 p);

    float dragThreshold_ = kDefaultDragThreshold;
    Handle<GameObject> selected_;
    Handle<Dropdown> openDropdown_;
    std::map<int, PointerState> pointers_;
    std::map<int, Vector2> lastPositions_;
};

}  // namespace engine
