#pragma once

// Every sound of the application by name; SoundData maps them to clips.
enum class ESound {
    None = 0,
    Click = 1,
    SkillThunder = 2,
    OnTrigger = 3,
    TakeProp = 4,
    OpenBox = 5,
    Heal = 6,
    Stealth = 7,
    AddSpeed = 8,
    Blast = 9,
    Bleed = 10,
    InitScene = 11,
    PopWindow = 12,
    SelectProp = 13,
    ClickPropItem = 14,
    Tmp = 15,
};

// "Click", or the number for a value without a name.
const char* ESoundName(ESound type);
