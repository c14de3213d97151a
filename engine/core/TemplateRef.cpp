/*
 * Loads a referenced template on demand and keeps it for later calls.
 */
#include "engine/core/TemplateRef.h"

#include "engine/core/Resources.h"
#include "engine/core/Template.h"

namespace engine {

std::shared_ptr<const Template> TemplateRef::Get() const {
    // A load that gives null is not remembered, so the next call tries again.
    if (!cached_ && !path_.empty()) cached_ = Resources::Load<Template>(path_);
    return cached_;
}

}  // namespace engine
