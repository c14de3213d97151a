/*
 * The constructor fills two tables: loaded clips by sound, and resource names for sounds loaded on
 * request. GetAudioClip tries them in that order and logs an error when neither has the value, as
 * with ESound::None.
 */
#include "frontend/sound/SoundData.h"

#include <string>

#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace {

struct Entry {
    ESound type;
    const char* clip;
};

constexpr Entry kPreloaded[] = {
    {ESound::Click, "click"},
    {ESound::SkillThunder, "thunder"},
    {ESound::OnTrigger, "ontrigger"},
    {ESound::TakeProp, "takeprop"},
    {ESound::OpenBox, "openbox"},
    {ESound::Heal, "heal"},
    {ESound::Stealth, "stealth"},
    {ESound::AddSpeed, "addspeed"},
    {ESound::Blast, "blast"},
    {ESound::Bleed, "bleed"},
    {ESound::PopWindow, "popwindow"},
    {ESound::SelectProp, "selectprop"},
    {ESound::ClickPropItem, "clickpropitem"},
    {ESound::Tmp, "bg"},
};

}  // namespace

const char* ESoundName(ESound type) {
    // The position is the enum's numeric value, so this list must follow ESound's order without
    // gaps.
    static const char* const names[] = {"None",      "Click",      "SkillThunder",  "OnTrigger",
                                        "TakeProp",  "OpenBox",    "Heal",          "Stealth",
                                        "AddSpeed",  "Blast",      "Bleed",         "InitScene",
                                        "PopWindow", "SelectProp", "ClickPropItem", "Tmp"};
    const int n = static_cast<int>(type);
    if (n >= 0 && n < static_cast<int>(std::size(names))) return names[n];
    // Keeps the returned pointer valid until the next unnamed value on the same thread; 99 gives
    // "99".
    thread_local std::string number;
    number = std::to_string(n);
    return number.c_str();
}

SoundData::SoundData() {
    for (const Entry& e : kPreloaded) data[e.type] = CreateAudioClip(e.clip);
    dataPath[ESound::InitScene] = "initsound";
}

std::shared_ptr<engine::AudioClip> SoundData::GetAudioClip(ESound type) const {
    // A preloaded sound whose resource was missing is found here as null, so it returns without
    // the error line below.
    if (const auto it = data.find(type); it != data.end()) return it->second;
    if (const auto it = dataPath.find(type); it != dataPath.end()) return CreateAudioClip(it->second);
    engine::Log::Error(std::string("Cant GetAudioClip Type:") + ESoundName(type));
    return nullptr;
}

std::shared_ptr<engine::AudioClip> SoundData::CreateAudioClip(const std::string& soundName) {
    return engine::Resources::Load<engine::AudioClip>(soundResPath + soundName);
}
