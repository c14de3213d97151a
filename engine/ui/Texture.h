#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct ResourceFile;

// An image file known by its size; the pixels are read by the window
// backend from the file when it first draws the texture.
class Texture {
  public:
    Texture(std::string path, std::filesystem::path file, int width, int height)
        : path_(std::move(path)), file_(std::move(file)), width_(width), height_(height) {}

    const std::string& path() const { return path_; }  // resource path, "Texture/Prop/bomb"
    const std::filesystem::path& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The resource loader for ".png": reads the size from the PNG header;
    // null (with a warning line) for a file that is not a PNG.
    static std::shared_ptr<Texture> LoadPng(const ResourceFile& f);

  private:
    std::string path_;
    std::filesystem::path file_;
    int width_;
    int height_;
};

}  // namespace engine
