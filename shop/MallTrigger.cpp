/*
 * Opens a shop panel when the local avatar enters a zone's trigger volume. The zone's tag picks
 * the template, which is created under the panel root and told its tag through Init. The static
 * IsInMall is shared by the zones: it is set here only once a panel stands, and
 * UIMallPanelBase::OnClose clears it, so a failed attempt leaves the zones ready for another
 * entry.
 */
#include "shop/MallTrigger.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "shop/LocalRole.h"
#include "shop/UIMallPanelBase.h"
#include "protocol/EnumText.h"

void MallTrigger::Start() {
    // A failed lookup keeps the panelRoot bound from the scene data.
    if (engine::GameObject* root = engine::GameObject::Find(PanelRootPath)) panelRoot = root;
}

std::shared_ptr<const engine::Template> MallTrigger::getPanelPrefab() const {
    const char* name = nullptr;
    switch (mallTag) {
        case protoPB::PharmacyTag:
        case protoPB::WeaponTag:
            name = "UINormalMall";
            break;
        case protoPB::MakePropTag:
            name = "UIPropMake";
            break;
        default:
            return nullptr;
    }
    return engine::Resources::Load<engine::Template>(std::string(panelPathRoot) + name);
}

void MallTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.GetComponent<LocalRole>() == nullptr || IsInMall) return;
    if (ShowUIPanel()) IsInMall = true;
}

bool MallTrigger::ShowUIPanel() {
    const auto tmpl = getPanelPrefab();
    if (!tmpl) return false;
    engine::GameObject* panel = Instantiate(tmpl, panelRoot ? &panelRoot->transform() : nullptr);
    if (panel == nullptr) return false;
    if (auto* canvas = panel->GetComponent<engine::Canvas>()) canvas->SetSortingOrder(PanelSortingOrder);
    auto* base = panel->GetComponent<UIMallPanelBase>();
    // Without the base component nothing could close this object and clear IsInMall, so it is
    // removed again.
    if (base == nullptr) {
        engine::Log::Error("shop panel template without a panel: " + EnumName(mallTag));
        DestroyImmediate(panel);
        return false;
    }
    base->Init(mallTag);
    return true;
}

void MallTrigger::RegisterType() {
    engine::ComponentRegistry::Register<MallTrigger>("MallTrigger", [](engine::FieldBinder<MallTrigger>& b) {
        b.Custom("mallTag", [](MallTrigger& t, const nlohmann::json& j, const engine::RefResolver&) {
             // An integer is cast as it stands; one that names no page makes getPanelPrefab return
             // null, and entering the zone then opens nothing.
             if (j.is_number_integer()) {
                 t.mallTag = static_cast<protoPB::EMallTag>(j.get<int>());
             } else if (const auto tag = ParseEnumName<protoPB::EMallTag>(j.get<std::string>())) {
                 t.mallTag = *tag;
             } else {
                 throw std::runtime_error("unknown mall tag " + j.get<std::string>());
             }
         }).Field("panelRoot", &MallTrigger::panelRoot);
    });
}
