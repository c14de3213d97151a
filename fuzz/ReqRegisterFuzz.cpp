// Feeds arbitrary bodies to the register scene's reply handler.
#include <cstddef>
#include <cstdint>

#include "fuzz/SessionFuzzSupport.h"
#include "net/Register.h"

// One Register is built on the first input and reused after it. Its name field is set again before
// each reply, so every input starts from the same name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sessionfuzz::Get();
    static Register& scene = engine::GameObject::Create("Register").AddComponent<Register>();
    scene.inputName = "玩家abc";
    const Package pkg(static_cast<std::int16_t>(protoPB::ReqRegister),
                      std::vector<std::uint8_t>(data, data + size));
    sessionfuzz::Isolated([&] { scene.OnRegister(pkg); });
    return 0;
}
