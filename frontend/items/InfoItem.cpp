/*
 * Create copies a cell from a template into a list, and one of the Init overloads then fills it.
 * The prop and material overloads look up a picture and pass it to the sprite overload, which sets
 * the icon, badge and tap. A tap reaches OnClickEvent, which plays a sound and hands the cell to
 * the stored callback. The Init overloads return the cell itself so calls can be chained.
 */
#include "frontend/items/InfoItem.h"

#include <string>

#include "data/Global.h"
#include "data/SpriteLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateRef.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "frontend/sound/SoundManager.h"

InfoItem* InfoItem::Create(const engine::TemplateRef& tmpl, engine::Transform* parent) {
    if (parent == nullptr) {
        // At the scene's root a cell would show nowhere and never be cleared.
        engine::Log::Error("cells without a list to go in: " + tmpl.path());
        return nullptr;
    }
    const auto copy = tmpl.Get();
    if (copy == nullptr) {
        engine::Log::Error("missing cell template: " + tmpl.path());
        return nullptr;
    }
    engine::GameObject* cell = engine::Object::Instantiate(*copy, parent);
    InfoItem* item = cell != nullptr ? cell->GetComponent<InfoItem>() : nullptr;
    // A copy without the component is removed at once, or it would stay in the list as a child
    // that nobody fills.
    if (item == nullptr) {
        engine::Log::Error("cell template without InfoItem: " + tmpl.path());
        if (cell != nullptr) engine::Object::DestroyImmediate(cell);
    }
    return item;
}

InfoItem* InfoItem::Init(protoPB::EPropType propType, std::int32_t count, ClickEvent clickEvent) {
    // Stored here because the sprite overload knows nothing of the type; the material overload
    // leaves itemType untouched.
    itemType = propType;
    return Init(Global::Instance().GetPropSprite(propType), count, std::move(clickEvent));
}

InfoItem* InfoItem::Init(protoPB::EPropMaterial mType, std::int32_t count, ClickEvent clickEvent) {
    if (auto* background = GetComponent<engine::Image>(); background != nullptr && materialBackGround)
        background->SetSprite(materialBackGround);
    return Init(Global::Instance().PropMaterialData.GetTexture(mType), count, std::move(clickEvent));
}

InfoItem* InfoItem::Init(SpritePtr texture, std::int32_t count, ClickEvent clickEvent) {
    if (selectBtn && texture) {
        if (auto* icon = selectBtn->GetComponent<engine::Image>())
            icon->SetOverrideSprite(std::move(texture));
    }
    itemCount = count;
    if (countTxt) {
        // The badge is the text's parent, so hiding it takes its backdrop away as well. A count of
        // 0 hides it; a count of 3 writes "3".
        if (count < 1) {
            if (engine::Transform* badge = countTxt->transform().parent())
                badge->gameObject().SetActive(false);
        } else {
            countTxt->SetText(std::to_string(count));
        }
    }
    if (!selectBtn) return this;
    if (clickEvent) {
        callback = std::move(clickEvent);
        // A repeated Init replaces the callback but keeps the one listener. Without this flag, a
        // cell initialised twice would run its callback twice for each tap.
        if (!listening_) {
            listening_ = true;
            const engine::Handle<InfoItem> self(this);
            selectBtn->onClick.AddListener([self] {
                if (self) self->OnClickEvent();
            });
        }
    } else {
        selectBtn->SetEnabled(false);
    }
    return this;
}

InfoItem::SpritePtr InfoItem::GetCurSprite() const {
    if (!selectBtn) return nullptr;
    const auto* icon = selectBtn->GetComponent<engine::Image>();
    return icon != nullptr ? icon->activeSprite() : nullptr;
}

void InfoItem::Destroy() {
    engine::Object::Destroy(&gameObject());
}

void InfoItem::OnClickEvent() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::ClickPropItem);
    // The callback comes last and nothing touches the cell after it, because the receiver may
    // destroy the cell.
    if (callback) callback(*this);
}

void InfoItem::SetSelected(bool on) {
    selected_ = on;
    if (selectMark) selectMark->SetActive(on);
}

// Cells are compared by address, so a null `chosen` clears every mark. Direct children without an
// InfoItem are skipped.
void InfoItem::MarkOnly(const engine::GameObject* content, const InfoItem* chosen) {
    if (content == nullptr) return;
    const auto& parent = content->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        if (auto* cell = parent.GetChild(i)->GetComponent<InfoItem>()) cell->SetSelected(cell == chosen);
    }
}

void InfoItem::RegisterType() {
    auto sprite = [](SpritePtr InfoItem::*member) {
        // The returned loader captures the member pointer by value, since it outlives the call
        // that made it. A JSON value that is not a string sets the sprite to null.
        return [member](InfoItem& item, const nlohmann::json& j, const engine::RefResolver&) {
            item.*member = j.is_string() ? SpriteLoader::Load(j.get<std::string>()) : nullptr;
        };
    };
    engine::ComponentRegistry::Register<InfoItem>("InfoItem", [&](engine::FieldBinder<InfoItem>& b) {
        b.Field("selectBtn", &InfoItem::selectBtn)
            .Field("countTxt", &InfoItem::countTxt)
            .Field("selectMark", &InfoItem::selectMark)
            .Custom("propBackGround", sprite(&InfoItem::propBackGround))
            .Custom("materialBackGround", sprite(&InfoItem::materialBackGround));
    });
}
