/*
 * Collects interface triangles in one list and sends them to OpenGL when the texture or clip
 * changes, or when Flush is called. Begin must come first in a frame, as it sets the size that the
 * shader and the clip conversion rely on; a final Flush is needed or the last triangles are not
 * drawn. Triangles and Quad choose their texture through Use before they add vertices, so the
 * queue holds vertices for one texture and one clip at a time.
 */
#include "engine/backends/sdl/UiBatch.h"

#include <cstddef>

#include "engine/backends/sdl/ColorBytes.h"
#include "engine/backends/sdl/GlShader.h"

namespace engine::sdl {

namespace {

// Maps window pixels with y down to clip space with y up. In an 800 by 600 view, (0, 0) becomes
// (-1, 1) and (400, 300) becomes (0, 0).
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform vec2 viewSize;
out vec2 fragUv;
out vec4 fragColour;
void main() {
    gl_Position = vec4(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0, 0.0, 1.0);
    fragUv = uv;
    fragColour = colour;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColour;
uniform sampler2D picture;
out vec4 outColour;
void main() {
    outColour = texture(picture, fragUv) * fragColour;
}
)";

}  // namespace

void UiBatch::ToBytes(const Color& c, std::uint8_t out[4]) {
    out[0] = ColorBytes::Channel(c.r);
    out[1] = ColorBytes::Channel(c.g);
    out[2] = ColorBytes::Channel(c.b);
    out[3] = ColorBytes::Channel(c.a);
}

UiBatch::UiBatch() : program_(GlShader::Link("interface", kVertex, kFragment)) {
    // Without a program no other object is made, ok() is false and Flush discards what is queued.
    if (!program_) return;
    viewLocation_ = glGetUniformLocation(program_.get(), "viewSize");
    vao_ = MakeVertexArray();
    vbo_ = MakeBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // The attribute remembers the buffer bound at this moment, so vbo_ has to be bound before
    // these calls.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);

    white_ = MakeTexture();
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void UiBatch::Begin(int width, int height) {
    // At least 1, as the vertex shader divides by the view size.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    queued_.clear();
    clip_.reset();
    texture_ = 0;
    drawCalls_ = 0;
}

void UiBatch::Use(GLuint texture) {
    // Swapped before the comparison, so consecutive untextured shapes share one draw call.
    if (texture == 0) texture = white_.get();
    // Flush binds texture_, so the queued triangles must go out before it changes.
    if (texture != texture_) Flush();
    texture_ = texture;
}

void UiBatch::Triangles(GLuint texture, const std::vector<UiVertex>& vertices,
                        const std::vector<int>& indices) {
    Use(texture);
    // Indices are expanded into plain vertices here, because Flush draws without an index buffer.
    for (int i : indices) {
        if (i >= 0 && static_cast<std::size_t>(i) < vertices.size())
            queued_.push_back(vertices[static_cast<std::size_t>(i)]);
    }
}

void UiBatch::Quad(GLuint texture, float x, float y, float w, float h, const Color& color) {
    Use(texture);
    UiVertex v[4] = {{x, y, 0, 0, {}}, {x + w, y, 1, 0, {}}, {x + w, y + h, 1, 1, {}}, {x, y + h, 0, 1, {}}};
    for (UiVertex& c : v) ToBytes(color, c.rgba);
    // Two triangles sharing the diagonal from the top left to the bottom right corner.
    for (int i : {0, 1, 2, 0, 2, 3}) queued_.push_back(v[i]);
}

void UiBatch::SetClip(const std::optional<PixelRect>& clip) {
    const bool same =
        clip.has_value() == clip_.has_value() &&
        (!clip || (clip->x == clip_->x && clip->y == clip_->y && clip->w == clip_->w && clip->h == clip_->h));
    if (same) return;
    // What is queued was meant for the old clip and must be drawn while that is still set.
    Flush();
    clip_ = clip;
}

void UiBatch::Flush() {
    if (queued_.empty() || !program_) {
        queued_.clear();
        return;
    }
    // State is set on each flush, so drawing done in between by other code cannot disturb it.
    // Blending stays on and depth testing and writing stay off afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // As SDL's blend mode: colour over, alpha accumulated.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor boxes count from the bottom of the window: at height 600, a clip with y 100 and
        // h 50 starts at 450. Negative sizes are an OpenGL error, hence the zero.
        glScissor(clip_->x, height_ - clip_->y - clip_->h, std::max(0, clip_->w), std::max(0, clip_->h));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glUseProgram(program_.get());
    glUniform2f(viewLocation_, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queued_.size() * sizeof(UiVertex)), queued_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(queued_.size()));
    glBindVertexArray(0);
    // A scissor left on would also limit later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    ++drawCalls_;
    queued_.clear();
}

}  // namespace engine::sdl
