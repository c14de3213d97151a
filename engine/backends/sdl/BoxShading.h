#pragma once

#include <SDL.h>

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/RenderFrame.h"

namespace engine::sdl {

// The map's boxes as flat-shaded triangles for SDL_RenderGeometry: the faces
// turned towards the camera, lit by a fixed sun from above plus their
// emission, in painter's order so nearer boxes cover farther ones: large
// faces no box reaches through (a ground) sit between what is behind and
// what is in front of their planes, the rest goes far to near by depth.
// Faces reaching behind the near plane are cut there.
class BoxShading {
  public:
    // width and height: the drawing surface in pixels (SDL's y down).
    static void Build(const RenderFrame& frame, int width, int height, std::vector<SDL_Vertex>& out);

    // How bright a face with this world normal is (0..1).
    static float Light(const Vector3& normal);
};

}  // namespace engine::sdl
