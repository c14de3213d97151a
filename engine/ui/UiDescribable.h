#pragma once

#include <string>

namespace engine {

// Widgets that report their state in one line for test dumps and logs.
class UiDescribable {
  public:
    virtual ~UiDescribable() = default;
    virtual std::string Describe() const = 0;
};

}  // namespace engine
