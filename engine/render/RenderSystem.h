#pragma once

#include "engine/core/EngineModule.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;

// The drawing side of an engine. Headless it draws nothing; with recording
// on it keeps the last frame's RenderFrame for tests, and a window backend
// draws what Collect gives.
class RenderSystem final : public EngineModule {
  public:
    // The system of that engine, added on first use; also makes the
    // renderer, camera and particle component types known to layouts.
    static RenderSystem& Install(Engine& engine);
    static void RegisterTypes();

    // The visible boxes, trails and particles of active objects, seen
    // through the main camera.
    static RenderFrame Collect();

    void SetRecording(bool on) { recording_ = on; }
    const RenderFrame& lastFrame() const { return last_; }

    void OnDraw() override;

  private:
    bool recording_ = false;
    RenderFrame last_;
};

}  // namespace engine
