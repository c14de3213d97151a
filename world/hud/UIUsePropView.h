/*
 * Declares a column that stands between three others: the scroll list that moves the content, the
 * buttons that ask it for their scale and colour, and the prop bar that hears of the selection.
 * Callers add, remove and pick buttons by prop type, while the index methods stay private. The
 * step and resting place measured in Init feed the layout and the selection.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Rect.h"
#include "protocol/protoPB.pb.h"

namespace engine {
class RectTransform;
}

class CDComponent;
class PropScrollView;
class UIOneStepScrollView;
class UsePropBtnItem;

// The use-prop column: one button per prop type in arrival order; the
// button under the fixed selection frame is the selected one.
class UIUsePropView final : public engine::Component {
  public:
    static constexpr float itemPadding = 50.0f;
    static constexpr float MinDrag = 40.0f;
    static constexpr float UseCoolDown = 1.5f;

    // Run with the prop type when a button is tapped; while it is empty, a tap does nothing and
    // starts no cooldown.
    std::function<void(protoPB::EPropType)> UsePropCallback;
    engine::Handle<UIOneStepScrollView> uiOneStepView;
    engine::TemplateRef useBtnPrefab;
    engine::Handle<engine::RectTransform> selectRect;
    engine::Handle<CDComponent> cdComp;
    engine::Rect worldSelectRect;
    // The distance between neighbouring buttons, with y positive; later buttons subtract it.
    engine::Vector2 oneStepVec{0.0f};
    engine::Vector2 bigScale{1.0f};
    engine::Color itemDeselectColor{1.0f, 1.0f, 1.0f, 1.0f / 3.0f};
    // Kept in top-to-bottom order, so an index times the step gives a button's distance from the
    // first.
    std::vector<engine::Handle<UsePropBtnItem>> itemList;
    engine::Handle<PropScrollView> propView;
    engine::Vector2 contentPosition{0.0f};

    void Init(PropScrollView& psView);
    void AddItem(protoPB::EPropType pType);
    void SubItem(protoPB::EPropType pType);
    void PropViewSelectItem(protoPB::EPropType pType);
    void RefreshCurSelect();
    void OnChangeItem() { RefreshCurSelect(); }
    void ItemMove(int sIndex, int eIndex, float length);
    void ShowCoolDown(float time);

    engine::Vector2 ItemBigScale() const { return bigScale; }
    engine::Color ItemDeselectColor() const { return itemDeselectColor; }
    PropScrollView* PropView() const { return propView.Get(); }
    UsePropBtnItem* SelectedItem() const;
    int IndexOf(protoPB::EPropType pType) const;

    static void RegisterType();

  private:
    engine::RectTransform* Content() const;
    int SelectedIndex() const;
    void Select(int index);
    void PlaceItems(int selectIndex);
    engine::Vector2 FirstPlace() const;
};
