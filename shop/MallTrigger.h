#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "protocol/protoPB.pb.h"

// A zone of the shop scene: the walking avatar entering its trigger volume
// opens the zone's panel, unless a panel is open already.
class MallTrigger final : public engine::Component {
  public:
    static constexpr const char* panelPathRoot = "Prefab/UI/";
    static constexpr const char* PanelRootPath = "mall/UIPanels";
    static constexpr int PanelSortingOrder = 1;

    protoPB::EMallTag mallTag = protoPB::TagNone;
    engine::Handle<engine::GameObject> panelRoot;

    // A shop-scene panel is open. Program-wide; the shop scene clears it when
    // it starts, so a panel left open by a scene change blocks no later visit.
    static inline bool IsInMall = false;

    // The zone's panel template by its page, or null for a page without one.
    std::shared_ptr<const engine::Template> getPanelPrefab() const;
    // Creates the panel under panelRoot; false when the page has none.
    bool ShowUIPanel();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void RegisterType();
};
