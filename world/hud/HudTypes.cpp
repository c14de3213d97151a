/*
 * Runs the RegisterType of one HUD component after another, so this call belongs before the
 * loading of a layout that uses them. In GameMainUI, for one, that enters the type's name and the
 * fields a layout may set. A new component needs its own line here.
 */
#include "world/hud/HudTypes.h"

#include "frontend/boxes/MissionBox.h"
#include "world/hud/CDComponent.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/ExitBtn.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/Prop2dItem.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/TimeController.h"
#include "world/hud/UIOneStepScrollView.h"
#include "world/hud/UIUsePropView.h"
#include "world/hud/UsePropBtnItem.h"

void HudTypes::Register() {
    DirectionButton::RegisterType();
    GameMainUI::RegisterType();
    TimeController::RegisterType();
    ExitBtn::RegisterType();
    CDComponent::RegisterType();
    UIOneStepScrollView::RegisterType();
    Prop2dItem::RegisterType();
    PropScrollView::RegisterType();
    UsePropBtnItem::RegisterType();
    UIUsePropView::RegisterType();
    MissionBox::RegisterType();
}
