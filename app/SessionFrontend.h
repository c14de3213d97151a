#pragma once

// Makes the entry, register, login and loading scenes' component types known
// to layouts and plugs the front end (boxes, sounds, game data) into the
// session. Once per process, before the first scene loads; calling it again
// is harmless.
namespace engine {
class Engine;
}

class SessionFrontend {
  public:
    static void Install();
    // Every engine module the game runs on, then Install: what the game and a
    // whole match in a test or benchmark need.
    static void InstallWithModules(engine::Engine& engine);
};
