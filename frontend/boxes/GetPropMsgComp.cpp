#include "frontend/boxes/GetPropMsgComp.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "frontend/boxes/ToastFloor.h"

GetPropMsgComp::GetPropMsgComp(engine::Transform& parent)
    : getPropMsgBoxPrefab(engine::Resources::Load<engine::Template>(TemplatePath)), parentTran(parent) {
    if (!getPropMsgBoxPrefab) engine::Log::Error(std::string("missing toast template: ") + TemplatePath);
}

void GetPropMsgComp::Show(const std::string& content) {
    // The old toast goes at once, not at the end of the frame.
    if (curMsgBox) engine::Object::DestroyImmediate(&curMsgBox->gameObject());
    if (!getPropMsgBoxPrefab || !parentTran) return;
    engine::GameObject* toast = engine::Object::Instantiate(*getPropMsgBoxPrefab, parentTran.Get());
    auto* box = toast != nullptr ? toast->GetComponent<GetPropMsgBox>() : nullptr;
    if (box == nullptr) {
        engine::Log::Error(std::string("toast template without GetPropMsgBox: ") + TemplatePath);
        if (toast != nullptr) engine::Object::DestroyImmediate(toast);
        return;
    }
    // Upright, where its template lays it out: the lower edge of the screen,
    // clear of the shop's buttons and texts and of the match's centre; raised
    // above the match's prop bar, whose counts it would hide.
    toast->transform().SetLocalRotation(engine::QuaternionIdentity);
    if (auto* rect = toast->GetComponent<engine::RectTransform>()) ToastFloor::Lift(*rect);
    curMsgBox = box;
    box->Show(content);
}
