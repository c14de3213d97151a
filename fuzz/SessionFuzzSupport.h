// A hub on a bare engine for fuzzing the session's reply handlers: no
// scenes to load, no log on the console, preferences in a temporary folder.
#pragma once

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "net/LocalStorage.h"

namespace sessionfuzz {

struct World {
    World() {
        const auto dir =
            std::filesystem::temp_directory_path() / ("korvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "assets");
        engine::Log::SetConsole(false);
        // Scene changes asked by a handler fail at once instead of piling up.
        engine::Resources::SetRoot(dir / "assets");
        if (!LocalStorage::Open(dir)) std::abort();
        engine::GameObject& go = engine::GameObject::Create("Client");
        client = &go.AddComponent<Client>();
        client->discoverOnStart = false;
    }
    engine::Engine engine;
    Client* client = nullptr;
};

inline World& Get() {
    static World world;
    return world;
}

// The handler under the dispatcher's isolation: a thrown error is a handled
// failure; anything else (a crash, undefined behaviour) is a finding.
template <class Fn>
void Isolated(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
    }
    // Requests a handler queued are not the point here.
    Get().client->SendPackageQueue.clear();
}

}  // namespace sessionfuzz
