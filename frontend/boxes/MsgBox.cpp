/*
 * Fills in the two texts of the information box and leaves the animation, mask and OK button to
 * UIMsgBox::Show.
 */
#include "frontend/boxes/MsgBox.h"

#include "engine/core/ComponentRegistry.h"

void MsgBox::Show(MsgParam param) {
    // Copied first, because the parameter is moved into the base call.
    const std::string content = param.Content;
    const std::string title = param.Title;
    UIMsgBox::Show(std::move(param));
    if (contentTxt) contentTxt->SetText(content);
    if (titleTxt) titleTxt->SetText(title);
}

void MsgBox::RegisterType() {
    engine::ComponentRegistry::Register<MsgBox>("MsgBox", [](engine::FieldBinder<MsgBox>& b) {
        b.Field<engine::Handle<engine::Button>>("btnOk", &MsgBox::btnOk)
            .Field("contentTxt", &MsgBox::contentTxt)
            .Field("titleTxt", &MsgBox::titleTxt);
    });
}
