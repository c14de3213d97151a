// One logic frame of a match (no drawing): eight roles walking, the local
// one reporting its moves and seven others dead-reckoning from echoes, with
// 500 props lying on the map as trigger boxes; then with 200 computer-driven
// pawns and 100 trigger zones as well.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "app/SessionFrontend.h"
#include "data/Global.h"
#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/physics/BoxCollider.h"
#include "net/Client.h"
#include "world/actors/Role.h"
#include "world/actors/Target.h"
#include "world/ai/AIManager.h"
#include "world/effects/ParticleEffect.h"
#include "world/props/MapPropComp.h"
#include "world/props/Prop.h"
#include "world/scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;  // one fixed step per frame
constexpr int kRoles = 8;
constexpr int kProps = 500;

template <typename M>
std::vector<std::uint8_t> Bytes(const M& m) {
    const std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

std::vector<std::uint8_t> MoveEcho(std::int32_t role, std::int32_t direction, float x, float y) {
    protoPB::OpMove m;
    m.set_direction(direction);
    m.set_speed(50);
    m.set_x(x);
    m.set_y(y);
    protoPB::OperatePackage op;
    op.set_optype(protoPB::Move);
    op.set_oprole(role);
    op.set_data(m.SerializeAsString());
    return Bytes(op);
}

// The session's hub with in-room id 1 and the cave scene loaded on the engine of h.
Client& EnterCave(engine::TestHarness& h) {
    SessionFrontend::InstallWithModules(h.engine());
    Global::Instance().InitGlobalData();
    engine::Time::SetFixedDeltaTime(kFrame);
    auto& clientObj = engine::GameObject::Create("Client");
    Client& client = clientObj.AddComponent<Client>();
    client.discoverOnStart = false;
    client.SetRoleID(1);
    h.Step(kFrame);
    h.LoadScene("CaveScene");
    h.Step(kFrame);
    return client;
}

// The cave with eight walking-ready roles (the local one is 1) and 500 props
// lying on the map as solid boxes the local reach box finds.
GameScene* EightRolesIn500Props(engine::TestHarness& h, Client*& out) {
    Client& client = EnterCave(h);
    out = &client;
    protoPB::MapInfoResponse map;
    for (int i = 1; i <= kRoles; ++i) {
        auto* r = map.add_roleinfolist();
        r->set_idinroom(i);
        r->set_name("p" + std::to_string(i));
        r->set_x(-70.0f + 20.0f * static_cast<float>(i - 1));
        r->set_y(-20.0f);
        r->set_speed(50);
        r->set_curblood(100);
        r->set_level(1);
        r->set_curhandprop(protoPB::Sword);
    }
    client.cmdNotify->DoCallBack(Package(protoPB::MapPropInfos, Bytes(map)));
    GameScene* hub = engine::GameObject::FindObjectOfType<GameScene>();
    // Props as the map registry holds them: a target with a solid box (the local
    // player's reach box is the trigger that finds them), on a grid.
    for (int i = 0; i < kProps; ++i) {
        auto& prop = engine::GameObject::Create("Prop-" + std::to_string(1000 + i));
        prop.AddComponent<Target>().TargetInit();
        auto& box = prop.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vector3(4.0f));
        prop.transform().SetPosition(engine::Vector3(-180.0f + 16.0f * static_cast<float>(i % 23), 2.0f,
                                                     -180.0f + 16.0f * static_cast<float>(i / 23)));
    }
    return hub;
}

// Every 25 frames all eight turn between Up and Down, so they keep walking
// inside the cave; the others hear it as echoes.
void TurnRoles(GameScene& hub, Client& client, std::int32_t& direction) {
    direction = direction == 1 ? 2 : 1;
    hub.LocalRole()->Move(static_cast<EDirection>(direction));
    for (const auto& [id, obj] : hub.RoleDict()) {
        const engine::Vector3 p = obj->transform().position();
        client.cmdNotify->DoCallBack(Package(protoPB::ReqOperate, MoveEcho(id, direction, p.x, p.z)));
    }
}

