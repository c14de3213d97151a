#pragma once

#include <string>

#include "engine/backends/sdl/GlHandles.h"

namespace engine::sdl {

// Compiles and links a GLSL 3.30 program; an empty program, with the
// compiler's words in the log, when either stage fails.
class GlShader {
  public:
    static GlProgram Link(const char* name, const char* vertexSource, const char* fragmentSource);
};

}  // namespace engine::sdl
