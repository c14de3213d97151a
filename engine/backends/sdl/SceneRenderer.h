#pragma once

#include <cstdint>
#include <vector>

#include "engine/backends/sdl/GlHandles.h"
#include "engine/render/RenderFrame.h"

namespace engine::sdl {

// Draws one RenderFrame of the map with a depth buffer: the camera's
// background, the opaque boxes instanced (one draw call for each winding),
// then what blends, far to near: see-through boxes, trails as strips facing
// the camera and particles as camera-facing quads, additive or alpha-blended
// per system. Boxes are lit by a sun high in the south-west plus their emission.
class SceneRenderer {
  public:
    SceneRenderer();
    bool ok() const { return boxProgram_ && colourProgram_; }

    void Draw(const RenderFrame& frame, int width, int height);
    int drawCalls() const { return drawCalls_; }

    // How bright a face with this world normal is (0..1), as the box shader lights it.
    static float Light(const Vector3& normal);

    // One box as the shader takes it.
    struct BoxInstance {
        float model[16];
        float normal[12];  // three columns, padded
        float colour[4];
        float emission[4];
    };
    // A vertex of a trail or a particle.
    struct ColourVertex {
        float position[3];
        std::uint8_t rgba[4];
    };

  private:
    void SortBoxes(const RenderFrame& frame);
    void DrawBoxes(const std::vector<BoxInstance>& boxes, bool mirrored);
    void DrawTrails(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame, int height);
    void DrawColoured(GLenum mode, GLint first, GLsizei count);

    GlProgram boxProgram_;
    GlProgram colourProgram_;
    GlVertexArray boxVao_;
    GlBuffer cube_;
    GlBuffer cubeIndices_;
    GlBuffer instances_;
    GlVertexArray colourVao_;
    GlBuffer colourVertices_;
    GLint boxViewProjection_ = -1;
    GLint boxSun_ = -1;
    GLint colourViewProjection_ = -1;
    glm::mat4 viewProjection_{1.0f};
    Vector3 eye_{0.0f};
    std::vector<BoxInstance> opaque_;
    std::vector<BoxInstance> mirrored_;
    std::vector<BoxInstance> blended_;
    std::vector<ColourVertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace engine::sdl
