/*
 * Fills a new SceneData with the ghost template from the resource store.
 */
#include "data/SceneData.h"

#include "engine/core/Resources.h"

SceneData SceneData::Load() {
    SceneData scene;
    scene.GhostPrefab = engine::Resources::Load<engine::Template>(ghostPrefabPath);
    return scene;
}
