#include "frontend/boxes/RedText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

void RedText::Show(const std::string& content) {
    contentTxt = GetComponent<engine::Text>();
    if (!contentTxt) {
        // Nothing to show or fade: gone at once, not pushed up for ever.
        engine::Log::Error("red notice without its text: " + content);
        Destroy(gameObject());
        return;
    }
    contentTxt->SetText(content);
    curColor = contentTxt->color();
    StartCoroutine(Fade());
}

engine::Routine RedText::Fade() {
    // The wait ends in a frame that took time, so the speed below is never 0.
    co_await engine::WaitForSeconds{holdTime};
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
