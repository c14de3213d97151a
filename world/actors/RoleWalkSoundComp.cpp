/*
 * Plays and stops an actor's walking clip through an AudioSource that Init looks up. Until Init
 * has run, or when there is no source, starting and stopping do nothing and IsPlaying is false.
 */
#include "world/actors/RoleWalkSoundComp.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/actors/Pawn.h"

void RoleWalkSoundComp::Init(Pawn& pawn) {
    owner = &pawn;
    transform().SetLocalPosition(engine::Vector3(0.0f));
    walkSound = GetComponent<engine::AudioSource>();
    if (!walkSound || !walkSound->clip) engine::Log::Error("cant find role walksound or clip is null");
}

void RoleWalkSoundComp::StartWalkSound(float /*speed*/) {
    engine::AudioSource* source = walkSound.Get();
    // Start requests can repeat during one walk; a clip already playing is left alone, so it does
    // not begin again each time.
    if (!gameObject().activeInHierarchy() || source == nullptr || source->isPlaying()) return;
    source->Play();
}

void RoleWalkSoundComp::StopWalkSound() {
    if (auto* source = walkSound.Get()) source->Stop();
}

bool RoleWalkSoundComp::IsPlaying() const {
    const auto* source = walkSound.Get();
    return source != nullptr && source->isPlaying();
}

void RoleWalkSoundComp::RegisterType() {
    engine::ComponentRegistry::Register<RoleWalkSoundComp>("RoleWalkSoundComp");
}
