#pragma once

#include "engine/core/EngineModule.h"

namespace engine {

class Engine;

// Runs the interface each frame: in the input phase it lays out the
// canvases (grids, then rectangles into Transforms) and lets the scene's
// event system route this frame's pointer, key and text events; before
// drawing it lays out again so the drawer sees this frame's changes.
class UiModule final : public EngineModule {
  public:
    // Adds the input module and this module to the engine when missing and
    // registers the interface component types and texture/sprite loaders.
    static UiModule& Install(Engine& engine);
    // Component types and resource loaders, when not yet registered.
    static void RegisterTypes();
    // Grids and rectangles of every live canvas, top-down.
    static void LayoutAll();

    void OnInput() override;
    void OnDraw() override;
};

}  // namespace engine
