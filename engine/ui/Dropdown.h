#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Sprite;
class Text;

struct DropdownOption {
    std::string text;
    std::shared_ptr<const Sprite> image;
};

// A choice among options; the caption text shows the chosen one. A click
// opens the list (rows of the drop-down's size stacked under it); while it
// is open the next press either picks the row under it or closes the list.
class Dropdown final : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<int> onValueChanged;

    const std::vector<DropdownOption>& options() const { return options_; }
    // Empties the list; the value goes back to 0 without a change event.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<DropdownOption>& options);

    int value() const { return value_; }
    // Clamped to the options; fires onValueChanged when it changes.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    // The chosen option's text; empty without options.
    std::string captionString() const;
    const Handle<Text>& captionText() const { return captionText_; }
    void SetCaptionText(Handle<Text> t) { captionText_ = std::move(t); }
    void RefreshShownValue();

    bool expanded() const { return expanded_; }
    void Show();
    void Hide();
    // The open list's row under a screen point; -1 for none.
    int OptionAt(Vector2 screenPoint) const;
    Rect OptionRect(int index) const;

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

    std::string Describe() const override;
    static void Register();

  private:
    void Set(int index, bool notify);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    bool expanded_ = false;
};

}  // namespace engine
