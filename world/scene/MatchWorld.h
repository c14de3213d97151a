#pragma once

// Makes the match's component and behaviour types known to layouts and
// animator assets. Once per process before the first match scene loads;
// calling it again is harmless.
class MatchWorld {
  public:
    static void RegisterTypes();
};