void BM_MatchFrame8Roles500Props(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    Client* client = nullptr;
    GameScene* hub = EightRolesIn500Props(h, client);
    h.Step(kFrame);
    int frame = 0;
    std::int32_t direction = 1;
    for (auto _ : state) {
        if (frame % 25 == 0) TurnRoles(*hub, *client, direction);
        h.Step(kFrame);
        client->SendPackageQueue.clear();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_MatchFrame8Roles500Props)->Unit(benchmark::kMicrosecond);

template <typename M>
std::vector<std::uint8_t> AIActionOf(protoPB::EAIActionType type, const M& data) {
    protoPB::AIAction a;
    a.set_type(type);
    a.set_data(data.SerializeAsString());
    return Bytes(a);
}

// The same frame with 200 computer-driven pawns walking to and fro across
// the cave (each told anew by the server every 50 frames) and 100 trigger
// zones lying about.
void BM_MatchFrame8Roles200Pawns500Props100Zones(benchmark::State& state) {
    constexpr int kPawns = 200;
    constexpr int kZones = 100;
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    Client* client = nullptr;
    GameScene* hub = EightRolesIn500Props(h, client);
    for (int i = 0; i < kZones; ++i) {
        auto& zone = engine::GameObject::Create("Zone-" + std::to_string(2000 + i));
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vector3(12.0f, 4.0f, 12.0f));
        box.isTrigger = true;
        zone.transform().SetPosition(engine::Vector3(-170.0f + 34.0f * static_cast<float>(i % 10), 2.0f,
                                                     -170.0f + 34.0f * static_cast<float>(i / 10)));
    }
    const auto x = [](int i) { return -150.0f + 15.0f * static_cast<float>(i % 20); };
    const auto z = [](int i) { return -150.0f + 30.0f * static_cast<float>(i / 20); };
    for (int i = 0; i < kPawns; ++i) {
        protoPB::AIActionSpawnAI sa;
        sa.set_aipawnid(101 + i);
        sa.set_aitype(1 + i % 2);
        sa.set_maxspeed(30);
        sa.mutable_position()->set_x(x(i));
        sa.mutable_position()->set_y(z(i));
        client->cmdNotify->DoCallBack(Package(protoPB::AIActionMsg, AIActionOf(protoPB::SpawnAI, sa)));
    }
    h.Step(kFrame);
    int frame = 0;
    std::int32_t direction = 1;
    for (auto _ : state) {
        if (frame % 25 == 0) TurnRoles(*hub, *client, direction);
        if (frame % 50 == 0) {
            const float way = (frame / 50) % 2 == 0 ? 1.0f : -1.0f;
            for (int i = 0; i < kPawns; ++i) {
                Pawn* pawn = hub->GetPawn(101 + i);
                if (pawn == nullptr) continue;
                const engine::Vector3 p = pawn->transform().position();
                protoPB::AIActionMove mv;
                mv.set_aipawnid(101 + i);
                mv.mutable_velocity()->set_x(20.0f * way);
                mv.mutable_curposition()->set_x(p.x);
                mv.mutable_curposition()->set_y(p.z);
                mv.mutable_targetpos()->set_x(p.x + 20.0f * way);
                mv.mutable_targetpos()->set_y(p.z);
                client->cmdNotify->DoCallBack(Package(protoPB::AIActionMsg, AIActionOf(protoPB::AIMove, mv)));
            }
        }
        h.Step(kFrame);
        client->SendPackageQueue.clear();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_MatchFrame8Roles200Pawns500Props100Zones)->Unit(benchmark::kMicrosecond);

// A prop of the map registry that the local player can pick up, on the grid slot n.
void PlaceProp(GameScene& hub, std::int32_t id, int n) {
    auto& obj = engine::GameObject::Create("Prop-" + std::to_string(id));
    auto& prop = obj.AddComponent<Prop>();
    prop.TargetID = id;
    prop.TargetType = protoPB::Prop;
    prop.PropType = protoPB::ZhiXueCao;
    prop.Count = 1;
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.SetSize(engine::Vector3(4.0f));
    obj.transform().SetPosition(engine::Vector3(-180.0f + 16.0f * static_cast<float>(n % 23), 2.0f,
                                                -180.0f + 16.0f * static_cast<float>((n / 23) % 23)));
    hub.PropMap()->AddProp(id, obj);
}

// One logic frame with the match HUD live (mission started, clock ticking,
// prop bar and column filled by pick-ups) while the local player walks
// through 500 props it picks up; a stand-in for the server echoes each
// pick-up and puts a new prop down in its place, so 500 stay on the map and
// the walk back picks them up again.
void BM_MatchFrameHud500PickableProps(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    protoPB::RoleData profile;
    profile.set_level(1);
    profile.set_blood(100);
    Global::Instance().InitRoleInfos(profile);
    Client& client = EnterCave(h);
    protoPB::MapInfoResponse map;
    auto* me = map.add_roleinfolist();
    me->set_idinroom(1);
    me->set_name("p1");
    me->set_y(-20.0f);
    me->set_speed(50);
    me->set_curblood(100);
    me->set_level(1);
    client.cmdNotify->DoCallBack(Package(protoPB::MapPropInfos, Bytes(map)));
    GameScene* hub = engine::GameObject::FindObjectOfType<GameScene>();
    protoPB::GEStartMission start;
    start.set_gametime(100000);
    protoPB::GameEventPackage ev;
    ev.set_eventtype(protoPB::Evt_StartMission);
    ev.set_data(start.SerializeAsString());
    client.cmdNotify->DoCallBack(Package(protoPB::GameEvent, Bytes(ev)));
    std::int32_t nextId = 1000;
    std::map<std::int32_t, int> slotOf;
    for (int i = 0; i < kProps; ++i) {
        slotOf[nextId] = i;
        PlaceProp(*hub, nextId++, i);
    }
    h.Step(kFrame);
    int frame = 0;
    int picked = 0;
    std::int32_t direction = 1;
    for (auto _ : state) {
        if (frame % 100 == 0) {
            direction = direction == 1 ? 2 : 1;
            hub->LocalRole()->Move(static_cast<EDirection>(direction));
        }
        h.Step(kFrame);
        std::vector<Package> sent(client.SendPackageQueue.begin(), client.SendPackageQueue.end());
        client.SendPackageQueue.clear();
        for (const Package& p : sent) {
            protoPB::OperatePackage op;
            if (p.GetCmd() != protoPB::ReqOperate ||
                !op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size())) ||
                op.optype() != protoPB::Operate)
                continue;
            protoPB::OpTarget t;
            t.ParseFromString(op.data());
            if (t.targettype() != protoPB::Prop || hub->PropMap()->GetProp(t.targetid()) == nullptr) continue;
            op.set_optype(protoPB::OperatePickUp);
            op.set_oprole(1);
            client.cmdNotify->DoCallBack(Package(protoPB::ReqOperate, Bytes(op)));
            const int slot = slotOf[t.targetid()];
            slotOf.erase(t.targetid());
            slotOf[nextId] = slot;
            PlaceProp(*hub, nextId++, slot);
            ++picked;
        }
        ++frame;
    }
    state.counters["pickups"] = benchmark::Counter(static_cast<double>(picked));
    state.SetItemsProcessed(state.iterations());
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_MatchFrameHud500PickableProps)->Unit(benchmark::kMicrosecond);

