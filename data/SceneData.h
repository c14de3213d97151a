#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Template.h"

// Scene-wide templates; for now the ghost that a dead player's role shows.
class SceneData {
  public:
    static constexpr std::string_view ghostPrefabPath = "Prefab/Role/Ghost/ghost";

    SceneData() = default;  // nothing loaded
    // Loads the ghost template; null when the store lacks it.
    static SceneData Load();

    std::shared_ptr<const engine::Template> GhostPrefab;
};
