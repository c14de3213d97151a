/*
 * Clears the window to the camera's background and draws the frame's boxes, trails and particles
 * over it with two small shader programs. Draw drives everything: it stores the view-projection
 * and eye position that the other methods read, has SortBoxes fill three instance lists, then
 * draws opaque boxes before anything that blends. Trails and particles are built on the CPU as
 * coloured world-space vertices in one shared scratch vector and one shared buffer. An OpenGL
 * context must be current before construction and during Draw. If a program failed to link, Draw
 * still clears but draws nothing.
 */
#include "engine/backends/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/sdl/GlShader.h"
#include "engine/backends/sdl/UiBatch.h"

namespace engine::sdl {

namespace {

// The attribute locations must match the indices the constructor passes to FloatAttribute. A mat4
// or mat3 per instance arrives as separate columns and is put together here. The light is worked
// out per vertex and passed flat, which suits a box because all four corners of a face share one
// normal.
constexpr const char* kBoxVertex = R"(#version 330 core
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 faceNormal;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
layout(location = 6) in vec3 normal0;
layout(location = 7) in vec3 normal1;
layout(location = 8) in vec3 normal2;
layout(location = 9) in vec4 colour;
layout(location = 10) in vec3 emission;
uniform mat4 viewProjection;
uniform vec3 sun;
flat out vec4 shade;
void main() {
    gl_Position = viewProjection * (mat4(model0, model1, model2, model3) * vec4(corner, 1.0));
    vec3 n = normalize(mat3(normal0, normal1, normal2) * faceNormal);
    float light = 0.45 + 0.55 * max(0.0, dot(n, sun));
    shade = vec4(colour.rgb * light + emission, colour.a);
}
)";

// Light plus emission can exceed 1, so the sum is clamped here; a bright emission saturates the
// face.
constexpr const char* kBoxFragment = R"(#version 330 core
flat in vec4 shade;
out vec4 outColour;
void main() {
    outColour = clamp(shade, 0.0, 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. The colour is interpolated,
// which gives a trail its gradient from point to point.
constexpr const char* kColourVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
uniform mat4 viewProjection;
out vec4 fragColour;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    fragColour = colour;
}
)";

// Trails and particles take no sunlight: their colour goes out as given, and its alpha drives the
// blending.
constexpr const char* kColourFragment = R"(#version 330 core
in vec4 fragColour;
out vec4 outColour;
void main() {
    outColour = fragColour;
}
)";

// Sun high above, a little from the south-west, so the sides of a box differ.
const Vector3 kSun = Normalize(Vector3(0.35f, 1.0f, 0.55f));

// The unit box: four corners and a normal per face, counter-clockwise seen from outside.
struct CubeVertex {
    float position[3];
    float normal[3];
};

// Uses 24 vertices instead of 8 because a corner needs a different normal on each of its three
// faces. A corner's number holds its signs in bits: 1 for x, 2 for y, 4 for z. Corner 5 is 1 + 4,
// so it lies at (0.5, -0.5, 0.5).
std::array<CubeVertex, 24> CubeVertices() {
    constexpr std::array<std::array<int, 4>, 6> kFaces{{
        {1, 5, 7, 3},  // +x
        {4, 0, 2, 6},  // -x
        {2, 3, 7, 6},  // +y
        {4, 5, 1, 0},  // -y
        {5, 4, 6, 7},  // +z
        {0, 1, 3, 2},  // -z
    }};
    // Listed in the same order as kFaces; the two tables are read with the same face index.
    constexpr float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::array<CubeVertex, 24> out{};
    for (std::size_t f = 0; f < 6; ++f) {
        for (std::size_t k = 0; k < 4; ++k) {
            const int i = kFaces[f][k];
            CubeVertex& v = out[f * 4 + k];
            v.position[0] = (i & 1) ? 0.5f : -0.5f;
            v.position[1] = (i & 2) ? 0.5f : -0.5f;
            v.position[2] = (i & 4) ? 0.5f : -0.5f;
            for (int a = 0; a < 3; ++a) v.normal[a] = kNormals[f][a];
        }
    }
    return out;
}

