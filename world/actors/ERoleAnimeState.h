#pragma once

// Animation states of actors. 10 and above are one-shot actions written to
// the animator integer "OpState"; Idle and Move switch the flag "IsMove".
enum class ERoleAnimeState : int {
    None = 0,
    Idle = 1,
    Move = 2,
    Run = 3,
    Idle2 = 4,
    Operate = 10,
    UseProp = 20,
    Attack = 50,
    Dead = 90,
};
