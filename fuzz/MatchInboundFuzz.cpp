// Feeds a live match scene what the server may send during a match: the map
// reply, new players, operation echoes of every kind and game events of every
// kind, in any order, for ids that exist and ids that do not, with frames
// stepped in between so queued echoes and timed routines run.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/SessionFrontend.h"
#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TestHarness.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "net/Package.h"
#include "net/Settings.h"
#include "world/scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;
constexpr int kInputsPerScene = 256;

// The bytes of one input, read front to back; reads past the end give zeros.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Bytes(std::size_t n) {
        const std::size_t take = n < size_ - at_ ? n : size_ - at_;
        std::string out(reinterpret_cast<const char*>(data_ + at_), take);
        at_ += take;
        return out;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct World {
    World() {
        engine::Log::SetConsole(false);
        Settings::Current() = Settings{};
        SessionFrontend::InstallWithModules(harness.engine());
        Global::Instance().InitGlobalData();
        protoPB::RoleData profile;
        profile.set_level(1);
        profile.set_blood(80);
        Global::Instance().InitRoleInfos(profile);
        GameScene::GameType = protoPB::GTSolo;
        engine::Time::SetFixedDeltaTime(kFrame);
        engine::GameObject& go = engine::GameObject::Create("Client");
        client = &go.AddComponent<Client>();
        client->discoverOnStart = false;
        client->SetRoleID(1);
        harness.Step(kFrame);
    }
    engine::TestHarness harness;
    Client* client = nullptr;
};

// Never destroyed: at exit the engine's own statics may already be gone.
World& Get() {
    alignas(World) static unsigned char storage[sizeof(World)];
    static World* world = ::new (storage) World;
    return *world;
}

Package Pack(protoPB::EClientMsg code, const std::string& body) {
    return Package(static_cast<std::int16_t>(code), std::vector<std::uint8_t>(body.begin(), body.end()));
}

// A map reply with the local player 1, two other players and a prop and a material per id 1..4.
std::string BaseMap() {
    protoPB::MapInfoResponse map;
    for (int id = 1; id <= 3; ++id) {
        auto* r = map.add_roleinfolist();
        r->set_idinroom(id);
        r->set_name("p" + std::to_string(id));
        r->set_x(static_cast<float>(id * 20));
        r->set_speed(50);
        r->set_curblood(80);
        r->set_level(1);
    }
    for (int id = 1; id <= 4; ++id) {
        auto* p = map.add_proplist();
        p->set_propid(id);
        p->mutable_prop()->set_proptype(static_cast<protoPB::EPropType>(id));
        p->mutable_prop()->set_count(1);
        p->mutable_position()->set_x(static_cast<float>(id * 5));
        auto* m = map.add_materiallist();
        m->set_materialid(id + 10);
        m->mutable_material()->set_type(static_cast<protoPB::EPropMaterial>(id));
        m->mutable_material()->set_count(1);
    }
    return map.SerializeAsString();
}

// The handler under the dispatcher's isolation: a thrown error is a handled failure.
template <class Fn>
void Isolated(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
    }
}

void Feed(GameScene& hub, Reader& in) {
    const std::uint8_t kind = in.Byte();
    const std::size_t len = in.Byte();
    switch (kind % 6) {
        case 0: {  // an operation echo from a chosen actor with a chosen kind
            protoPB::OperatePackage op;
            op.set_optype(static_cast<protoPB::EOpType>(in.Byte() % 12));
            op.set_oprole(static_cast<std::int32_t>(in.Byte() % 6) - 1);
            op.set_data(in.Bytes(len));
            Isolated([&] { hub.OperateRes(Pack(protoPB::ReqOperate, op.SerializeAsString())); });
            break;
        }
        case 1: {  // a game event of a chosen kind
            protoPB::GameEventPackage ev;
            ev.set_eventtype(static_cast<protoPB::EGameEvent>(in.Byte() % 15));
            ev.set_data(in.Bytes(len));
            Isolated([&] { hub.GameEvent(Pack(protoPB::GameEvent, ev.SerializeAsString())); });
            break;
        }
        case 2:
            Isolated([&] { hub.OperateRes(Pack(protoPB::ReqOperate, in.Bytes(len))); });
            break;
        case 3:
            Isolated([&] { hub.GameEvent(Pack(protoPB::GameEvent, in.Bytes(len))); });
            break;
        case 4:
            Isolated([&] { hub.InitMapData(Pack(protoPB::MapPropInfos, in.Bytes(len))); });
            break;
        default:
            for (std::size_t i = 0; i <= len % 2; ++i) Get().harness.Step(kFrame);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = Get();
    // Loading the match scene costs far more than an input, so a scene serves
    // many inputs; each starts from a fresh map reply, which replaces every
    // role and puts the props back.
    static int inputs = 0;
    if (inputs++ % kInputsPerScene == 0 || engine::GameObject::FindObjectOfType<GameScene>() == nullptr) {
        world.harness.LoadScene("GameScene");
        world.harness.Step(kFrame);
    }
    const engine::Handle<GameScene> hub(engine::GameObject::FindObjectOfType<GameScene>());
    if (!hub) return 0;
    Isolated([&] { hub->InitMapData(Pack(protoPB::MapPropInfos, BaseMap())); });
    Reader in(data, size);
    for (int n = 0; !in.done() && n < 32 && hub; ++n) Feed(*hub, in);
    world.harness.Step(kFrame);
    world.client->SendPackageQueue.clear();
    return 0;
}
