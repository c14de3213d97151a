/*
 * Builds a column of prop buttons and ties the selection to whichever one lies under a fixed
 * frame. Each button stands one step below the one before it, and the content or the buttons are
 * shifted by whole steps to bring another to the frame. RefreshCurSelect works out the selected
 * index from positions, so places must be set before it runs. The scroll list holds the first,
 * last and selected transforms that this code writes and the drag limits read. Init must come
 * before AddItem, because it measures the step.
 */
#include "world/hud/UIUsePropView.h"

#include <cmath>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "world/hud/CDComponent.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/UIOneStepScrollView.h"
#include "world/hud/UsePropBtnItem.h"

namespace {
// Buttons are anchored at the content's pivot, so their anchored position is
// their place in the content's own units.
engine::Vector2 PlaceOf(const UsePropBtnItem& item) {
    const auto* rt = item.GetComponent<engine::RectTransform>();
    return rt != nullptr ? rt->anchoredPosition() : engine::Vector2(0.0f);
}

void PlaceAt(UsePropBtnItem& item, engine::Vector2 p) {
    if (auto* rt = item.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(p);
}

// Measures a button by making a short-lived copy under the given parent. The copy is destroyed at
// once, so it doesn't linger among the real buttons; a zero size means there was no copy or no
// rectangle to measure.
engine::Vector2 TemplateSize(const engine::TemplateRef& tmpl, engine::Transform& parent) {
    engine::GameObject* probe = engine::Object::Instantiate(tmpl, &parent);
    if (probe == nullptr) return engine::Vector2(0.0f);
    const auto* rt = probe->GetComponent<engine::RectTransform>();
    const engine::Vector2 size = rt != nullptr ? rt->rect().size() : engine::Vector2(0.0f);
    engine::Object::DestroyImmediate(probe);
    return size;
}
}  // namespace

engine::RectTransform* UIUsePropView::Content() const {
    UIOneStepScrollView* list = uiOneStepView.Get();
    return list != nullptr ? list->content().Get() : nullptr;
}

void UIUsePropView::Init(PropScrollView& psView) {
    propView = &psView;
    itemList.clear();
    engine::RectTransform* content = Content();
    if (content == nullptr) {
        engine::Log::Error("use-prop column without a list content");
        return;
    }
    const engine::Vector2 size = TemplateSize(useBtnPrefab, content->transform());
    // A button 100 high gives a step of 150.
    oneStepVec = {0.0f, size.y + itemPadding};
    engine::RectTransform* frame = selectRect.Get();
    // A button template of no size would give an endless scale.
    if (frame != nullptr && size.x > 0.0f && size.y > 0.0f) {
        // Each axis has its own scale: a 120 by 120 frame over a 100 by 80 button gives 1.2 by
        // 1.5.
        bigScale = frame->rect().size() / size;
    } else {
        engine::Log::Warning("use-prop column: button template or frame without a size");
        bigScale = engine::Vector2(1.0f);
    }
    // The content's resting place, with the first button at the frame. PlaceItems counts its
    // offset from here, and SubItem returns to it when the column empties.
    contentPosition = content->anchoredPosition();
    if (frame != nullptr) {
        // The frame sits on the content's centre, where the first button goes.
        frame->SetPosition(engine::Vector3(content->worldRect().center(), 0.0f));
        worldSelectRect = frame->worldRect();
    }
    if (UIOneStepScrollView* list = uiOneStepView.Get()) {
        // The callback holds a handle, not a bare pointer, and does nothing once the column can't
        // be reached through it.
        engine::Handle<UIUsePropView> self(this);
        list->InitData(MinDrag, oneStepVec, [self] {
            if (UIUsePropView* column = self.Get()) column->OnChangeItem();
        });
        list->EmptyItem();
    }
    if (CDComponent* cd = cdComp.Get()) cd->gameObject().SetActive(false);
}

engine::Vector2 UIUsePropView::FirstPlace() const {
    const engine::RectTransform* content = Content();
    return content != nullptr ? content->rect().center() : engine::Vector2(0.0f);
}

void UIUsePropView::AddItem(protoPB::EPropType pType) {
    engine::RectTransform* content = Content();
    UIOneStepScrollView* list = uiOneStepView.Get();
    if (content == nullptr || list == nullptr) return;
    engine::GameObject* obj = Instantiate(useBtnPrefab, &content->transform());
    UsePropBtnItem* item = obj != nullptr ? obj->GetComponent<UsePropBtnItem>() : nullptr;
    if (item == nullptr) {
        engine::Log::Error("use-prop button template without a button: " + useBtnPrefab.path());
        if (obj != nullptr) DestroyImmediate(obj);
        return;
    }
    if (auto* rt = item->GetComponent<engine::RectTransform>()) {
        // Anchoring at the pivot is what lets FirstPlace, the content's centre, serve as an
        // anchored position.
        rt->SetAnchorMin(content->pivot());
        rt->SetAnchorMax(content->pivot());
    }
    item->Init(pType, Global::Instance().GetPropSprite(pType), *this);
    // Read before the new button joins the list, or it would be taken as its own predecessor.
    const UsePropBtnItem* last = itemList.empty() ? nullptr : itemList.back().Get();
    itemList.emplace_back(item);
    engine::Transform& t = item->transform();
    if (list->firstTran && last != nullptr) {
        // With the first button at height 0 and a step of 150, the next ones stand at -150 and
        // -300.
        PlaceAt(*item, PlaceOf(*last) - oneStepVec);
    } else {
        PlaceAt(*item, FirstPlace());
        list->firstTran = &t;
    }
    list->lastTran = &t;
    // An existing selection stays, since a button added at the end moves none of the others.
    if (!list->selectedTran) RefreshCurSelect();
}

int UIUsePropView::IndexOf(protoPB::EPropType pType) const {
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        const UsePropBtnItem* item = itemList[i].Get();
        if (item != nullptr && item->propType == pType) return static_cast<int>(i);
    }
    return -1;
}

