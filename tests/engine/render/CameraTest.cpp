/*
 * Checks which camera counts as main and how points map between world and screen. Screen points
 * are pixels counted from the lower left corner, with the depth along the view in z. The screen
 * size is global state, so the fixture sets it to 1280 by 720 before each test and again
 * afterwards, and most expected pixels rest on that size.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using engine::Camera;
using engine::Screen;
using engine::Vector3;

namespace {

class CameraScene : public ::testing::Test {
  protected:
    CameraScene() {
        engine::RenderSystem::Install(harness.engine());
        Screen::SetResolution(1280, 720);
    }
    ~CameraScene() override { Screen::SetResolution(1280, 720); }

    Camera& MakeCamera(const char* name, const char* tag = "Untagged") {
        auto& go = engine::GameObject::Create(name);
        // Tagged before the camera is added, so the camera goes live with its tag in place.
        go.SetTag(tag);
        return go.AddComponent<Camera>();
    }

    engine::TestHarness harness;
};

TEST_F(CameraScene, MainIsTheTaggedCameraElseTheFirstLiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("ui");
    EXPECT_EQ(Camera::main(), &first);
    Camera& tagged = MakeCamera("camera", "MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    // Enabled again, so the next fallback can come only from the inactive object.
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(CameraScene, WorldToScreenPointPerspective) {
    Camera& cam = MakeCamera("camera", "MainCamera");
    cam.fieldOfView = 90.0f;  // at depth d the view is 2d high
    const float ratio = 1280.0f / 720.0f;
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    };
    // At depth 10 the view reaches 10 up and 10 * ratio, about 17.8, to the right. The lower left
    // point lies at -0.5 of both, which gives (-0.5 * 0.5 + 0.5) * 1280 = 320, and 180 in the same
    // way.
    const Case cases[] = {
        {"straight ahead: the centre", Vector3(0.0f, 0.0f, 10.0f), Vector3(640.0f, 360.0f, 10.0f)},
        {"top edge", Vector3(0.0f, 10.0f, 10.0f), Vector3(640.0f, 720.0f, 10.0f)},
        {"right edge", Vector3(10.0f * ratio, 0.0f, 10.0f), Vector3(1280.0f, 360.0f, 10.0f)},
        {"lower left quarter", Vector3(-5.0f * ratio, -5.0f, 10.0f), Vector3(320.0f, 180.0f, 10.0f)},
        {"in the camera plane: no division by zero", Vector3(0.0f, 0.0f, 0.0f),
         Vector3(640.0f, 360.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST_F(CameraScene, WorldToScreenPointFollowsTheCameraAndTheScreen) {
    Camera& cam = MakeCamera("camera", "MainCamera");
    // A follow camera high above, looking straight down.
    cam.transform().SetPosition(Vector3(5.0f, 100.0f, 5.0f));
    // Turns the view from +z to straight down, so the depth of the point below is 100 - 16 = 84.
    cam.transform().SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
    Vector3 s = cam.WorldToScreenPoint(Vector3(5.0f, 16.0f, 5.0f));
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.y, 360.0f, 1e-2f);
    EXPECT_NEAR(s.z, 84.0f, 1e-3f);
    // Up on the screen is +z in the world for this camera.
    EXPECT_GT(cam.WorldToScreenPoint(Vector3(5.0f, 16.0f, 15.0f)).y, 360.0f);

    // The point is still on the view axis, so only the new screen size can move it, to the new
    // centre.
    Screen::SetResolution(800, 600);
    s = cam.WorldToScreenPoint(Vector3(5.0f, 16.0f, 5.0f));
    EXPECT_NEAR(s.x, 400.0f, 1e-2f);
    EXPECT_NEAR(s.y, 300.0f, 1e-2f);
    // A point behind the camera reports a negative depth for callers to skip.
    EXPECT_LT(cam.WorldToScreenPoint(Vector3(5.0f, 200.0f, 5.0f)).z, 0.0f);
}

TEST_F(CameraScene, OrthographicAndTheWayBack) {
    Camera& cam = MakeCamera("camera", "MainCamera");
    cam.orthographic = true;
    // Half the height of the view, so y = 10 is the top edge at any depth.
    cam.orthographicSize = 10.0f;
    const Vector3 s = cam.WorldToScreenPoint(Vector3(0.0f, 10.0f, 50.0f));
    EXPECT_NEAR(s.y, 720.0f, 1e-2f) << "depth does not shrink an orthographic view";
    // The z of the screen point picks the depth; without it a pixel would stand for a whole ray.
    const Vector3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(back.y, 10.0f, 1e-3f);
    EXPECT_NEAR(back.z, 50.0f, 1e-3f);

    cam.orthographic = false;
    const Vector3 p(3.0f, -2.0f, 20.0f);
    const Vector3 round = cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p));
    EXPECT_NEAR(round.x, p.x, 1e-3f);
    EXPECT_NEAR(round.y, p.y, 1e-3f);
    EXPECT_NEAR(round.z, p.z, 1e-3f);
}

TEST_F(CameraScene, ProjectionMatricesAgreeWithWorldToScreen) {
    Camera& cam = MakeCamera("camera", "MainCamera");
    cam.transform().SetPosition(Vector3(1.0f, 2.0f, -3.0f));
    cam.transform().SetRotation(engine::Euler(20.0f, 30.0f, 0.0f));
    const Vector3 p(4.0f, 1.0f, 12.0f);
    const glm::vec4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * glm::vec4(p, 1.0f);
    const Vector3 s = cam.WorldToScreenPoint(p);
    // Dividing by w gives -1 to 1 across the view; half of that plus 0.5 is 0 to 1, then pixels. y
    // needs no flip, as both count upwards.
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, s.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720.0f, s.y, 1e-2f);
}

}  // namespace
