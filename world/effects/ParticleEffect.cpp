/*
 * Runs an effect copy from start to removal. PlayOn finds or adds the component, passes on pawn
 * and scene and calls Play, which sets the ground plane, starts particles and sounds and schedules
 * the object's destruction. The delay is the system's duration or, without a system, the end of
 * the last sound; anything looping there leaves the copy for other code to end. The remaining
 * functions bind the fields of the effect components for loading and copying.
 */
#include "world/effects/ParticleEffect.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "world/actors/Pawn.h"
#include "world/effects/AttackEffect.h"
#include "world/effects/NeedPlaneEffect.h"
#include "world/effects/SwordTactics.h"
#include "world/scene/GameScene.h"

namespace {

// A delay of 0.5 s and a 2 s clip end at 2.5. A source without a clip ends at its delay, and -1
// marks a loop that has no end.
float SoundEnd(const engine::AudioSource& source, float delay) {
    if (!source.clip) return delay;
    if (source.loop) return -1.0f;
    return delay + source.clip->length();
}

}  // namespace

ParticleEffect& ParticleEffect::Init(Pawn* opPawn, GameScene* gs) {
    owner = opPawn;
    gameScene = gs;
    // Set even when gs is null, so EnsureInit will not search for a scene after an explicit Init.
    initialised = true;
    return *this;
}

void ParticleEffect::EnsureInit() {
    if (initialised) return;
    // Set before the search, so a search that finds nothing is not repeated on the next Play.
    initialised = true;
    if (!gameScene.IsAlive()) gameScene = engine::GameObject::FindObjectOfType<GameScene>();
}

engine::Transform* ParticleEffect::GroundPlane() const {
    GameScene* gs = gameScene.Get();
    engine::GameObject* plane = gs != nullptr ? gs->MainPlane.Get() : nullptr;
    return plane != nullptr ? &plane->transform() : nullptr;
}

void ParticleEffect::LayOnGround(engine::ParticleSystem& system, bool replace) const {
    engine::Transform* ground = GroundPlane();
    if (ground == nullptr) return;
    if (replace || (system.collision.enabled && system.collision.GetPlane(0) == nullptr)) {
        system.collision.SetPlane(0, ground);
    }
}

void ParticleEffect::Play() {
    EnsureInit();
    engine::ParticleSystem* system = GetComponent<engine::ParticleSystem>();
    if (system == nullptr) system = GetComponentInChildren<engine::ParticleSystem>(true);
    particle = system;
    if (system != nullptr) {
        // Done before the system starts, so the plane is there for the first particles. Passing
        // false keeps a plane that is already set, such as one from NeedPlaneEffect.
        LayOnGround(*system, false);
        system->Play();
    }
    PlaySound();
    if (system != nullptr) {
        // With a system present its duration alone decides; the sounds are not counted.
        if (!system->loop) engine::Object::Destroy(gameObject(), system->duration);
        return;
    }
    // Without a system nothing else would ever end the copy.
    const float end = LastSoundEnd();
    // With neither system nor sound the end is 0 and the copy goes without delay. A negative end
    // means a looping sound, and nothing is scheduled.
    if (end >= 0.0f) engine::Object::Destroy(gameObject(), end);
}

void ParticleEffect::PlaySound() {
    // The object's own source is only a fallback; once the list has entries, just those are
    // played.
    if (soundList.empty()) {
        if (auto* own = GetComponent<engine::AudioSource>()) own->Play();
        return;
    }
    for (const AudioWithDelay& entry : soundList) {
        if (engine::AudioSource* source = entry.ASource.Get())
            source->PlayDelayed(std::max(0.0f, entry.DelayTime));
    }
}

// Must mirror PlaySound, with the same fallback and the same clamp of negative delays, or the copy
// could go at the wrong time. Ends of 2.5 and 1.0 give 2.5.
float ParticleEffect::LastSoundEnd() const {
    float end = 0.0f;
    if (soundList.empty()) {
        if (const auto* own = GetComponent<engine::AudioSource>()) end = SoundEnd(*own, 0.0f);
        return end;
    }
    for (const AudioWithDelay& entry : soundList) {
        const engine::AudioSource* source = entry.ASource.Get();
        if (source == nullptr) continue;
        const float e = SoundEnd(*source, std::max(0.0f, entry.DelayTime));
        if (e < 0.0f) return e;
        end = std::max(end, e);
    }
    return end;
}

ParticleEffect& ParticleEffect::PlayOn(engine::GameObject& copy, Pawn* opPawn, GameScene* gs) {
    ParticleEffect* effect = copy.GetComponent<ParticleEffect>();
    if (effect == nullptr) effect = &copy.AddComponent<ParticleEffect>();
    // With neither pawn nor scene, Init is skipped so that EnsureInit can still look for the scene
    // in Play. A pawn alone supplies its own scene.
    if (opPawn != nullptr || gs != nullptr) {
        effect->Init(opPawn, gs != nullptr ? gs : (opPawn != nullptr ? opPawn->MainScene() : nullptr));
    }
    effect->Play();
    return *effect;
}

namespace {

void ReadSounds(ParticleEffect& e, const nlohmann::json& j, const engine::RefResolver& refs) {
    e.soundList.clear();
    if (!j.is_array()) throw std::runtime_error("soundList is a list");
    for (const auto& item : j) {
        AudioWithDelay entry;
        // A missing ASource key throws, while a missing DelayTime means 0.
        engine::FieldCodec<engine::Handle<engine::AudioSource>>::Read(item.at("ASource"), entry.ASource,
                                                                      refs);
        entry.DelayTime = item.value("DelayTime", 0.0f);
        e.soundList.push_back(entry);
    }
}

void CopySounds(ParticleEffect& dst, const ParticleEffect& src, const engine::CopyMap& map) {
    dst.soundList = src.soundList;
    // Plainly copied handles would still point at the audio sources of src, so each one goes
    // through the map.
    for (auto& entry : dst.soundList) entry.ASource = map.Remap(entry.ASource.Get());
}

// Shared by ParticleEffect and the types derived from it, which then bind their own fields on top.
template <class T>
void BindEffectFields(engine::FieldBinder<T>& b) {
    b.Custom(
        "soundList", [](T& e, const nlohmann::json& j, const engine::RefResolver& r) { ReadSounds(e, j, r); },
        [](T& dst, const T& src, const engine::CopyMap& map) { CopySounds(dst, src, map); });
}

}  // namespace

void ParticleEffect::RegisterTypes() {
    engine::ComponentRegistry::Register<ParticleEffect>(
        "ParticleEffect", [](engine::FieldBinder<ParticleEffect>& b) { BindEffectFields(b); });
    engine::ComponentRegistry::Register<NeedPlaneEffect>("NeedPlaneEffect",
                                                         [](engine::FieldBinder<NeedPlaneEffect>& b) {
                                                             BindEffectFields(b);
                                                             b.Field("effect", &NeedPlaneEffect::effect);
                                                         });
    engine::ComponentRegistry::Register<SwordTactics>(
        "SwordTactics", [](engine::FieldBinder<SwordTactics>& b) {
            BindEffectFields(b);
            b.Field("sword", &SwordTactics::sword).Field("effect", &SwordTactics::effect);
        });
    // Not a ParticleEffect, so it has no sound list; its target is not bound here but arrives
    // through SetTarget.
    engine::ComponentRegistry::Register<AttackEffect>(
        "AttackEffect",
        [](engine::FieldBinder<AttackEffect>& b) { b.Field("targetWidth", &AttackEffect::targetWidth); });
}
