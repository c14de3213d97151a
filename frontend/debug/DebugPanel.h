#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "protocol/protoPB.pb.h"

// The developer's panel: asks the server to add materials, props or coins to
// the player's stock. Reached from the keyboard only (F4, behind the
// developer-keys setting); the client handles no reply and changes nothing.
class DebugPanel final : public engine::Component {
  public:
    engine::Handle<engine::InputField> propCountField;
    engine::Handle<engine::InputField> materialCountField;
    engine::Handle<engine::InputField> intValueField;
    engine::Handle<engine::InputField> strValueField;
    engine::Handle<engine::Dropdown> materialDropdown;
    engine::Handle<engine::Dropdown> propDropdown;
    engine::Handle<engine::Dropdown> cmdDropdown;
    // The send button; its click is bound when the panel starts.
    engine::Handle<engine::Button> sendBtn;
    bool bShow = false;

    // Toggles the panel; the first call shows it.
    void ShowDebug();
    // The request from the fields, or nothing when a count field holds text
    // that is not a whole decimal 32-bit number.
    std::optional<protoPB::DebugRequest> BuildRequest() const;
    // Sends BuildRequest's request under Debug; nothing when it gives none.
    void OnClickDebugRequest();

    // The whole text as a decimal 32-bit integer ("12a", "", " 3" and values
    // outside the range give nothing).
    static std::optional<std::int32_t> ParseInt(std::string_view text);

    void Start() override;

    static void RegisterType();
};
