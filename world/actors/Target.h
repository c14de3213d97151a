#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "protocol/protoPB.pb.h"

// Anything the match addresses by id: players, pawns, props, materials,
// triggers, trigger-operated objects.
class Target : public engine::Component {
  public:
    std::int32_t TargetID = 0;
    protoPB::ETargetType TargetType = protoPB::TargetNone;
    bool isTarget = false;
    bool isBeTarget = false;

    // The id part of a name: the text between the first "-" and the next
    // (or the end), as a whole decimal number. None without a "-" or when
    // that text is not a number that fits.
    static std::optional<std::int32_t> IdFromName(std::string_view name);

    // Takes TargetID from the object's name; a name without an id part keeps it.
    void TargetInit();
    void BecomeTarget() { isBeTarget = true; }
    void CancelTarget() { isBeTarget = false; }
    bool IsBeTarget() const { return isBeTarget; }
    bool IsTarget() const { return isTarget; }

    // Layout fields shared by every kind: "TargetID", "TargetType".
    template <class T>
    static void BindTargetFields(engine::FieldBinder<T>& b) {
        b.Field("TargetID", &T::TargetID).Field("TargetType", &T::TargetType);
    }
};
