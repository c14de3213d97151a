#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

// Placement of an object and its place in the hierarchy. World values are
// derived from the parents on each read (parent rotation and component-wise
// scale; no shear).
class Transform final : public Component {
  public:
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }

    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = Euler(degrees); }

    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vec3::Forward; }
    Vector3 right() const { return rotation() * Vec3::Right; }
    Vector3 up() const { return rotation() * Vec3::Up; }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Inverse(rotation()) * world; }

    void Translate(const Vector3& delta, Space space = Space::Self);
    // Turns about an axis by degrees; Space::World: a world axis through the
    // object's position; Space::Self: an axis of the object's own frame.
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    // Turns +z towards the point; nothing changes when the point is the position.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::Up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::Up) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps world placement; false keeps the local values.
    // A parent inside this object's own subtree is refused with an error line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Relative path of child names ("Body/R_Hand/R_Weapon"), inactive children
    // included; null when a step is missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // "root/child/leaf", for logs.
    std::string GetPath() const;

  private:
    friend class GameObject;
    friend class Engine;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
