#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"
#include "world/movement/EDirection.h"

class DirectionButton;
struct BagItem;

// The match HUD's controller: the direction pad, and the prop and operate
// controls bound to the local role. The prop bar, the use-prop column and
// the countdown join this layout with the rest of the HUD.
class GameMainUI final : public engine::Component {
  public:
    using UsePropCallBack = std::function<void(protoPB::EPropType)>;
    using OperateCallBack = std::function<void()>;

    engine::Handle<DirectionButton> directionButton;

    void RegisterMoveCallBack(std::function<void(EDirection)> fn);
    void RegisterUsePropCallBack(UsePropCallBack fn) { usePropCallBack = std::move(fn); }
    void RegisterOperateCallBack(OperateCallBack fn) { operateCallBack = std::move(fn); }
    void AddBagItem(const BagItem& item);
    void SubBagItem(protoPB::EPropType type, int count);
    void DisableOperate() { operateEnabled = false; }
    bool OperateEnabled() const { return operateEnabled; }

    // What the controls call.
    void UseProp(protoPB::EPropType type) const {
        if (usePropCallBack) usePropCallBack(type);
    }
    void Operate() const {
        if (operateCallBack) operateCallBack();
    }

    static void RegisterType();

  private:
    UsePropCallBack usePropCallBack;
    OperateCallBack operateCallBack;
    bool operateEnabled = true;
};
