/*
 * Awake builds the clip table and two audio sources, one for music and one for interface sounds,
 * so the playing methods need it to have run. World sounds get a temporary object each, through
 * PlaySound. PlayBg picks the current room's clip and starts a coroutine that plays it at random
 * intervals until StopBg clears the shared bPlayBgSound flag.
 */
#include "frontend/sound/SoundManager.h"

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/platform/Log.h"

engine::Handle<SoundManager>& SoundManager::Cached() {
    static engine::Handle<SoundManager> cached;
    return cached;
}

SoundManager* SoundManager::Instance() {
    engine::Handle<SoundManager>& cached = Cached();
    // A failed search leaves the handle empty, so the next call searches again; callers must
    // expect null.
    if (!cached) cached = engine::GameObject::FindObjectOfType<SoundManager>();
    return cached.Get();
}

void SoundManager::Awake() {
    engine::Log::Info("init SoundManager");
    soundData = std::make_unique<SoundData>();
    // Looked up before the interface source is added, so the two roles cannot end up on the same
    // component.
    engine::AudioSource* own = GetComponent<engine::AudioSource>();
    if (own == nullptr) own = &gameObject().AddComponent<engine::AudioSource>();
    bgAudioSource = own;
    engine::AudioSource& ui = gameObject().AddComponent<engine::AudioSource>();
    ui.playOnAwake = false;
    ui.spatialBlend = 0.0f;
    uiAs = &ui;
}

void SoundManager::UIPlay(ESound type) {
    std::shared_ptr<engine::AudioClip> clip = soundData->GetAudioClip(type);
    // One flat source: a new interface sound cuts the one before it, even one
    // without a clip, which leaves the source silent.
    if (clip == nullptr) {
        engine::Log::Error(std::string("sound ") + ESoundName(type) + " is null");
        uiAs->Stop();
        uiAs->clip = nullptr;
        return;
    }
    uiAs->clip = std::move(clip);
    uiAs->Play();
}

void SoundManager::Play(ESound type, const engine::Vector3& pos) {
    PlaySound(soundData->GetAudioClip(type), pos);
}

void SoundManager::Play(const std::string& sound, const engine::Vector3& pos) {
    // A name without a clip is skipped with no log line here.
    if (auto clip = SoundData::CreateAudioClip(sound)) PlaySound(clip, pos);
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& ac, const engine::Vector3& pos) {
    if (ac == nullptr) return;
    engine::GameObject* copy =
        Instantiate(As3dOneShotPrefab.Get(), pos, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (copy == nullptr) {
        engine::Log::Error("missing one-shot sound template: " + As3dOneShotPrefab.path());
        return;
    }
    engine::AudioSource* source = copy->GetComponent<engine::AudioSource>();
    if (source == nullptr) source = &copy->AddComponent<engine::AudioSource>();
    source->clip = ac;
    source->Play();
    // The copy is removed after the clip's length, so finished sounds do not pile up in the scene.
    Destroy(copy, ac->length());
}

void SoundManager::PlayBg() {
    const auto room = Global::Instance().RoomCfg.GetCurRoomCfg();
    if (room == nullptr) return;
    auto clip = SoundData::CreateAudioClip(room->backgroundsound());
    if (clip == nullptr) return;
    bgAudioSource->clip = std::move(clip);
    bPlayBgSound = true;
    // The music does not start here; the coroutine first waits 5 to 12 seconds.
    StartCoroutine(PlayBackGroundSound());
}

engine::Routine SoundManager::PlayBackGroundSound() {
    float wait = engine::Random::Range(5.0f, 12.0f);
    while (bPlayBgSound) {
        co_await engine::WaitForSeconds{wait};
        // The flag is read again because StopBg may have run during the wait. If the first wait is
        // 7 seconds, the clip starts then and a new wait is drawn; while it is still playing, the
        // same wait repeats.
        if (bPlayBgSound && !bgAudioSource->isPlaying()) {
            bgAudioSource->Play();
            wait = engine::Random::Range(5.0f, 15.0f);
        }
    }
}

void SoundManager::StopBg() {
    // The coroutine is not cancelled; it sees the flag when its current wait ends and then
    // finishes.
    bPlayBgSound = false;
    if (bgAudioSource) bgAudioSource->Stop();
    engine::Log::Info("stop bgm");
}

void SoundManager::RegisterType() {
    engine::ComponentRegistry::Register<SoundManager>(
        "SoundManager", [](engine::FieldBinder<SoundManager>& b) {
            b.Field("As3dOneShotPrefab", &SoundManager::As3dOneShotPrefab);
        });
}
