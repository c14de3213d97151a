/*
 * Puts the text into the toast and destroys the toast's whole object visibleTime seconds later, so
 * a toast that nobody replaces removes itself.
 */
#include "frontend/boxes/GetPropMsgBox.h"

#include "engine/core/ComponentRegistry.h"

void GetPropMsgBox::Show(const std::string& str) {
    if (ContentLab) ContentLab->SetText("获得 " + str);
    Invoke("Close", visibleTime, [this] { Close(); });
}

void GetPropMsgBox::Close() {
    Destroy(gameObject());
}

void GetPropMsgBox::RegisterType() {
    engine::ComponentRegistry::Register<GetPropMsgBox>(
        "GetPropMsgBox",
        [](engine::FieldBinder<GetPropMsgBox>& b) { b.Field("ContentLab", &GetPropMsgBox::ContentLab); });
}
