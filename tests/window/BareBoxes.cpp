// The reference for the window's frame rate: the demo map's boxes drawn as
// bare as OpenGL allows on this machine, one static instance buffer, one
// shader, one draw call a frame, nothing else.
//   bare_boxes --fps SECONDS [--boxes N]   frame rate, printed
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "DemoScene.h"
#include "engine/backends/sdl/GlHandles.h"
#include "engine/backends/sdl/GlShader.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace {

// The mat4 takes four attribute locations, 2 to 5, which is why colour sits at 6. A box's face
// normals lie along its own axes, so uneven scaling changes only their length, and normalize
// repairs that. Light ranges from 0.45 to 1.0: a face pointing straight up gets 0.45 + 0.55 *
// 0.84, about 0.91.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in vec4 colour;
uniform mat4 viewProjection;
flat out vec4 shade;
void main() {
    gl_Position = viewProjection * (model * vec4(corner, 1.0));
    vec3 n = normalize(mat3(model) * normal);
    shade = vec4(colour.rgb * (0.45 + 0.55 * max(0.0, dot(n, normalize(vec3(0.35, 1.0, 0.55))))), 1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
flat in vec4 shade;
out vec4 outColour;
void main() { outColour = shade; }
)";

// Twenty tightly packed floats, 80 bytes. The attribute setup reads it as five vec4s, so a new
// field or another order must be matched there and in the shader.
struct Instance {
    float model[16];
    float colour[4];
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    int boxes = 2500;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A flag takes the next argument as its value; as the last argument it has none and the
        // default stays.
        if (arg == "--fps" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--boxes" && i + 1 < argc)
            boxes = std::atoi(argv[++i]);
    }
    engine::Screen::SetResolution(1280, 720);
    engine::TestHarness harness;
    engine::test::DemoScene::Build(boxes, false);
    harness.Step();
    // Collected once: boxes, camera matrices and background all come from this frame, and the loop
    // below draws it unchanged.
    const engine::RenderFrame frame = engine::RenderSystem::Collect();
    std::vector<Instance> instances;
    for (const engine::RenderBox& b : frame.boxes) {
        Instance in{};
        // The scale stands on the right, so the unit box is sized in its own space before the
        // model turns and moves it: a corner at 0.5 with size 4 lands at 2.
        const glm::mat4 m = b.model * glm::scale(glm::mat4(1.0f), b.size);
        std::copy_n(glm::value_ptr(m), 16, in.model);
        in.colour[0] = b.color.r + b.emission.r;
        in.colour[1] = b.color.g + b.emission.g;
        in.colour[2] = b.color.b + b.emission.b;
        instances.push_back(in);
    }

    // No video gives its own exit code, 77, apart from the 1 for a window or shader that fails.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 77;
    engine::sdl::SdlWindow::Settings s;
    s.software = true;
    // With vsync on, the display's refresh rate would cap the result.
    s.vsync = false;
    auto window = engine::sdl::SdlWindow::Open(s);
    if (!window) return 1;
    engine::sdl::GlProgram program = engine::sdl::GlShader::Link("bare", kVertex, kFragment);
    if (!program) return 1;

    // The unit box: 24 corners, 36 indices, outside faces counter-clockwise on the screen.
    const int faces[6][4] = {{1, 5, 7, 3}, {4, 0, 2, 6}, {2, 3, 7, 6},
                             {4, 5, 1, 0}, {5, 4, 6, 7}, {0, 1, 3, 2}};
    const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<float> corners;
    std::vector<GLushort> indices;
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int c = faces[f][k];
            corners.insert(corners.end(),
                           {(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f,
                            normals[f][0], normals[f][1], normals[f][2]});
        }
        const auto b = static_cast<GLushort>(f * 4);
        // Two triangles share the diagonal of each face: face 2 starts at corner 8 and gives 8, 9,
        // 10 and 8, 10, 11.
        indices.insert(indices.end(),
                       {b, GLushort(b + 1), GLushort(b + 2), b, GLushort(b + 2), GLushort(b + 3)});
    }
    GLuint vao = 0;
    GLuint buffers[3] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(3, buffers);
    // Bound first, because the vertex array records the attribute pointers and the index buffer
    // that the draw call relies on.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each pointer remembers the array buffer bound at this moment, so binding the instance buffer
    // later leaves attributes 0 and 1 on the corners.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STATIC_DRAW);
    // Passes 0 to 3 are the matrix columns; pass 4 is the colour, at location 6 and byte 64. A
    // divisor of 1 advances them once per box instead of once per corner.
    for (GLuint c = 0; c < 5; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(c * 16));
        glVertexAttribDivisor(2 + c, 1);
    }
    glUseProgram(program.get());
    const glm::mat4 vp = frame.projection * frame.view;
    glUniformMatrix4fv(glGetUniformLocation(program.get(), "viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(vp));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, window->width(), window->height());
    const engine::Color bg = frame.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);

    const Uint64 start = SDL_GetPerformanceCounter();
    const double rate = static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    double elapsed = 0.0;
    // The clock is read after each Present, so the run lasts at least the asked time and the rate
    // uses the time really spent.
    while (elapsed < seconds) {
        SDL_Event e;
        // Events are drained and dropped; a close request does not end the measurement.
        while (SDL_PollEvent(&e) != 0) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The null pointer means offset 0 in the bound index buffer. The count is that of the
        // collected boxes, not the command-line number.
        glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        window->Present();
        ++frames;
        elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / rate;
    }
    std::printf("fps: %.1f (bare reference, %d boxes, %ld frames)\n", static_cast<double>(frames) / elapsed,
                boxes, frames);
    // GL objects go before the window.
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    program.reset();  // while the context lives
    window.reset();
    SDL_Quit();
    return 0;
}
