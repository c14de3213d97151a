/*
 * Builds sprites as checked views of a shared texture. Create tests the rectangle against the
 * texture's size and names the sprite after the last part of the texture's path; LoadPng gets the
 * texture through Resources and hands Create its full rectangle.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/ResourceFile.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"
#include "engine/ui/Texture.h"

namespace engine {
namespace {
std::string LastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot) {
    if (texture == nullptr) {
        Log::Warning("sprite without a texture");
        return nullptr;
    }
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    // Phrased as a negated conjunction so that a NaN in the rectangle fails a comparison and is
    // rejected too.
    if (!(rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f && rect.xMax() <= w &&
          rect.yMax() <= h)) {
        Log::Warning("sprite rectangle outside the texture " + texture->path());
        return nullptr;
    }
    // Has to come before the texture pointer is moved into the sprite.
    std::string name = LastSegment(texture->path());
    return std::make_shared<Sprite>(PassKey{}, std::move(texture), rect, pivot, std::move(name));
}

std::shared_ptr<Sprite> Sprite::LoadPng(const ResourceFile& f) {
    auto texture = Resources::Load<Texture>(f.path);
    if (texture == nullptr) return nullptr;
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, {0.5f, 0.5f});
}

}  // namespace engine
