/*
 * Holds a list of options and the chosen index, keeps the caption text in step, and opens or
 * closes the list. Changes through Set are clamped, refresh the caption and then notify if asked.
 * Show registers the open list with the current EventSystem, which takes the next press, asks
 * OptionAt which row it hit and passes that row to SetValue.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ListenerBinder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    const int last = static_cast<int>(options_.size()) - 1;
    // With three options, index 7 becomes 2 and -4 becomes 0; an empty list gives 0. The
    // comparison comes after clamping, so setting 7 while 2 is chosen fires nothing.
    const int next = last < 0 ? 0 : std::clamp(index, 0, last);
    if (next == value_) return;
    value_ = next;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

std::string Dropdown::captionString() const {
    // The index can be out of range here, since layouts write value_ directly and the list may be
    // empty.
    if (value_ < 0 || value_ >= static_cast<int>(options_.size())) return {};
    return options_[static_cast<std::size_t>(value_)].text;
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText_.Get()) t->SetText(captionString());
}

void Dropdown::Show() {
    if (!IsInteractable() || options_.empty()) return;
    expanded_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetOpenDropdown(this);
}

void Dropdown::Hide() {
    // The event system keeps its handle to this dropdown; it checks expanded() before treating a
    // press as one for the list.
    expanded_ = false;
}

Rect Dropdown::OptionRect(int index) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return {};
    const Rect r = rt->worldRect();
    // Row 0 comes directly after the drop-down's own rectangle: with y 100 and height 30, rows 0
    // and 1 get y 70 and 40.
    return {r.x, r.y - static_cast<float>(index + 1) * r.height, r.width, r.height};
}

int Dropdown::OptionAt(Vector2 p) const {
    if (!expanded_) return -1;
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        if (OptionRect(i).Contains(p)) return i;
    }
    return -1;
}

void Dropdown::Awake() {
    // A layout's value is written unclamped, so it is brought into range here. Without options it
    // is kept, so that options added later can still match it.
    if (!options_.empty()) value_ = std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& /*e*/) {
    if (!IsInteractable()) return;
    if (expanded_) {
        Hide();
    } else {
        Show();
    }
}

std::string Dropdown::Describe() const {
    return fmt::format("Dropdown(value={}, caption=\"{}\", options={}{}, {})", value_, captionString(),
                       options_.size(), expanded_ ? ", open" : "", DescribeFlags());
}

void Dropdown::Register() {
    ComponentRegistry::Register<Dropdown>("Dropdown", [](FieldBinder<Dropdown>& b) {
        b.Field<bool>("interactable", &Dropdown::interactable_)
            .Field("value", &Dropdown::value_)
            .Field("captionText", &Dropdown::captionText_)
            .Custom("options",
                    [](Dropdown& d, const nlohmann::json& j, const RefResolver& refs) {
                        std::vector<std::string> texts;
                        FieldCodec<std::vector<std::string>>::Read(j, texts, refs);
                        d.options_.clear();
                        for (auto& t : texts) d.options_.push_back({std::move(t), nullptr});
                    })
            .Custom("onValueChanged", [](Dropdown& c, const nlohmann::json& j, const RefResolver& refs) {
                for (auto& call : ListenerBinder::Bind(c, "Dropdown.onValueChanged", ArgKind::Int, j, refs)) {
                    c.onValueChanged.AddListener([call](int v) { call(CallArg::Int(v)); });
                }
            });
    });
}

}  // namespace engine
