#include "world/hud/CDComponent.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {
// A fill that float steps leave a hair above empty counts as empty, so
// ten ticks of 0.1 end a one-second cool-down.
constexpr float EmptyFill = 1e-4f;
}  // namespace

void CDComponent::Awake() {
    fillImage = GetComponent<engine::Image>();
    if (auto* img = fillImage.Get()) img->SetFillAmount(0.0f);
}

void CDComponent::SetButton(engine::Button* btn) {
    curBtn = btn;
}

void CDComponent::StartCounter(float cdTime) {
    if (auto* btn = curBtn.Get()) btn->SetInteractable(false);
    // A time of 0, below or not a number would never drain: over at once.
    if (!std::isfinite(cdTime) || cdTime <= 0.0f || !(updateRate > 0.0f)) {
        End();
        return;
    }
    if (auto* img = fillImage.Get()) img->SetFillAmount(1.0f);
    speed = updateRate * (1.0f / cdTime);
    InvokeRepeating("counter", 0.0f, updateRate, [this] { counter(); });
}

void CDComponent::counter() {
    auto* img = fillImage.Get();
    const float fill = img != nullptr ? img->fillAmount() - speed : 0.0f;
    if (img != nullptr) img->SetFillAmount(fill);
    if (fill <= EmptyFill) End();
}

void CDComponent::End() {
    CancelInvoke("counter");
    if (auto* img = fillImage.Get()) img->SetFillAmount(0.0f);
    gameObject().SetActive(false);
    if (auto* btn = curBtn.Get()) btn->SetInteractable(true);
}

void CDComponent::RegisterType() {
    engine::ComponentRegistry::Register<CDComponent>("CDComponent", [](engine::FieldBinder<CDComponent>& b) {
        b.Field("updateRate", &CDComponent::updateRate).Field("curBtn", &CDComponent::curBtn);
    });
}
