#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

class GameScene;

// A ground spell: lies where it was cast until the server ends it, then
// shows its prop's explosion effect and goes.
class ColliderSpell final : public engine::Component {
  public:
    protoPB::EPropType type = protoPB::PropNone;

    ColliderSpell& Init(GameScene& gameScene);
    void Explosion();

    static void RegisterType();

  private:
    engine::Handle<GameScene> gScene;
};
