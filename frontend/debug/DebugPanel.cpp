/*
 * Start fills the three dropdowns, two of them from protobuf enum descriptors, and binds the send
 * button. A click has BuildRequest read the fields and captions, then wraps the serialised result
 * in a Debug package for the client. Captions are turned back into enum values by name, so the
 * options must stay the names that ValueNames lists. An unbound widget reads as empty text, so a
 * partly wired panel can still build a request.
 */
#include "frontend/debug/DebugPanel.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "protocol/EnumText.h"

namespace {

// Every value name of the enumeration, in ascending value order.
template <class E>
std::vector<std::string> ValueNames() {
    const auto* type = google::protobuf::GetEnumDescriptor<E>();
    std::vector<std::pair<int, std::string>> values;
    for (int i = 0; i < type->value_count(); ++i)
        values.emplace_back(type->value(i)->number(), type->value(i)->name());
    // Descriptor indexes follow declaration order, so the pairs are sorted by number; names
    // sharing a number fall back to alphabetical order.
    std::sort(values.begin(), values.end());
    std::vector<std::string> names;
    for (auto& [number, name] : values) names.push_back(std::move(name));
    return names;
}

void Fill(const engine::Handle<engine::Dropdown>& dropdown, const std::vector<std::string>& options) {
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
}

std::string TextOf(const engine::Handle<engine::InputField>& field) {
    return field ? field->text() : std::string();
}

std::string CaptionOf(const engine::Handle<engine::Dropdown>& dropdown) {
    return dropdown ? dropdown->captionString() : std::string();
}

}  // namespace

std::optional<std::int32_t> DebugPanel::ParseInt(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // from_chars reads "12a" as 12 without an error and stops at the "a", so the stop position
    // must be checked too. "-5" is accepted, "+5" is not.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

void DebugPanel::Start() {
    Fill(cmdDropdown, {"AddMaterial", "AddProp", "AddCoin"});
    Fill(materialDropdown, ValueNames<protoPB::EPropMaterial>());
    Fill(propDropdown, ValueNames<protoPB::EPropType>());
    if (sendBtn) {
        // The listener holds a handle instead of a bare pointer, so a click arriving after the
        // panel is destroyed does nothing.
        const engine::Handle<DebugPanel> self(this);
        sendBtn->onClick.AddListener([self] {
            if (self) self->OnClickDebugRequest();
        });
    }
}

void DebugPanel::ShowDebug() {
    // The panel's own flag decides, not the object's active state, so code that activates the
    // object directly must keep bShow in step.
    bShow = !bShow;
    gameObject().SetActive(bShow);
}

std::optional<protoPB::DebugRequest> DebugPanel::BuildRequest() const {
    protoPB::DebugRequest req;
    req.set_cmd(CaptionOf(cmdDropdown));
    // An empty count leaves the whole sub-message unset, while a count of "0" still sends one.
    if (const std::string text = TextOf(materialCountField); !text.empty()) {
        const auto count = ParseInt(text);
        if (!count) return std::nullopt;
        const auto type = ParseEnumName<protoPB::EPropMaterial>(CaptionOf(materialDropdown));
        // A caption that matches no enum value still goes out, as the None value with the given
        // count.
        req.mutable_material()->set_type(type.value_or(protoPB::MaterialNone));
        req.mutable_material()->set_count(*count);
    }
    if (const std::string text = TextOf(propCountField); !text.empty()) {
        const auto count = ParseInt(text);
        if (!count) return std::nullopt;
        const auto type = ParseEnumName<protoPB::EPropType>(CaptionOf(propDropdown));
        req.mutable_prop()->set_proptype(type.value_or(protoPB::PropNone));
        req.mutable_prop()->set_count(*count);
    }
    // Unlike a bad count, unreadable text here does not stop the request; intval is just left
    // unset.
    if (const auto value = ParseInt(TextOf(intValueField))) req.set_intval(*value);
    // The text field is not sent: no command reads it.
    return req;
}

void DebugPanel::OnClickDebugRequest() {
    const auto req = BuildRequest();
    if (!req) {
        engine::Log::Warning("debug request not sent: a count is not a whole number");
        return;
    }
    Client* client = Client::GetInstance();
    if (client == nullptr) return;
    const std::string bytes = req->SerializeAsString();
    client->Send(Package(protoPB::Debug, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

void DebugPanel::RegisterType() {
    engine::ComponentRegistry::Register<DebugPanel>("DebugPanel", [](engine::FieldBinder<DebugPanel>& b) {
        b.Field("propCountField", &DebugPanel::propCountField)
            .Field("materialCountField", &DebugPanel::materialCountField)
            .Field("intValueField", &DebugPanel::intValueField)
            .Field("strValueField", &DebugPanel::strValueField)
            .Field("materialDropdown", &DebugPanel::materialDropdown)
            .Field("propDropdown", &DebugPanel::propDropdown)
            .Field("cmdDropdown", &DebugPanel::cmdDropdown)
            .Field("sendBtn", &DebugPanel::sendBtn)
            .Field("bShow", &DebugPanel::bShow);
    });
}