// Splits each face's four vertices into two triangles sharing the diagonal from its first to its
// third. Face 1 starts at vertex 4 and gives 4, 5, 6 and 4, 6, 7, stored from index 6 on.
std::array<GLushort, 36> CubeIndices() {
    std::array<GLushort, 36> out{};
    for (GLushort f = 0; f < 6; ++f) {
        const GLushort b = static_cast<GLushort>(f * 4);
        const std::array<GLushort, 6> tri{b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                          b, static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
        std::copy(tri.begin(), tri.end(), out.begin() + f * 6);
    }
    return out;
}

// Records one float attribute in the bound vertex array, reading from whatever buffer is bound to
// GL_ARRAY_BUFFER at the time of the call, so bind both first. A divisor of 1 advances the
// attribute once per box instead of once per vertex.
void FloatAttribute(GLuint index, GLint size, std::size_t stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(index, perInstance ? 1 : 0);
}

// Covers the translation column as well, which the 3x3 determinant in SortBoxes cannot see.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

// Packs the colour into four bytes, which the constructor declares as normalized so that the
// shader reads them as 0..1.
SceneRenderer::ColourVertex Vertex(const Vector3& p, const Color& c) {
    SceneRenderer::ColourVertex v{{p.x, p.y, p.z}, {}};
    UiBatch::ToBytes(c, v.rgba);
    return v;
}

}  // namespace

// Repeats the formula of kBoxVertex on the CPU, so change both together. A face pointing straight
// up gets about 0.45 + 0.55 * 0.84 = 0.91; one turned away from the sun keeps 0.45.
float SceneRenderer::Light(const Vector3& normal) {
    return 0.45f + 0.55f * std::max(0.0f, Dot(Normalize(normal), kSun));
}

SceneRenderer::SceneRenderer()
    : boxProgram_(GlShader::Link("boxes", kBoxVertex, kBoxFragment)),
      colourProgram_(GlShader::Link("strips", kColourVertex, kColourFragment)) {
    // Leaves the uniform locations at -1 and the buffers unmade. Draw tests ok() again before it
    // reaches any of them.
    if (!ok()) return;
    boxViewProjection_ = glGetUniformLocation(boxProgram_.get(), "viewProjection");
    boxSun_ = glGetUniformLocation(boxProgram_.get(), "sun");
    colourViewProjection_ = glGetUniformLocation(colourProgram_.get(), "viewProjection");

    boxVao_ = MakeVertexArray();
    cube_ = MakeBuffer();
    cubeIndices_ = MakeBuffer();
    instances_ = MakeBuffer();
    glBindVertexArray(boxVao_.get());
    const auto vertices = CubeVertices();
    const auto indices = CubeIndices();
    glBindBuffer(GL_ARRAY_BUFFER, cube_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(CubeVertex), offsetof(CubeVertex, position), false);
    FloatAttribute(1, 3, sizeof(CubeVertex), offsetof(CubeVertex, normal), false);
    // The vertex array remembers the index buffer bound while it is bound itself, so DrawBoxes
    // need not bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cubeIndices_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    // One matrix column per location, 16 bytes apart. The normal columns below use the same step
    // although they hold three floats, since BoxInstance pads each to four.
    for (GLuint c = 0; c < 4; ++c)
        FloatAttribute(2 + c, 4, sizeof(BoxInstance), offsetof(BoxInstance, model) + c * 16, true);
    for (GLuint c = 0; c < 3; ++c)
        FloatAttribute(6 + c, 3, sizeof(BoxInstance), offsetof(BoxInstance, normal) + c * 16, true);
    FloatAttribute(9, 4, sizeof(BoxInstance), offsetof(BoxInstance, colour), true);
    FloatAttribute(10, 3, sizeof(BoxInstance), offsetof(BoxInstance, emission), true);

    colourVao_ = MakeVertexArray();
    colourVertices_ = MakeBuffer();
    glBindVertexArray(colourVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, colourVertices_.get());
    FloatAttribute(0, 3, sizeof(ColourVertex), offsetof(ColourVertex, position), false);
    glEnableVertexAttribArray(1);
    // GL_TRUE maps bytes 0..255 to 0..1 for the shader's vec4.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColourVertex),
                          reinterpret_cast<void*>(offsetof(ColourVertex, rgba)));
    glBindVertexArray(0);
}

