#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

namespace engine {
class GameObject;
class Sprite;
class Text;
}  // namespace engine

struct BagItem;

// One cell of the prop bar: the prop's icon and count; a tap selects it.
class Prop2dItem final : public engine::Component {
  public:
    using SelectItemCallBack = std::function<void(protoPB::EPropType)>;

    engine::Handle<engine::GameObject> childBtnObj;
    engine::Handle<engine::Text> countText;
    protoPB::EPropType type = protoPB::PropNone;
    int count = 0;
    SelectItemCallBack selectedCallBack;

    void SetData(const BagItem& bagItem, SelectItemCallBack callback);
    void SetCount(int val);
    int SubCount(int val);
    // The icon button's click (bound in the layout).
    void SelectedItem();
    protoPB::EPropType GetPropType() const { return type; }
    std::shared_ptr<const engine::Sprite> GetSprite() const;

    static void RegisterType();

  private:
    void ShowCount();
};
