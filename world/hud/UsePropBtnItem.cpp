/*
 * Gives a button its selected and deselected look and passes its tap to the column. Init finds the
 * button's parts and leaves it deselected; the column then calls Selected or Deselect as the
 * selection changes. Scale and colour come from the column, so its Init should have measured them
 * first.
 */
#include "world/hud/UsePropBtnItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/UIUsePropView.h"

void UsePropBtnItem::Init(protoPB::EPropType pType, std::shared_ptr<const engine::Sprite> icon,
                          UIUsePropView& upv) {
    owner = &upv;
    btn = GetComponent<engine::Button>();
    btnImage = GetComponent<engine::Image>();
    propType = pType;
    // Without an icon the template's own picture stays.
    if (auto* img = btnImage.Get(); img != nullptr && icon != nullptr) img->SetSprite(std::move(icon));
    gameObject().SetActive(true);
    // Reads the colour through owner and writes to btnImage and btn, so it must follow their
    // assignment.
    Deselect();
}

void UsePropBtnItem::Deselect() {
    selected = false;
    transform().SetLocalScale(engine::Vector3(1.0f));
    if (auto* img = btnImage.Get()) {
        if (auto* column = owner.Get()) img->SetColor(column->ItemDeselectColor());
    }
    if (auto* b = btn.Get()) b->SetInteractable(false);
}

void UsePropBtnItem::Selected() {
    selected = true;
    UIUsePropView* column = owner.Get();
    if (column != nullptr) {
        const engine::Vector2 s = column->ItemBigScale();
        transform().SetLocalScale({s.x, s.y, 1.0f});
    }
    if (auto* img = btnImage.Get()) img->SetColor(engine::Color{1.0f});
    if (auto* b = btn.Get()) b->SetInteractable(true);
    if (column != nullptr) {
        // The bar is told last, when the flag, scale, colour and tapping are already set.
        if (PropScrollView* bar = column->PropView()) bar->SelectedItem(propType);
    }
}

void UsePropBtnItem::OnClickUseProp() {
    if (propType == protoPB::PropNone) return;
    UIUsePropView* column = owner.Get();
    if (column == nullptr || !column->UsePropCallback) return;
    column->UsePropCallback(propType);
    // Reached only after the callback has run, so a tap that is turned away above shows no
    // cooldown.
    column->ShowCoolDown(UIUsePropView::UseCoolDown);
}

void UsePropBtnItem::RegisterType() {
    engine::ComponentRegistry::Register<UsePropBtnItem>(
        "UsePropBtnItem", [](engine::FieldBinder<UsePropBtnItem>& b) {
            b.Method("OnClickUseProp", &UsePropBtnItem::OnClickUseProp);
        });
}
