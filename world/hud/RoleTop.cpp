/*
 * Keeps a floating bar above its owner by projecting a world point to the screen in LateUpdate,
 * and shows the owner's blood and a fading experience text. Init must run first, since placing and
 * the blood maximum both read the owner it stores. A blood change ends in RefreshBloodUI, which
 * fills the slider and, for the local role, passes the number on to the profile. ShowExp starts a
 * repeating timer, and HideExpSmooth ends that timer itself once the fade is done.
 */
#include "world/hud/RoleTop.h"

#include <cstdint>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "world/actors/Role.h"

void RoleTop::Init(Pawn& r, const engine::Vector3& roleExtends) {
    // The far-off start point serves only until LateUpdate places the bar over the owner.
    PlaceAt(initPos);
    owner = &r;
    roleHeight = roleExtends.y;
    if (auto* root = topRoot.Get()) root->transform().SetLocalScale(engine::Vector3(0.5f, 0.5f, 1.0f));
    if (auto* name = nameTxt.Get()) name->SetText(r.PawnName);
    if (auto* exp = expText.Get()) {
        exp->gameObject().SetActive(false);
        // The layout's colour becomes the start of the fade and the same colour with zero alpha
        // its end, so only the opacity changes.
        expTextInitColor = exp->color();
        expTextHideColor = engine::Color{expTextInitColor.r, expTextInitColor.g, expTextInitColor.b, 0.0f};
    }
}

Pawn* RoleTop::Owner() const {
    return owner.Get();
}

void RoleTop::PlaceAt(const engine::Vector3& world) {
    engine::RectTransform* root = topRoot.Get();
    const engine::Camera* cam = engine::Camera::main();
    if (root == nullptr || cam == nullptr) return;
    root->SetPosition(cam->WorldToScreenPoint(world));
}

void RoleTop::PlaceOverOwner() {
    const Pawn* pawn = owner.Get();
    if (pawn == nullptr) return;
    const engine::Vector3 p = pawn->transform().position();
    PlaceAt(engine::Vector3(p.x, p.y + roleHeight, p.z));
}

void RoleTop::LateUpdate() {
    PlaceOverOwner();
}

void RoleTop::SetBlood(int val) {
    currentBlood = val;
    RefreshBloodUI();
}

void RoleTop::AddBlood(int val) {
    const Pawn* pawn = owner.Get();
    const int max = pawn ? pawn->GetCurLevelMaxBlood() : 0;
    // Without an owner the maximum is 0, so a heal leaves blood of 0 or more as it is. With 90 of
    // 100, a heal of 25 sums to 115 and stores 100.
    if (currentBlood >= max) return;
    // Summed wide: a heal near the int range must not wrap below the blood.
    const std::int64_t sum = std::int64_t{currentBlood} + val;
    currentBlood = sum > max ? max : static_cast<int>(sum);
    RefreshBloodUI();
}

void RoleTop::SubBlood(int val) {
    if (currentBlood <= 0) return;
    // With 10 left, a hit of 25 gives -15 and stores 0.
    const std::int64_t rest = std::int64_t{currentBlood} - val;
    currentBlood = rest < 0 ? 0 : static_cast<int>(rest);
    RefreshBloodUI();
}

void RoleTop::RefreshBloodUI() {
    const Pawn* pawn = owner.Get();
    const int max = pawn ? pawn->GetCurLevelMaxBlood() : 0;
    if (auto* bar = progress.Get()) {
        // A level without a row has no maximum: show full while alive, not NaN.
        const float ratio = max > 0 ? static_cast<float>(currentBlood) / static_cast<float>(max)
                                    : (currentBlood > 0 ? 1.0f : 0.0f);
        bar->SetValue(ratio);
    }
    // By the role, not the id: a computer-driven pawn may carry the local player's id.
    const auto* role = dynamic_cast<const Role*>(pawn);
    if (role != nullptr && role->IsLocalRole()) {
        if (const auto& info = Global::Instance().RoleInfo) info->SetBlood(currentBlood);
    }
}

void RoleTop::SetRoleColor(const engine::Color& c) {
    if (auto* mark = roleColor.Get()) mark->SetColor(c);
}

engine::Color RoleTop::RoleColor() const {
    const auto* mark = roleColor.Get();
    return mark ? mark->color() : engine::Color{};
}

void RoleTop::ShowExp(int val) {
    engine::Text* exp = expText.Get();
    if (exp == nullptr) return;
    exp->gameObject().SetActive(true);
    exp->SetColor(expTextInitColor);
    exp->SetText(expStr + std::to_string(val));
    // A second gain during a fade starts over at full colour, and cancelling first keeps a single
    // timer running. The text then holds for half a second before the first step.
    expColorPassTime = 0.0f;
    CancelInvoke(kHideExpTimer);
    InvokeRepeating(kHideExpTimer, 0.5f, 0.1f, [this] { HideExpSmooth(); });
}

void RoleTop::HideExpSmooth() {
    engine::Text* exp = expText.Get();
    if (exp == nullptr) return;
    // The first step still draws the full colour; each later one is a tenth further, so the fade
    // lasts about a second before the text is switched off.
    exp->SetColor(engine::Lerp(expTextInitColor, expTextHideColor, expColorPassTime));
    expColorPassTime += 0.1f;
    if (expColorPassTime > 1.0f) {
        CancelInvoke(kHideExpTimer);
        exp->gameObject().SetActive(false);
    }
}

void RoleTop::RegisterType() {
    engine::ComponentRegistry::Register<RoleTop>("RoleTop", [](engine::FieldBinder<RoleTop>& b) {
        b.Field("topRoot", &RoleTop::topRoot)
            .Field("nameTxt", &RoleTop::nameTxt)
            .Field("roleColor", &RoleTop::roleColor)
            .Field("progress", &RoleTop::progress)
            .Field("expText", &RoleTop::expText);
    });
}
