/*
 * Switches the bound wall on when Init is called, and does nothing if the wall is unset or already
 * destroyed.
 */
#include "world/props/GameStartComp.h"

#include "engine/core/ComponentRegistry.h"

void GameStartComp::Init() {
    if (engine::GameObject* wall = maigcWall.Get()) wall->SetActive(true);
}

void GameStartComp::RegisterType() {
    engine::ComponentRegistry::Register<GameStartComp>(
        "GameStartComp",
        [](engine::FieldBinder<GameStartComp>& b) { b.Field("maigcWall", &GameStartComp::maigcWall); });
}
