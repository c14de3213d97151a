#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The raw bytes of a resource file (configuration tables, INI, JSON, text).
class TextAsset {
  public:
    TextAsset(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}

    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }
    std::string_view text() const { return bytes_; }

  private:
    std::string name_;
    std::string bytes_;
};

}  // namespace engine
