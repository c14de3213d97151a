#pragma once

// Makes the entry, register, login and loading scenes' component types known
// to layouts and plugs the front end (boxes, sounds, game data) into the
// session. Once per process, before the first scene loads; calling it again
// is harmless.
class SessionFrontend {
  public:
    static void Install();
};
