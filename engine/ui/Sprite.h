#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Texture;
struct ResourceFile;

// A rectangle of a texture (pixels, origin lower-left) with a pivot in
// fractions of that rectangle.
class Sprite {
  public:
    // Null (with a warning line) for a missing texture or a rectangle that
    // is empty or leaves the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    const std::string& name() const { return name_; }

    // The resource loader for ".png": the whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> LoadPng(const ResourceFile& f);

    struct PassKey {
      private:
        friend class Sprite;
        PassKey() = default;
    };
    Sprite(PassKey, std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot, std::string name)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot), name_(std::move(name)) {}

  private:
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    std::string name_;
};

}  // namespace engine
