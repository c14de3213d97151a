#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine
class Pawn;

// The bar floating over a pawn: name, side colour, blood and the "Exp +"
// pop-up. It holds the blood the client shows; the local player's bar also
// writes it into the profile.
class RoleTop final : public engine::Component {
  public:
    static constexpr const char* expStr = "Exp +";
    static constexpr const char* kHideExpTimer = "HideExpSmooth";
    // After the follow camera has moved, so the bar sits on this frame's view.
    static constexpr int kExecutionOrder = 1000;
    static inline const engine::Vector3 initPos{-999.0f, -999.0f, -999.0f};

    engine::Handle<engine::RectTransform> topRoot;
    engine::Handle<engine::Text> nameTxt;
    engine::Handle<engine::Image> roleColor;
    engine::Handle<engine::Slider> progress;
    engine::Handle<engine::Text> expText;

    void Init(Pawn& r, const engine::Vector3& roleExtends);
    void SetBlood(int val);
    void AddBlood(int val);
    void SubBlood(int val);
    void RefreshBloodUI();
    void SetRoleColor(const engine::Color& c);
    engine::Color RoleColor() const;
    void ShowExp(int val);
    int CurrentBlood() const { return currentBlood; }
    Pawn* Owner() const;
    // The screen point the bar stands on for the owner's present position.
    void PlaceOverOwner();

    int ExecutionOrder() const override { return kExecutionOrder; }
    void LateUpdate() override;

    static void RegisterType();

  private:
    void HideExpSmooth();
    void PlaceAt(const engine::Vector3& world);

    engine::Handle<Pawn> owner;
    float roleHeight = 16.0f;
    int currentBlood = 0;
    engine::Color expTextInitColor{1, 1, 1, 1};
    engine::Color expTextHideColor{1, 1, 1, 0};
    float expColorPassTime = 0.0f;
};