// One logic frame with the map dressed: 500 props from the registry (gold
// turning, the others bobbing once they have fallen) and 20 effects playing.
void BM_MatchFrame500MapPropsAnd20Effects(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    EnterCave(h);
    GameScene* hub = engine::GameObject::FindObjectOfType<GameScene>();
    const protoPB::EPropType kinds[] = {protoPB::Gold, protoPB::ExpBall, protoPB::ZhiXueCao,
                                        protoPB::JinChuangYao};
    for (int i = 0; i < kProps; ++i) {
        protoPB::MapProp p;
        p.set_propid(1000 + i);
        p.mutable_prop()->set_proptype(kinds[i % 4]);
        p.mutable_prop()->set_count(1);
        p.mutable_position()->set_x(-180.0f + 16.0f * static_cast<float>(i % 23));
        p.mutable_position()->set_y(-180.0f + 16.0f * static_cast<float>(i / 23));
        hub->PropMap()->SpawnProp(p);
    }
    const char* looping[] = {"ThunderCloud", "Dizzy", "FireBall"};
    for (int i = 0; i < 20; ++i) {
        const auto tmpl = Global::Instance().GetPropEffectPrefab(looping[i % 3]);
        const engine::Vector3 at(-100.0f + 10.0f * static_cast<float>(i), 8.0f, 0.0f);
        if (engine::GameObject* e = engine::Object::Instantiate(tmpl, at, engine::Quaternion(1, 0, 0, 0)))
            ParticleEffect::PlayOn(*e, nullptr, hub);
    }
    h.StepSeconds(3.0f, kFrame);  // every fall over, every bob and turn running
    for (auto _ : state) h.Step(kFrame);
    state.counters["props"] = benchmark::Counter(static_cast<double>(hub->PropMap()->Count()));
    state.SetItemsProcessed(state.iterations());
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_MatchFrame500MapPropsAnd20Effects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
