// Cost of the session hub's per-frame tick when nothing came in and nothing waits to go out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "net/LocalStorage.h"

namespace {

void BM_ClientTickEmptyQueues(benchmark::State& state) {
    engine::Log::SetConsole(false);
    std::string dirTemplate = (std::filesystem::temp_directory_path() / "korvane-tick-XXXXXX").string();
    // mkdtemp replaces the X's in place and returns a pointer into dirTemplate, so that string
    // must stay alive and unchanged while dir is used.
    const char* dir = mkdtemp(dirTemplate.data());
    if (dir == nullptr || !LocalStorage::Open(dir)) {
        state.SkipWithError("cannot open a temporary data folder");
        return;
    }
    {
        // The inner block destroys the harness before the stores close and their folder is
        // deleted.
        engine::TestHarness h;
        Client::RegisterType();
        auto& go = engine::GameObject::Create("Client");
        Client& client = go.AddComponent<Client>();
        // Set before the first step, which runs Start, so that discovery does not begin.
        client.discoverOnStart = false;
        h.Step(0.0f);
        // Calls the tick directly, which keeps the cost of the engine's frame out of the figure.
        for (auto _ : state) client.ClientTick();
    }
    LocalStorage::Close();
    std::filesystem::remove_all(dir);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_ClientTickEmptyQueues)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
