// Feeds arbitrary bodies to the hub's version-check reply handler.
#include <cstddef>
#include <cstdint>

#include "fuzz/SessionFuzzSupport.h"
#include "net/InitScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sessionfuzz::World& world = sessionfuzz::Get();
    static InitScene& entry = engine::GameObject::Create("Entry").AddComponent<InitScene>();
    entry.bNetVerChecked = false;
    const Package pkg(static_cast<std::int16_t>(protoPB::CheckVersion),
                      std::vector<std::uint8_t>(data, data + size));
    sessionfuzz::Isolated([&] { world.client->OnCheckVersion(pkg); });
    world.client->CancelInvoke();  // each accepted reply starts a ping timer
    return 0;
}
