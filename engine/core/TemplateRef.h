#pragma once

#include <memory>
#include <string>
#include <utility>

namespace engine {

class Template;

// A component field naming a template by resource path ("Prefab/Role/Ghost/ghost").
// Copies keep the path; the template is loaded on first use and cached.
class TemplateRef {
  public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    // Null when the path is empty or names no template.
    std::shared_ptr<const Template> Get() const;
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.path_ == b.path_; }

  private:
    std::string path_;
    mutable std::shared_ptr<const Template> cached_;
};

}  // namespace engine
