#include "frontend/boxes/RedText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

void RedText::Show(const std::string& content) {
    contentTxt = GetComponent<engine::Text>();
    if (!contentTxt) return;
    contentTxt->SetText(content);
    curColor = contentTxt->color();
    StartCoroutine(Fade());
}

engine::Routine RedText::Fade() {
    co_await engine::WaitForSeconds{holdTime};
    // The speed is fixed by the first fading frame; a frame of no time (a
    // pause) would make it 0 and keep the notice for ever, so it waits for one
    // that took time.
    while (engine::Time::deltaTime() <= 0.0f) co_await engine::NextFrame{};
    const float speed = curColor.a * engine::Time::deltaTime() / showTime;
    float alpha = curColor.a;
    while (true) {
        alpha -= speed;
        if (alpha <= 0.0f || !contentTxt) {
            Destroy(gameObject());
            co_return;
        }
        engine::Color c = curColor;
        c.a = alpha;
        contentTxt->SetColor(c);
        co_await engine::NextFrame{};
    }
}

void RedText::RegisterType() {
    engine::ComponentRegistry::Register<RedText>("RedText");
}
