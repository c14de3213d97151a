#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

class UIUsePropView;

// One button of the use-prop column; only the selected one takes taps.
class UsePropBtnItem final : public engine::Component {
  public:
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::Image> btnImage;
    protoPB::EPropType propType = protoPB::PropNone;
    engine::Handle<UIUsePropView> owner;

    void Init(protoPB::EPropType pType, std::shared_ptr<const engine::Sprite> icon, UIUsePropView& upv);
    void Selected();
    void Deselect();
    // The button's click (bound in the layout).
    void OnClickUseProp();
    protoPB::EPropType PropType() const { return propType; }
    bool IsSelected() const { return selected; }

    static void RegisterType();

  private:
    bool selected = false;
};