// Finds the list's selected transform among the buttons by address. -1 covers a missing list, no
// selection and a transform that isn't in the column.
int UIUsePropView::SelectedIndex() const {
    const UIOneStepScrollView* list = uiOneStepView.Get();
    const engine::Transform* sel = list != nullptr ? list->selectedTran.Get() : nullptr;
    if (sel == nullptr) return -1;
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        if (const UsePropBtnItem* item = itemList[i].Get(); item != nullptr && &item->transform() == sel)
            return static_cast<int>(i);
    }
    return -1;
}

UsePropBtnItem* UIUsePropView::SelectedItem() const {
    const int i = SelectedIndex();
    return i >= 0 ? itemList[static_cast<std::size_t>(i)].Get() : nullptr;
}

// The index must lie within itemList; RefreshCurSelect checks that before calling. The list is
// given the selection before Selected runs, so the prop bar it notifies can already find this
// button through SelectedItem.
void UIUsePropView::Select(int index) {
    UsePropBtnItem* item = itemList[static_cast<std::size_t>(index)].Get();
    if (item == nullptr) return;
    if (UIOneStepScrollView* list = uiOneStepView.Get()) list->selectedTran = &item->transform();
    item->Selected();
}

void UIUsePropView::RefreshCurSelect() {
    UIOneStepScrollView* list = uiOneStepView.Get();
    if (list == nullptr || !list->firstTran || itemList.empty()) return;
    // The old button is found through selectedTran, so it has to be deselected before that handle
    // is reset.
    if (UsePropBtnItem* sel = SelectedItem()) sel->Deselect();
    list->selectedTran.Reset();
    // Read afresh, as the frame may have moved on the screen since Init.
    if (const engine::RectTransform* frame = selectRect.Get()) worldSelectRect = frame->worldRect();
    // Screen heights turned into the list's own units before dividing by its step,
    // so a scaled interface picks the same button.
    const float firstY = list->firstTran->position().y;
    const float rise = list->ScreenToListHeight(firstY - worldSelectRect.y);
    // With a step of 150, a first button 310 units above the frame's y gives 2.07, so index 2. A
    // step that isn't positive gives -1, and an index outside the list falls back to the first
    // button.
    const float k = oneStepVec.y > 0.0f ? std::trunc(rise / oneStepVec.y) : -1.0f;
    const bool inList = std::isfinite(k) && k >= 0.0f && k < static_cast<float>(itemList.size());
    Select(inList ? static_cast<int>(k) : 0);
}

