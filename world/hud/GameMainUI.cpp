#include "world/hud/GameMainUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "world/hud/DirectionButton.h"
#include "world/props/BagItem.h"

void GameMainUI::RegisterMoveCallBack(std::function<void(EDirection)> fn) {
    if (auto* pad = directionButton.Get()) {
        pad->RegisterRoleMoveCallBack(std::move(fn));
    } else {
        engine::Log::Warning("match HUD without a direction pad");
    }
}

void GameMainUI::AddBagItem(const BagItem&) {
    // The prop bar's cells join here.
}

void GameMainUI::SubBagItem(protoPB::EPropType, int) {
    // The prop bar's cells join here.
}

void GameMainUI::RegisterType() {
    engine::ComponentRegistry::Register<GameMainUI>("GameMainUI", [](engine::FieldBinder<GameMainUI>& b) {
        b.Field("directionButton", &GameMainUI::directionButton);
    });
}
