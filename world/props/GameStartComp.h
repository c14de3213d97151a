#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// On the match hub's object: the wall switched on when the mission starts.
class GameStartComp : public engine::Component {
  public:
    engine::Handle<engine::GameObject> maigcWall;

    void Init();

    static void RegisterType();
};
