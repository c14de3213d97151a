/*
 * Raises and turns the sword on a timer, then hands over to the particle effect. Play records the
 * start and end poses and starts the timer, and StartAnime moves the sword between them. Once both
 * shares reach 1, SwordIsUp stops the timer, starts the effect and schedules the object's
 * destruction.
 */
#include "world/effects/SwordTactics.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "world/actors/Pawn.h"

namespace {
constexpr const char* kAnimeTimer = "StartAnime";
}

void SwordTactics::Play() {
    EnsureInit();
    if (engine::ParticleSystem* system = effect.Get()) LayOnGround(*system, true);
    const Pawn* pawn = Owner();
    // Three pawn heights; without an owner 16 * 3 = 48.
    moveToHeight = (pawn != nullptr ? pawn->GetRoleSize().y : kFallbackPawnHeight) * 3.0f;
    rotaionPassTime = 0.0f;
    moveUpPassTime = 0.0f;
    if (engine::GameObject* blade = sword.Get()) {
        engine::Transform& t = blade->transform();
        old = t.rotation();
        target = engine::LookRotation(-t.forward(), engine::Vec3::Up);
        oldPos = t.position();
        targetPos = oldPos + engine::Vector3(0.0f, moveToHeight, 0.0f);
    }
    InvokeRepeating(kAnimeTimer, 0.0f, kStepPeriod, [this] { StartAnime(); });
    PlaySound();
}

void SwordTactics::StartAnime() {
    rotaionPassTime += kTurnStep;
    moveUpPassTime += kRiseStep;
    if (engine::GameObject* blade = sword.Get()) {
        // Each step blends from the recorded start pose, not the current one, so steps don't
        // compound.
        blade->transform().SetRotation(engine::Slerp(old, target, rotaionPassTime));
        blade->transform().SetPosition(engine::Slerp(oldPos, targetPos, moveUpPassTime));
    }
    if (rotaionPassTime >= 1.0f && moveUpPassTime >= 1.0f) SwordIsUp();
}

void SwordTactics::SwordIsUp() {
    // Without this the next tick would start the effect again.
    CancelInvoke(kAnimeTimer);
    engine::ParticleSystem* system = effect.Get();
    if (system == nullptr) {
        engine::Object::Destroy(gameObject());
        return;
    }
    system->Play();
    if (auto* sound = system->GetComponent<engine::AudioSource>()) sound->Play();
    engine::Object::Destroy(gameObject(), system->duration);
}
