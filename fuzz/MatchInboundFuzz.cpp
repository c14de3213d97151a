// Feeds a live match scene what the server may send during a match: the map
// reply, new players, operation echoes of every kind and game events of every
// kind, computer-driven pawn actions, their all-AI reply and their deaths,
// spells and attack props used by players and pawns and the ends of spells,
// in any order, for ids that exist and ids that do not, with frames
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
// A frame lays out the whole match interface, the dearest thing an input can
// ask for: grown inputs asked for dozens and ran at a fifth of the speed. The
// scene outlives the input, so longer timers still run out over many inputs.
constexpr int kFramesPerInput = 8;
int framesLeft = 0;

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

protoPB::Vector Point(Reader& in) {
    protoPB::Vector v;
    v.set_x(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    v.set_y(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    return v;
}

// The server's word that a pawn (or a player sharing its id) died, with a bag
// that falls where it stood.
void FeedPawnDeath(GameScene& hub, std::int32_t id, Reader& in) {
    protoPB::GERoleDead dead;
    dead.set_roleid(id);
    dead.set_x(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    dead.set_y(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    auto* drop = dead.add_props();
    drop->set_propid(200 + in.Byte() % 4);
    drop->mutable_prop()->set_proptype(static_cast<protoPB::EPropType>(in.Byte() % 21));
    drop->mutable_prop()->set_count(1);
    *drop->mutable_position() = Point(in);
    auto* bit = dead.add_materials();
    bit->set_materialid(300 + in.Byte() % 4);
    bit->mutable_material()->set_type(static_cast<protoPB::EPropMaterial>(in.Byte() % 8));
    bit->mutable_material()->set_count(1);
    *bit->mutable_position() = Point(in);
    protoPB::GameEventPackage ev;
    ev.set_eventtype(protoPB::Evt_RoleDead);
    ev.set_data(dead.SerializeAsString());
    Isolated([&] { hub.GameEvent(Pack(protoPB::GameEvent, ev.SerializeAsString())); });
}

// A pawn action of a chosen kind for pawn ids around those spawned (and the
// players'), with a well-formed body or raw bytes; or the all-AI reply.
void FeedPawn(GameScene& hub, Reader& in, std::size_t len) {
    const std::uint8_t how = in.Byte();
    const std::int32_t id = 99 + in.Byte() % 5 - (how & 0x40 ? 100 : 0);
    protoPB::AIAction action;
    action.set_type(static_cast<protoPB::EAIActionType>(how % 6));
    protoPB::AIActionSpawnAI sa;
    sa.set_aipawnid(id);
    sa.set_aitype(in.Byte() % 4);
    sa.set_maxspeed(static_cast<float>(in.Byte()));
    *sa.mutable_position() = Point(in);
    if (how & 0x80) {
        action.set_data(in.Bytes(len));
    } else if (action.type() == protoPB::AIMove) {
        protoPB::AIActionMove mv;
        mv.set_aipawnid(id);
        *mv.mutable_velocity() = Point(in);
        *mv.mutable_curposition() = Point(in);
        *mv.mutable_targetpos() = Point(in);
        action.set_data(mv.SerializeAsString());
    } else if (action.type() == protoPB::AIIdel) {
        protoPB::AIIdle idle;
        idle.set_aipawnid(id);
        idle.set_idelx(static_cast<float>(in.Byte()));
        idle.set_idely(static_cast<float>(in.Byte()));
        action.set_data(idle.SerializeAsString());
    } else if (action.type() == protoPB::AIAttackAction) {
        protoPB::AIAttack at;
        at.set_aipawnid(id);
        at.set_x(static_cast<float>(in.Byte()));
        at.set_y(static_cast<float>(in.Byte()));
        action.set_data(at.SerializeAsString());
    } else {
        action.set_data(sa.SerializeAsString());
    }
    if (how % 7 == 6) {
        protoPB::ResponseAllAIData all;
        for (std::size_t i = 0; i < len % 5; ++i) {
            *all.add_aidata() = sa;
            sa.set_aipawnid(sa.aipawnid() + 1);
        }
        Isolated([&] { hub.InitAllAI(Pack(protoPB::ReqAllAIData, all.SerializeAsString())); });
        return;
    }
    Isolated([&] { hub.DoAIAction(Pack(protoPB::AIActionMsg, action.SerializeAsString())); });
    if (how & 0x20) FeedPawnDeath(hub, id, in);
}

constexpr protoPB::EPropType kCast[] = {protoPB::FlyFireBall, protoPB::SwordTactics, protoPB::GuardianGhost,
                                        protoPB::TaurenAttack, protoPB::Sword};

// The end of a spell: a flying spell's explosion (which may take ground spells
// with it), a ground spell's end, or the end of a delayed check that clears one.
void FeedSpellEnd(GameScene& hub, Reader& in, const protoPB::SkillEffect& se, std::uint8_t how) {
    const std::int32_t id = se.skillid();
    protoPB::GameEventPackage ev;
    if (how & 4) {
        protoPB::GEFlySpellExplosion boom;
        boom.set_proptype(se.proptype());
        boom.set_actorid(id);
        boom.set_x(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
        boom.set_y(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
        for (std::int32_t t = 0; t < 3; ++t) boom.add_targets(99 + t + id);
        boom.add_targets(1 + id % 3);
        boom.add_colliderspells(id);
        ev.set_eventtype(protoPB::Evt_FlySpellExplosion);
        ev.set_data(boom.SerializeAsString());
    } else if (how & 0x10) {
        protoPB::GEDelayCheckTargetDone done;
        done.set_roleid(1 + in.Byte() % 3);
        *done.mutable_skeffect() = se;
        ev.set_eventtype(protoPB::Evt_DelayCheckTarget);
        ev.set_data(done.SerializeAsString());
    } else {
        protoPB::GEDestroySpell end;
        end.set_proptype(se.proptype());
        end.set_spellid(id);
        ev.set_eventtype(protoPB::Evt_DestroySpell);
        ev.set_data(end.SerializeAsString());
    }
    Isolated([&] { hub.GameEvent(Pack(protoPB::GameEvent, ev.SerializeAsString())); });
}

// A spell or an attack prop used by a player or a pawn, then maybe its end,
// with ids that collide now and then.
void FeedSpell(GameScene& hub, Reader& in, std::size_t len) {
    const std::uint8_t how = in.Byte();
    const std::int32_t id = in.Byte() % 4;
    protoPB::SkillEffect se;
    se.set_proptype(kCast[(how & 3) + (how & 0x40 ? 1 : 0)]);
    se.set_error(how & 0x80 ? protoPB::SE_UnKownError : protoPB::SE_NoneErr);
    for (std::size_t i = 0; i <= len % 3; ++i) se.add_targetid(id + static_cast<std::int32_t>(i));
    se.set_skillid(id);
    *se.mutable_direction() = Point(in);
    se.set_x(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    se.set_y(static_cast<float>(static_cast<std::int8_t>(in.Byte())));
    protoPB::OperatePackage op;
    op.set_optype(protoPB::UseProp);
    const std::int32_t actor = in.Byte() % 6;
    op.set_oprole(actor < 3 ? 1 + actor : 96 + actor);
    op.set_data(se.SerializeAsString());
    Isolated([&] { hub.OperateRes(Pack(protoPB::ReqOperate, op.SerializeAsString())); });
    if (how & 8) FeedSpellEnd(hub, in, se, how);
}

void Feed(GameScene& hub, Reader& in) {
    const std::uint8_t kind = in.Byte();
    const std::size_t len = in.Byte();
    switch (kind % 8) {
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
        case 5:
            FeedPawn(hub, in, len);
            break;
        case 6:
            FeedSpell(hub, in, len);
            break;
        default:
            for (std::size_t i = 0; i <= len % 2 && framesLeft > 0; ++i, --framesLeft)
                Get().harness.Step(kFrame);
            break;
    }
}

}  // namespace

// The live scene outlasts each input, so nearly every input ends with more
// allocations than frees: the per-input leak check would run it twice and scan
// the whole heap. And an input touches tens of thousands of features (a whole
// frame of the match), which the entropic schedule's rare-feature list walks
// for each one. Both cost several times the input itself; a flag given on the
// command line still wins, since libFuzzer takes the last of a flag.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char leaks[] = "-detect_leaks=0";
    static char entropic[] = "-entropic=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, {leaks, entropic});
    args.push_back(nullptr);
    *argc += 2;
    *argv = args.data();
    return 0;
}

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
    framesLeft = kFramesPerInput;
    for (int n = 0; !in.done() && n < 32 && hub; ++n) Feed(*hub, in);
    world.harness.Step(kFrame);
    world.client->SendPackageQueue.clear();
    return 0;
}
