/*
 * Keeps the camera at a set height over a followed object, shifted back along z. Awake sets the
 * height and works out the shift, SetPlayerTransform picks the object, and LateUpdate then follows
 * its x and z; with nothing to follow, the camera stays put.
 */
#include "world/camera/CameraFollower.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void CameraFollower::Awake() {
    const engine::Vector3 p = transform().position();
    transform().SetPosition(engine::Vector3(p.x, cameraHeight, p.z));
    // The angle is in radians, about 25 degrees, so a height of 10 gives a shift of about 4.66.
    zOffset = std::tan(0.43633232f) * cameraHeight;
}

void CameraFollower::SetPlayerTransform(engine::GameObject& playerObj) {
    playerTransform = &playerObj.transform();
    const engine::Vector3 p = playerObj.transform().position();
    transform().SetPosition(engine::Vector3(p.x, cameraHeight, p.z));
}

void CameraFollower::SetCameraHeight(float val) {
    cameraHeight = val;
    const engine::Transform* followed = playerTransform.Get();
    const engine::Vector3 p = followed ? followed->position() : transform().position();
    transform().SetPosition(engine::Vector3(p.x, val, p.z));
}

void CameraFollower::LateUpdate() {
    const engine::Transform* followed = playerTransform.Get();
    if (followed == nullptr) return;
    const engine::Vector3 p = followed->position();
    transform().SetPosition(engine::Vector3(p.x, transform().position().y, p.z - zOffset));
}

void CameraFollower::RegisterType() {
    engine::ComponentRegistry::Register<CameraFollower>(
        "CameraFollower", [](engine::FieldBinder<CameraFollower>& b) {
            b.Field("cameraHeight", &CameraFollower::cameraHeight);
        });
}
