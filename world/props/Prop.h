#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Math.h"
#include "world/actors/Target.h"

// A prop lying on the map: its kind and how many it gives. A prop the
// registry makes falls out of a role's bag before it can be picked up.
class Prop : public Target {
  public:
    // The fall advances by one fixed step per timer call, so it lasts the
    // same at any frame rate: five calls up, five calls down.
    static constexpr float kFlyStep = 0.2f;
    static constexpr float kFlyPeriod = 0.1f;
    static constexpr float kFlyHeight = 10.0f;
    static constexpr float kFlyScale = 1.5f;

    protoPB::EPropType PropType = protoPB::PropNone;
    std::int32_t Count = 1;

    void Init() { TargetInit(); }
    void FallFromRole() { bFromRoleBag = true; }
    bool FromRoleBag() const { return bFromRoleBag; }

    // Layout fields of every prop kind: the target's, "PropType", "Count".
    template <class T>
    static void BindPropFields(engine::FieldBinder<T>& b);

    static void RegisterTypes();

  protected:
    // Switches the collider off and starts flying up; the collider comes
    // back when the prop has fallen back.
    void FallAnime();

  private:
    void FlyScale();
    void FallScale();
    void SetColliderEnabled(bool on);

    bool bFromRoleBag = false;
    engine::Vector3 fromPosition{0.0f};
    engine::Vector3 toPosition{0.0f};
    engine::Vector3 fromScale{1.0f};
    engine::Vector3 toScale{1.0f};
    float flyPassTime = 0.0f;
};

// Reads a protocol enumeration from a layout, as its name or its number.
template <class E, class Parse>
E ReadProtoEnum(const nlohmann::json& j, Parse parse) {
    if (j.is_number_integer()) return static_cast<E>(j.get<int>());
    E value{};
    if (!j.is_string() || !parse(j.template get<std::string>(), &value)) {
        throw std::runtime_error("unknown value " + j.dump());
    }
    return value;
}

template <class T>
void Prop::BindPropFields(engine::FieldBinder<T>& b) {
    Target::BindTargetFields(b);
    b.Custom(
         "PropType",
         [](T& p, const nlohmann::json& j, const engine::RefResolver&) {
             p.PropType = ReadProtoEnum<protoPB::EPropType>(
                 j,
                 [](const std::string& n, protoPB::EPropType* v) { return protoPB::EPropType_Parse(n, v); });
         },
         [](T& dst, const T& src, const engine::CopyMap&) { dst.PropType = src.PropType; })
        .Field("Count", &T::Count);
}
