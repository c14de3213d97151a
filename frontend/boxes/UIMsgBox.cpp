/*
 * Gives the derived boxes their opening animation, OK button and closing. Show starts PopIn, which
 * grows the box past its full size and then starts Settle to shrink it back.
 */
#include "frontend/boxes/UIMsgBox.h"

#include <algorithm>

#include "engine/core/Time.h"

void UIMsgBox::Show(MsgParam param) {
    smallScale = engine::Vector3(0.3f, 0.3f, 1.0f);
    bigScale = engine::Vector3(1.2f, 1.2f, 1.0f);
    transform().SetLocalPosition(engine::Vector3(0.0f));
    transform().SetLocalScale(smallScale);
    mask = param.Mask;
    if (btnOk) {
        const engine::Handle<UIMsgBox> self(this);
        btnOk->onClick.AddListener([self] {
            if (self) self->Close();
        });
        // Added after the Close listener, so the box is already closed when the action runs.
        if (param.OkCallBack) btnOk->onClick.AddListener(std::move(param.OkCallBack));
    }
    StartCoroutine(PopIn());
}

void UIMsgBox::Close() {
    // Without this guard a second Close in the same frame could hide the mask of the box that
    // replaced this one.
    if (closed_) return;
    closed_ = true;
    if (mask) mask->SetActive(false);
    Destroy(gameObject());
}

engine::Routine UIMsgBox::PopIn() {
    const engine::Vector3 s0 = transform().localScale();
    float t = 0.0f;
    while (t < 1.0f) {
        // Takes about 0.2 seconds at 5 per second; Settle, at 8, takes about 0.125.
        t += 5.0f * engine::Time::deltaTime();
        transform().SetLocalScale(engine::Lerp(s0, bigScale, std::min(t, 1.0f)));
        co_await engine::NextFrame{};
    }
    StartCoroutine(Settle());
}

engine::Routine UIMsgBox::Settle() {
    const engine::Vector3 s1 = transform().localScale();
    float t = 0.0f;
    while (t < 1.0f) {
        t += 8.0f * engine::Time::deltaTime();
        transform().SetLocalScale(engine::Lerp(s1, engine::Vector3(1.0f, 1.0f, 1.0f), std::min(t, 1.0f)));
        co_await engine::NextFrame{};
    }
}
