/*
 * Follows the match camera from the arrival of the local role, through a walk and a change of
 * height, to the role's destruction. The follower is found in the entered scene and compared with
 * the role's position after stepped frames.
 */
#include <cmath>

#include "engine/core/Object.h"
#include "tests/world/MatchTestSupport.h"
#include "world/camera/CameraFollower.h"

using namespace matchtest;

namespace {

class CameraFollowerTest : public MatchTest {};

TEST_F(CameraFollowerTest, TheCameraStandsOverTheRoleThenFollowsItFromBehindAndStaysWhenItIsGone) {
    GameScene& hub = EnterMatch("GameScene", 1);
    auto* follower = engine::GameObject::FindObjectOfType<CameraFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_NEAR(follower->zOffset, 46.63f, 0.01f);
    MapReply({RoleRecord(1, "ann", 30, 40)});
    engine::Vector3 cam = follower->transform().position();
    EXPECT_FLOAT_EQ(cam.x, 30.0f);
    EXPECT_FLOAT_EQ(cam.z, 40.0f);  // straight above until the next after-update step
    EXPECT_FLOAT_EQ(cam.y, 100.0f);
    Step();
    cam = follower->transform().position();
    // From the first step on, the camera sits behind the role by zOffset: z is 40 minus that
    // offset.
    EXPECT_FLOAT_EQ(cam.z, 40.0f - follower->zOffset);
    Role& me = *hub.LocalRole();
    me.Move(EDirection::Right);
    Step(10);
    cam = follower->transform().position();
    EXPECT_FLOAT_EQ(cam.x, Pos(me).x);
    EXPECT_FLOAT_EQ(cam.z, Pos(me).z - follower->zOffset);
    // Height applies at once, while z is compared after a step, using the follower's current
    // zOffset in case the height has altered it.
    follower->SetCameraHeight(120.0f);
    EXPECT_FLOAT_EQ(follower->transform().position().y, 120.0f);
    Step();
    EXPECT_FLOAT_EQ(follower->transform().position().z, Pos(me).z - follower->zOffset);
    engine::Object::Destroy(me.gameObject());
    Step();  // gone at the end of this frame
    const engine::Vector3 last = follower->transform().position();
    Step(5);
    EXPECT_EQ(follower->transform().position(), last);
}

}  // namespace
