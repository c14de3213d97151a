#pragma once

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"
#include "protocol/protoPB.pb.h"
#include "world/hud/Prop2dItem.h"

namespace engine {
class GameObject;
}

class UIUsePropView;
struct BagItem;

// The prop bar: one cell per prop type held; a tap selects the type here
// and in the use-prop column.
class PropScrollView final : public engine::Component {
  public:
    using SelectItemCallBack = Prop2dItem::SelectItemCallBack;

    engine::TemplateRef prop2dItemPrefab;
    engine::Handle<UIUsePropView> usePropView;
    std::map<protoPB::EPropType, engine::Handle<Prop2dItem>> prop2dItemDic;
    engine::Handle<engine::GameObject> content;
    // Opaque for the selected cell; the others get an alpha of 100/255, about 0.39.
    engine::Color selectedBgColor{1.0f, 1.0f, 150.0f / 255.0f, 1.0f};
    engine::Color defaultBgColor{30.0f / 255.0f, 0.0f, 0.0f, 100.0f / 255.0f};
    engine::Handle<engine::GameObject> currentSelectItem;

    void AddItem(const BagItem& bagItem);
    void SubItemCount(protoPB::EPropType type, int count);
    void OnPropViewSelectItem(protoPB::EPropType type);
    void SelectedItem(protoPB::EPropType type);
    void RequestShowPropInHand(protoPB::EPropType type);
    Prop2dItem* Cell(protoPB::EPropType type) const;
    protoPB::EPropType SelectedType() const;

    void Start() override;

    static void RegisterType();

  private:
    void SetBackground(engine::GameObject& cell, const engine::Color& c);
    bool started = false;
    // The selected type while its cell is being taken away.
    protoPB::EPropType goneSelectedType = protoPB::PropNone;
};
