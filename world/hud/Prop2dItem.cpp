/*
 * Shows one prop's icon and count and passes a tap on with the prop's type. SetData comes first,
 * since it supplies the type, count and callback the other methods use; later changes go through
 * SetCount or SubCount, and both redraw the number. The cell doesn't remove itself at zero:
 * PropScrollView reads SubCount's result and does that.
 */
#include "world/hud/Prop2dItem.h"

#include <limits>

#include "data/SpriteLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/props/BagItem.h"

void Prop2dItem::SetData(const BagItem& bagItem, SelectItemCallBack callback) {
    selectedCallBack = std::move(callback);
    type = bagItem.type;
    SetCount(bagItem.Count);
    engine::GameObject* btnObj = childBtnObj.Get();
    auto* icon = btnObj != nullptr ? btnObj->GetComponent<engine::Image>() : nullptr;
    // Without a path or an image component the icon stays as it was.
    if (icon != nullptr && !bagItem.TexturePath.empty())
        icon->SetSprite(SpriteLoader::Load(bagItem.TexturePath));
}

void Prop2dItem::SetCount(int val) {
    count = val;
    ShowCount();
}

int Prop2dItem::SubCount(int val) {
    // Saturates, so a huge subtraction empties the cell instead of wrapping.
    const long long next = static_cast<long long>(count) - val;
    count = next < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : static_cast<int>(next);
    ShowCount();
    // May be zero or less: 2 less 5 returns -3.
    return count;
}

void Prop2dItem::ShowCount() {
    if (auto* text = countText.Get()) text->SetText(std::to_string(count));
}

void Prop2dItem::SelectedItem() {
    if (selectedCallBack) selectedCallBack(type);
}

std::shared_ptr<const engine::Sprite> Prop2dItem::GetSprite() const {
    const engine::GameObject* btnObj = childBtnObj.Get();
    const auto* icon = btnObj != nullptr ? btnObj->GetComponent<engine::Image>() : nullptr;
    // Null when the cell has no button object or no image on it.
    return icon != nullptr ? icon->sprite() : nullptr;
}

void Prop2dItem::RegisterType() {
    engine::ComponentRegistry::Register<Prop2dItem>("Prop2dItem", [](engine::FieldBinder<Prop2dItem>& b) {
        b.Field("childBtnObj", &Prop2dItem::childBtnObj)
            .Field("countText", &Prop2dItem::countText)
            .Method("SelectedItem", &Prop2dItem::SelectedItem);
    });
}
