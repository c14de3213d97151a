/*
 * OpenGL buffers, vertex arrays, textures and programs share one move-only owner, which takes its
 * delete function as a template argument. The Make functions generate a name and hand it straight
 * to an owner; name 0 stands for owning nothing.
 */
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace engine::sdl {

// One OpenGL object name, deleted with its owner. The context must be current
// when an owner goes, so the window frees every drawer before its context.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    // The source is left at 0, so its destructor deletes nothing and the name is freed once.
    GlName(GlName&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlName& operator=(GlName&& o) noexcept {
        // Without this check a self-move would delete the object it is meant to keep.
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { reset(); }

    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Zeroing the id makes a second reset, or the destructor after it, do nothing.
    void reset() {
        if (id_ != 0) Delete(id_);
        id_ = 0;
    }

  private:
    GLuint id_ = 0;
};

namespace gl_delete {
inline void Buffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void VertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void Texture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void Program(GLuint id) {
    glDeleteProgram(id);
}
}  // namespace gl_delete

using GlBuffer = GlName<gl_delete::Buffer>;
using GlVertexArray = GlName<gl_delete::VertexArray>;
using GlTexture = GlName<gl_delete::Texture>;
using GlProgram = GlName<gl_delete::Program>;

inline GlBuffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}
inline GlVertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}
inline GlTexture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

}  // namespace engine::sdl