void UIUsePropView::PropViewSelectItem(protoPB::EPropType pType) {
    const int i = IndexOf(pType);
    const int s = SelectedIndex();
    if (i >= 0 && s < 0) return;
    // Shifts the buttons and leaves the content where it is: going from index 1 to 3 with a step
    // of 150 raises each button by 300, which puts the wanted one where the selected one stood. A
    // type without a button skips the shift and only refreshes the selection.
    if (i >= 0) ItemMove(0, static_cast<int>(itemList.size()), static_cast<float>(i - s) * oneStepVec.y);
    RefreshCurSelect();
}

void UIUsePropView::ItemMove(int sIndex, int eIndex, float length) {
    // The end is exclusive and both bounds are clamped, so a range wider than the list is
    // harmless.
    const int end = std::min(eIndex, static_cast<int>(itemList.size()));
    for (int i = std::max(sIndex, 0); i < end; ++i) {
        if (UsePropBtnItem* item = itemList[static_cast<std::size_t>(i)].Get())
            PlaceAt(*item, PlaceOf(*item) + engine::Vector2(0.0f, length));
    }
}

void UIUsePropView::SubItem(protoPB::EPropType pType) {
    const int b = IndexOf(pType);
    if (b < 0) return;
    // Both indexes are taken before the erase, which moves each later button down by one.
    const int s = SelectedIndex();
    if (UsePropBtnItem* item = itemList[static_cast<std::size_t>(b)].Get()) Destroy(item->gameObject());
    itemList.erase(itemList.begin() + b);
    UIOneStepScrollView* list = uiOneStepView.Get();
    if (list == nullptr) return;
    // Any of the three transforms may belong to the removed button, so they are cleared here and
    // set again by PlaceItems and RefreshCurSelect.
    list->EmptyItem();
    if (itemList.empty()) {
        if (engine::RectTransform* content = Content()) content->SetAnchoredPosition(contentPosition);
        return;
    }
    // Any button may go (a use echo after the selection moved, a death):
    // the rest close up and the frame keeps the selected one, or takes
    // the next (the previous when the last went).
    const int n = static_cast<int>(itemList.size());
    // Take four buttons with index 2 selected: removing 0 keeps 1, removing 3 keeps 2, and
    // removing 2 itself keeps 2, now the next button. If 3 is both selected and removed, the
    // result is 2.
    const int keep = s == b || s < 0 ? std::min(b, n - 1) : (s > b ? s - 1 : s);
    PlaceItems(keep);
    RefreshCurSelect();
}

// Lays the buttons out by index, which also wipes out shifts made by ItemMove, then offsets the
// content to match. For index 2 and a step of 150 the button sits 300 below the first and the
// content 300 above its resting place, so the two cancel out at the frame. The list must not be
// empty, because its front and back are read.
void UIUsePropView::PlaceItems(int selectIndex) {
    UIOneStepScrollView* list = uiOneStepView.Get();
    engine::RectTransform* content = Content();
    if (list == nullptr || content == nullptr) return;
    const engine::Vector2 first = FirstPlace();
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        if (UsePropBtnItem* item = itemList[i].Get())
            PlaceAt(*item, first - oneStepVec * static_cast<float>(i));
    }
    content->SetAnchoredPosition(contentPosition + oneStepVec * static_cast<float>(selectIndex));
    if (UsePropBtnItem* front = itemList.front().Get()) list->firstTran = &front->transform();
    if (UsePropBtnItem* back = itemList.back().Get()) list->lastTran = &back->transform();
}

void UIUsePropView::ShowCoolDown(float time) {
    CDComponent* cd = cdComp.Get();
    if (cd == nullptr) return;
    // Init hides the counter's object, so it has to be switched on here.
    cd->gameObject().SetActive(true);
    cd->StartCounter(time);
}

void UIUsePropView::RegisterType() {
    engine::ComponentRegistry::Register<UIUsePropView>(
        "UIUsePropView", [](engine::FieldBinder<UIUsePropView>& b) {
            b.Field("uiOneStepView", &UIUsePropView::uiOneStepView)
                .Field("useBtnPrefab", &UIUsePropView::useBtnPrefab)
                .Field("selectRect", &UIUsePropView::selectRect)
                .Field("cdComp", &UIUsePropView::cdComp);
        });
}
