/*
 * Adds a Cancel button and two texts to the common box. OK is wired by UIMsgBox::Show; Cancel gets
 * only a Close listener, so the OK action never runs from it.
 */
#include "frontend/boxes/MsgOkCancelBox.h"

#include "engine/core/ComponentRegistry.h"

void MsgOkCancelBox::Show(MsgParam param) {
    const std::string text = param.Content;
    const std::string title = param.Title;
    UIMsgBox::Show(std::move(param));
    if (cancelBtn) {
        // The listener keeps a handle instead of a bare this, so a click that arrives after the
        // box is gone does nothing.
        const engine::Handle<MsgOkCancelBox> self(this);
        cancelBtn->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    if (titleLab) titleLab->SetText(title);
    if (content) content->SetText(text);
}

void MsgOkCancelBox::RegisterType() {
    engine::ComponentRegistry::Register<MsgOkCancelBox>(
        "MsgOkCancelBox", [](engine::FieldBinder<MsgOkCancelBox>& b) {
            b.Field<engine::Handle<engine::Button>>("btnOk", &MsgOkCancelBox::btnOk)
                .Field("cancelBtn", &MsgOkCancelBox::cancelBtn)
                .Field("titleLab", &MsgOkCancelBox::titleLab)
                .Field("content", &MsgOkCancelBox::content);
        });
}
