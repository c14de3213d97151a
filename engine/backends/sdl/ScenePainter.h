#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine::sdl {

// Draws one RenderFrame of the map: the camera's background, the boxes,
// then trails as ribbons and particles as small squares on top.
class ScenePainter {
  public:
    explicit ScenePainter(SDL_Renderer* renderer) : renderer_(renderer) {}

    void Draw(const RenderFrame& frame, int width, int height);

  private:
    void DrawTrails(const RenderFrame& frame, int width, int height);
    void DrawParticles(const RenderFrame& frame, int width, int height);

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine::sdl
