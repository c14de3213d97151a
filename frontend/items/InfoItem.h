#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "protocol/protoPB.pb.h"

namespace engine {
class Sprite;
class TemplateRef;
class Transform;
}  // namespace engine

// The one cell that lists a prop or a material outside the match: an icon on
// its button, a count badge and, when given an action, a tap.
class InfoItem final : public engine::Component {
  public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using ClickEvent = std::function<void(InfoItem&)>;

    engine::Handle<engine::Button> selectBtn;
    engine::Handle<engine::Text> countTxt;
    // Shown on the chosen cell of a list; optional.
    engine::Handle<engine::GameObject> selectMark;
    SpritePtr propBackGround;
    SpritePtr materialBackGround;
    std::int32_t itemType = 0;
    std::int32_t itemCount = 0;
    std::any exData;
    ClickEvent callback;

    protoPB::EPropType PropType() const { return static_cast<protoPB::EPropType>(itemType); }
    const std::any& ExtentData() const { return exData; }
    std::int32_t Count() const { return itemCount; }

    // A new cell from `tmpl` under `parent`; none, with a log line, without a
    // parent, without the template or when it carries no InfoItem.
    static InfoItem* Create(const engine::TemplateRef& tmpl, engine::Transform* parent);

    // A prop cell: the prop's picture (the template's icon when it has none).
    InfoItem* Init(protoPB::EPropType propType, std::int32_t count, ClickEvent clickEvent);
    // A material cell on the material background; PropType stays PropNone.
    InfoItem* Init(protoPB::EPropMaterial mType, std::int32_t count, ClickEvent clickEvent);
    // A cell with this icon; a null icon keeps the template's. Count below 1
    // hides the badge; without an action the cell takes no taps.
    InfoItem* Init(SpritePtr texture, std::int32_t count, ClickEvent clickEvent);

    void SetExtendData(std::any data) { exData = std::move(data); }
    // Marks the cell as the list's choice (or not).
    void SetSelected(bool on);
    bool IsSelected() const { return selected_; }
    // Marks `chosen` among the cells under `content` and clears the others.
    static void MarkOnly(const engine::GameObject* content, const InfoItem* chosen);
    // The icon the button shows now.
    SpritePtr GetCurSprite() const;
    // Destroys the cell's object.
    void Destroy();
    void OnClickEvent();

    static void RegisterType();

  private:
    bool listening_ = false;
    bool selected_ = false;
};