void SceneRenderer::Draw(const RenderFrame& frame, int width, int height) {
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask. A scissor left on would clear only
    // part of the window, and a depth mask left off would keep the last frame's depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color bg = frame.hasCamera ? frame.background : Color{0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.hasCamera || !ok()) return;
    viewProjection_ = frame.projection * frame.view;
    // The last column of the inverse view is the camera's place in the world. It has to be set
    // before SortBoxes and DrawTrails, which measure from it.
    eye_ = Vector3(glm::inverse(frame.view)[3]);

    SortBoxes(frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    DrawBoxes(opaque_, false);
    DrawBoxes(mirrored_, true);

    // What blends goes over the opaque map, tested against its depth but not
    // hiding what lies behind it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The separate alpha factors keep an opaque target opaque: a source alpha of 0.25 over 1 gives
    // 0.25 + 1 * 0.75 = 1, where the colour factors would give less.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBoxes(blended_, false);
    DrawTrails(frame);
    DrawParticles(frame, height);
    // Puts depth writes back on and switches off the tests used for the map, so they do not carry
    // over to the next drawing. Blending stays enabled, with the function set last.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Turns each box into shader input and files it by alpha and winding. Needs eye_ to be current for
// the distances of see-through boxes.
void SceneRenderer::SortBoxes(const RenderFrame& frame) {
    opaque_.clear();
    mirrored_.clear();
    blended_.clear();
    std::vector<float> blendedDepth;
    for (const RenderBox& box : frame.boxes) {
        // The size is applied first, in the box's own space, so the unit cube gets its dimensions
        // before the model turns and moves it.
        const glm::mat4 model = box.model * glm::scale(glm::mat4(1.0f), box.size);
        // The determinant is the signed volume scale. A negative one means the box is mirrored,
        // which reverses its winding. A thin 10 x 10 x 0.001 sheet gives 0.1 and stays; a cube
        // with sides of 0.0005 gives about 1.25e-10 and is dropped.
        const float det = glm::determinant(glm::mat3(model));
        // A box scaled flat (props grow from nothing) has no faces to show,
        // and its normals would come out as NaN.
        if (!std::isfinite(det) || std::abs(det) < 1e-9f || !Finite(model)) continue;
        BoxInstance in{};
        std::copy_n(glm::value_ptr(model), 16, in.model);
        // The inverse transpose keeps normals at right angles to their faces under uneven scaling.
        // The shader normalizes the result, so its length does not matter here.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) in.normal[c * 4 + r] = normal[c][r];
        }
        in.colour[0] = box.color.r;
        in.colour[1] = box.color.g;
        in.colour[2] = box.color.b;
        in.colour[3] = std::clamp(box.color.a, 0.0f, 1.0f);
        in.emission[0] = box.emission.r;
        in.emission[1] = box.emission.g;
        in.emission[2] = box.emission.b;
        // Alpha is clamped by now, so 1.5 counts as opaque and -0.2 as invisible. An invisible box
        // is left out before either push, which keeps blended_ and blendedDepth the same length.
        if (in.colour[3] < 1.0f) {
            if (in.colour[3] <= 0.0f) continue;
            blended_.push_back(in);
            // The unit cube is centred on its origin, so the translation column is the box's
            // centre. Sorting goes by centre, not by nearest face.
            blendedDepth.push_back(Distance(Vector3(model[3]), eye_));
        } else {
            (det > 0.0f ? opaque_ : mirrored_).push_back(in);
        }
    }
    // Far to near, so each see-through box blends over what lies behind it.
    std::vector<std::size_t> order(blended_.size());
    // Sorts indices because the distances live in a separate vector: distances 2, 9, 5 give the
    // order 1, 2, 0. Boxes at equal distance keep their order in the frame.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return blendedDepth[a] > blendedDepth[b]; });
    std::vector<BoxInstance> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(blended_[i]);
    blended_ = std::move(sorted);
}

// Draws the whole list in one instanced call. The lists take turns in one buffer, each upload
// replacing the one before, so upload and draw must stay together. An empty list costs no draw
// call.
void SceneRenderer::DrawBoxes(const std::vector<BoxInstance>& boxes, bool mirrored) {
    if (boxes.empty()) return;
    glUseProgram(boxProgram_.get());
    glUniformMatrix4fv(boxViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform3f(boxSun_, kSun.x, kSun.y, kSun.z);
    glBindVertexArray(boxVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxes.size() * sizeof(BoxInstance)), boxes.data(),
                 GL_STREAM_DRAW);
    // Outside faces turn counter-clockwise on the screen; a mirrored box's the other way.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(boxes.size()));
    ++drawCalls_;
}

// Expects the colour program, vertex array and vertices to be bound already; it exists so that
// each such draw is counted.
void SceneRenderer::DrawColoured(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
    ++drawCalls_;
}

// Builds the ribbons of all trails into one vertex list, uploads it once, then draws each strip by
// its range, since a single strip would join separate trails. Trails go out in frame order,
// without sorting by distance.
void SceneRenderer::DrawTrails(const RenderFrame& frame) {
    vertices_.clear();
    std::vector<std::pair<GLint, GLsizei>> strips;
    for (const RenderTrail& t : frame.trails) {
        const std::size_t n = t.points.size();
        // One point has no direction, and n - 1 below would divide by zero.
        if (n < 2) continue;
        const auto first = static_cast<GLint>(vertices_.size());
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3& p = t.points[i];
            // The direction runs from the previous point to the next; at either end the point
            // itself stands in for the missing neighbour.
            const Vector3 along = t.points[std::min(i + 1, n - 1)] - t.points[i == 0 ? 0 : i - 1];
            // At right angles to both the trail and the line to the eye, so the ribbon shows its
            // full width to the camera.
            Vector3 side = glm::cross(along, eye_ - p);
            const float len = glm::length(side);
            // Repeated points, or a trail running straight at the eye, leave no sideways
            // direction. Such a point is skipped and the strip joins its neighbours. Written as a
            // negation so that NaN is skipped too.
            if (!(len > 1e-6f)) continue;
            // Points are oldest first; the newest end has startWidth and startColor.
            const float f = static_cast<float>(i) / static_cast<float>(n - 1);
            // With startWidth 0.4, endWidth 0 and three points, the middle one has f = 0.5 and
            // half = 0.1, a ribbon 0.2 wide there.
            const float half = 0.5f * (t.endWidth + (t.startWidth - t.endWidth) * f);
            side *= half / len;
            const Color c = Lerp(t.endColor, t.startColor, f);
            vertices_.push_back(Vertex(p - side, c));
            vertices_.push_back(Vertex(p + side, c));
        }
        const auto count = static_cast<GLsizei>(static_cast<GLint>(vertices_.size()) - first);
        // Two usable points make four vertices, the least that gives a piece of ribbon. Leftover
        // vertices of a shorter one are uploaded but not drawn.
        if (count >= 4) strips.emplace_back(first, count);
    }
    if (strips.empty()) return;
    glDisable(GL_CULL_FACE);
    glUseProgram(colourProgram_.get());
    glUniformMatrix4fv(colourViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glBindVertexArray(colourVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, colourVertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(ColourVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (const auto& [first, count] : strips) DrawColoured(GL_TRIANGLE_STRIP, first, count);
}

// Builds two triangles per particle along the camera's right and up axes and draws each system
// with its own blending. Particles are sorted within a system only; the systems themselves keep
// their order in the frame.
void SceneRenderer::DrawParticles(const RenderFrame& frame, int height) {
    if (frame.particles.empty()) return;
    const glm::mat4 cameraToWorld = glm::inverse(frame.view);
    const Vector3 right = Normalize(Vector3(cameraToWorld[0]));
    const Vector3 up = Normalize(Vector3(cameraToWorld[1]));
    const Vector3 forward = Normalize(Vector3(cameraToWorld[2]));
    // This element is 1 in an orthographic projection and 0 in a perspective one.
    const bool orthographic = frame.projection[3][3] == 1.0f;
    // Pixels per world unit at depth 1 (at any depth for an orthographic view).
    const float pixelsPerUnit = std::abs(frame.projection[1][1]) * static_cast<float>(height) * 0.5f;
    glDisable(GL_CULL_FACE);
    glUseProgram(colourProgram_.get());
    glUniformMatrix4fv(colourViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glBindVertexArray(colourVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, colourVertices_.get());
    std::vector<std::size_t> order;
    for (const RenderParticles& ps : frame.particles) {
        const std::size_t n = ps.particles.size();
        if (n == 0) continue;
        order.resize(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Depth along the viewing axis, positive in front of the camera.
        const auto depth = [&](std::size_t i) { return Dot(ps.particles[i].position - eye_, forward); };
        // Adding light gives the same sum in whatever order, so additive systems skip the sort.
        if (!ps.additive) {
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return depth(a) > depth(b); });
        }
        vertices_.clear();
        for (std::size_t i : order) {
            const RenderParticle& p = ps.particles[i];
            const float d = depth(i);
            if (!(d > 0.0f)) continue;  // behind the camera
            float half = 0.5f * p.size;
            if (!(p.size > 0.0f)) {
                // No size of its own: a dot of kDotPixels on the screen.
                half = 0.5f * RenderParticle::kDotPixels / pixelsPerUnit * (orthographic ? 1.0f : d);
            }
            const Vector3 r = right * half;
            const Vector3 u = up * half;
            const ColourVertex a = Vertex(p.position - r - u, p.color);
            const ColourVertex b = Vertex(p.position + r - u, p.color);
            const ColourVertex c = Vertex(p.position + r + u, p.color);
            const ColourVertex e = Vertex(p.position - r + u, p.color);
            for (const ColourVertex& v : {a, b, c, a, c, e}) vertices_.push_back(v);
        }
        if (vertices_.empty()) continue;
        if (ps.additive) {
            // Adds colour weighted by alpha and leaves the target's own alpha alone. Set for each
            // system, because the one before may have used the other mode.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(ColourVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        DrawColoured(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    }
}

}  // namespace engine::sdl
