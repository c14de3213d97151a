/*
 * Keeps the prop bar's cells in step with the bag, and its selection in step with the use-prop
 * column. Adding or subtracting an item creates, refreshes or removes a cell, and the column hears
 * only when a type appears or goes. A tap marks the cell here first, then goes on to the column. A
 * changed selection is sent to the server when a model in hand is involved.
 */
#include "world/hud/PropScrollView.h"

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "net/Client.h"
#include "world/hud/UIUsePropView.h"
#include "world/props/BagItem.h"

void PropScrollView::Start() {
    // A second run would drop the current selection and initialise the column again.
    if (started) return;
    started = true;
    if (auto* grid = GetComponentInChildren<engine::GridLayoutGroup>(true)) content = &grid->gameObject();
    currentSelectItem.Reset();
    if (auto* column = usePropView.Get()) column->Init(*this);
}

void PropScrollView::AddItem(const BagItem& bagItem) {
    // The bag may fill the bar before the scene's first frame.
    Start();
    if (Prop2dItem* cell = Cell(bagItem.type)) {
        // The item's Count goes in as the new count; it is not added to the old one.
        cell->SetCount(bagItem.Count);
        return;
    }
    engine::GameObject* parent = content.Get();
    engine::GameObject* obj =
        Instantiate(prop2dItemPrefab, parent != nullptr ? &parent->transform() : &transform());
    Prop2dItem* cell = obj != nullptr ? obj->GetComponent<Prop2dItem>() : nullptr;
    if (cell == nullptr) {
        engine::Log::Error("prop bar cell template without a cell: " + prop2dItemPrefab.path());
        if (obj != nullptr) DestroyImmediate(obj);
        return;
    }
    SetBackground(*obj, defaultBgColor);
    // The cell keeps a handle, so a tap after the bar is gone does nothing.
    engine::Handle<PropScrollView> self(this);
    cell->SetData(bagItem, [self](protoPB::EPropType t) {
        if (PropScrollView* bar = self.Get()) bar->OnPropViewSelectItem(t);
    });
    // Entered before the column is told, so a selection coming back from it finds the cell.
    prop2dItemDic[bagItem.type] = cell;
    if (auto* column = usePropView.Get()) column->AddItem(bagItem.type);
}

void PropScrollView::SubItemCount(protoPB::EPropType type, int count) {
    // Nothing to take for counts below one; a negative one would add.
    if (count < 1) {
        engine::Log::Warning("prop bar: ignored a subtraction of " + std::to_string(count));
        return;
    }
    Prop2dItem* cell = Cell(type);
    if (cell == nullptr || cell->SubCount(count) > 0) return;
    // Erasing the entry first makes Cell(type) return null while the column reacts.
    prop2dItemDic.erase(type);
    // The column selects the next button below; the report to the server
    // compares it with the type that went, not with no type at all.
    if (currentSelectItem == &cell->gameObject()) {
        currentSelectItem.Reset();
        goneSelectedType = type;
    }
    Destroy(cell->gameObject());
    if (auto* column = usePropView.Get()) column->SubItem(type);
    // Cleared so that a later selection made from nothing compares with PropNone.
    goneSelectedType = protoPB::PropNone;
}

void PropScrollView::OnPropViewSelectItem(protoPB::EPropType type) {
    SelectedItem(type);
    if (auto* column = usePropView.Get()) column->PropViewSelectItem(type);
}

void PropScrollView::SelectedItem(protoPB::EPropType type) {
    Prop2dItem* cell = Cell(type);
    if (cell == nullptr) return;
    // Read before the selection moves. If selected type A runs out and the column picks B, old is
    // A, not PropNone.
    const protoPB::EPropType old = currentSelectItem ? SelectedType() : goneSelectedType;
    if (engine::GameObject* prev = currentSelectItem.Get()) SetBackground(*prev, defaultBgColor);
    currentSelectItem = &cell->gameObject();
    SetBackground(cell->gameObject(), selectedBgColor);
    if (type == old) return;
    const Global& g = Global::Instance();
    // Going from a prop with a model to one without is still sent; between two without, nothing
    // is.
    if (g.PropInHandPrefab(old) != nullptr || g.PropInHandPrefab(type) != nullptr)
        RequestShowPropInHand(type);
}

void PropScrollView::RequestShowPropInHand(protoPB::EPropType type) {
    Client* client = Client::GetInstance();
    if (client == nullptr) return;
    protoPB::OpSelectProp select;
    select.set_proptype(type);
    protoPB::OperatePackage op;
    op.set_optype(protoPB::SelectedProp);
    op.set_oprole(client->LocalRoleID());
    op.set_data(select.SerializeAsString());
    const std::string bytes = op.SerializeAsString();
    client->Send(Package(static_cast<std::int16_t>(protoPB::ReqOperate), {bytes.begin(), bytes.end()}));
}

// Null means no entry or a destroyed cell; AddItem then builds a new one over the stale entry.
Prop2dItem* PropScrollView::Cell(protoPB::EPropType type) const {
    const auto it = prop2dItemDic.find(type);
    return it != prop2dItemDic.end() ? it->second.Get() : nullptr;
}

protoPB::EPropType PropScrollView::SelectedType() const {
    const engine::GameObject* obj = currentSelectItem.Get();
    const auto* cell = obj != nullptr ? obj->GetComponent<Prop2dItem>() : nullptr;
    return cell != nullptr ? cell->type : protoPB::PropNone;
}

void PropScrollView::SetBackground(engine::GameObject& cell, const engine::Color& c) {
    if (auto* bg = cell.GetComponent<engine::Image>()) bg->SetColor(c);
}

void PropScrollView::RegisterType() {
    engine::ComponentRegistry::Register<PropScrollView>(
        "PropScrollView", [](engine::FieldBinder<PropScrollView>& b) {
            // The layout supplies only these two; content is looked up in Start.
            b.Field("prop2dItemPrefab", &PropScrollView::prop2dItemPrefab)
                .Field("usePropView", &PropScrollView::usePropView);
        });
}
