/*
 * Runs a match scene from setup to teardown. Start builds the managers, registers the message
 * handlers with the client and asks for the map; the reply spawns props and roles and then asks
 * for the AI data, whose reply spawns the AI pawns. Other players are kept in roleMap by their id
 * in the room and the local player apart in localRole; the lookups search these and then the AI
 * manager. Game events are passed to GameEventComponent, which calls back into the same lookups.
 * Handlers parse first and throw on a malformed body, before the scene is changed.
 */
#include "world/scene/GameScene.h"

#include "data/Global.h"
#include "data/RoomData.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "frontend/loading/Loading.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "net/Package.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIPawn.h"
#include "world/camera/CameraFollower.h"
#include "world/hud/GameMainUI.h"
#include "world/props/BagComponent.h"
#include "world/props/MapPropComp.h"
#include "world/scene/GameEventComponent.h"
#include "world/spells/ColliderSpellManager.h"
#include "world/spells/FlySpellManager.h"
#include "world/triggerops/TriggerOp.h"
#include "world/triggerops/TriggerOpManager.h"
#include "world/triggers/Trigger.h"
#include "world/triggers/TriggerManager.h"

namespace {

// Turns a package body into a message returned by value, so it does not depend on the package
// afterwards. The handlers do not catch the exception: it goes on to whoever invoked the callback.
template <typename Message>
Message Parsed(const Package& pkg) {
    Message m;
    const auto& body = pkg.GetData();
    if (!m.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
        throw std::invalid_argument("body does not parse as " + m.GetTypeName());
    }
    return m;
}

// Serialises the message and copies its characters into the byte vector a Package takes. The
// message code is narrowed to 16 bits.
Package Pack(protoPB::EClientMsg code, const google::protobuf::MessageLite& m) {
    const std::string text = m.SerializeAsString();
    return Package(static_cast<std::int16_t>(code), std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

// Defined here rather than in the header because the managers are only forward-declared there, and
// unique_ptr needs their complete types to delete them.
GameScene::GameScene() = default;
GameScene::~GameScene() = default;

const std::vector<protoPB::EClientMsg>& GameScene::HandlerCodes() {
    // The order matters: Start pairs this list by index with its own handler array, so codes[3],
    // MapPropInfos, goes to InitMapData. Both lists must be changed together and keep the same
    // length.
    static const std::vector<protoPB::EClientMsg> codes{protoPB::NewRoleIn,   protoPB::ReqOperate,
                                                        protoPB::GameEvent,   protoPB::MapPropInfos,
                                                        protoPB::AIActionMsg, protoPB::ReqAllAIData};
    return codes;
}

void GameScene::Start() {
    if (engine::GameObject* ui = mainUI.Get()) gameMainUIObj = ui->GetComponent<GameMainUI>();
    if (!gameMainUIObj) engine::Log::Warning("match scene without a HUD");
    // The managers are made before the handlers are registered, because a handler such as
    // InitMapData uses mapPropComp without a null check.
    mapPropComp = std::make_unique<MapPropComp>();
    BuildTriggerRegistries();
    gameEventComp = std::make_unique<GameEventComponent>(*this);
    roleMap.clear();
    aiManager = std::make_unique<AIManager>(*this);
    flySpellMng = std::make_unique<FlySpellManager>();
    colliderSpellMng = std::make_unique<ColliderSpellManager>();
    Client* client = Client::GetInstance();
    if (client == nullptr || !client->cmdNotify) {
        // Without a session the scene keeps its managers, but registers no handler and requests no
        // map.
        engine::Log::Error("match scene without a session");
        return;
    }
    using Handler = void (GameScene::*)(const Package&);
    static const Handler handlers[] = {&GameScene::NewRoleIn,  &GameScene::OperateRes,
                                       &GameScene::GameEvent,  &GameScene::InitMapData,
                                       &GameScene::DoAIAction, &GameScene::InitAllAI};
    const auto& codes = HandlerCodes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The callback holds a handle instead of this, so a message that arrives after the scene
        // is gone does nothing.
        engine::Handle<GameScene> self(this);
        const Handler h = handlers[i];
        // The try block covers one code at a time: a refused code is logged and left out of
        // registered, and the loop goes on with the others.
        try {
            client->cmdNotify->RegisterCallBack(codes[i], [self, h](const Package& pkg) {
                if (GameScene* gs = self.Get()) (gs->*h)(pkg);
            });
            registered.push_back(codes[i]);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("match handler not registered: ") + e.what());
        }
    }
    // Sent after registration, so that the reply, which comes back under MapPropInfos, finds
    // InitMapData in place.
    RequestMapInfo();
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayBg();
}

void GameScene::OnDestroy() {
    // Only this hub's own: a code whose registration was refused belongs to someone else.
    std::vector<protoPB::EClientMsg> codes;
    // Emptying the member first means a second call has nothing left to unregister.
    codes.swap(registered);
    if (Client* client = Client::GetInstance(); client && client->cmdNotify) {
        for (protoPB::EClientMsg code : codes) client->cmdNotify->UnRegisterCallBack(code);
    }
}

void GameScene::RequestMapInfo() {
    protoPB::RequestMapInfo req;
    req.set_mapid(1);
    if (Client* client = Client::GetInstance()) client->Send(Pack(protoPB::MapPropInfos, req));
}

void GameScene::RequestAIData() {
    engine::GameObject* root = aiMapRoot.Get();
    // A scene whose AI root is missing or has no children does not ask for AI data, so no AI pawns
    // are requested for it.
    if (root == nullptr || root->transform().childCount() == 0) return;
    if (Client* client = Client::GetInstance()) client->Send(Package(protoPB::ReqAllAIData, {}));
}

Role* GameScene::LocalRole() const {
    return localRole.Get();
}

Role* GameScene::MakeRole(const protoPB::RoleInfoInRoom& info, bool renameWithId) {
    const auto tmpl = rolePrefab.Get();
    if (!tmpl) {
        engine::Log::Error("role template missing: " + rolePrefab.path());
        return nullptr;
    }
    engine::GameObject* copy = engine::Object::Instantiate(*tmpl);
    if (copy == nullptr) return nullptr;
    Role* role = copy->GetComponent<Role>();
    if (role == nullptr) {
        engine::Log::Error("role template without Role: " + rolePrefab.path());
        // The copy is useless without a Role, so it is removed at once instead of being left in
        // the scene.
        engine::Object::DestroyImmediate(*copy);
        return nullptr;
    }
    role->PawnName = info.name();
    // With id 3, a copy named "A" becomes "A-3". Both names are set before Init runs, so Init
    // already sees them.
    if (renameWithId) copy->SetName(copy->name() + "-" + std::to_string(info.idinroom()));
    role->Init(*this, info);
    return role;
}

void GameScene::InitMapData(const Package& pkg) {
    const auto map = Parsed<protoPB::MapInfoResponse>(pkg);
    for (const auto& prop : map.proplist()) mapPropComp->SpawnProp(prop);
    for (const auto& material : map.materiallist()) mapPropComp->SpawnMaterial(material);
    InitRoleDatas(map.roleinfolist());
    // Asked for last, once the props and roles of the map reply have been created.
    RequestAIData();
}

void GameScene::InitRoleDatas(const google::protobuf::RepeatedPtrField<protoPB::RoleInfoInRoom>& roles) {
    // Looked up before the loop because SetLocalRole hands the local role to this follower.
    cameraFollower = engine::GameObject::FindObjectOfType<CameraFollower>();
    const Client* client = Client::GetInstance();
    for (const auto& info : roles) {
        Role* role = MakeRole(info, true);
        if (role == nullptr) continue;
        // The id is read from the role after Init. Without a client no role counts as local, and
        // all of them go into the map.
        if (client != nullptr && role->idInRoom == client->idInRoom) {
            SetLocalRole(role->gameObject());
        } else {
            AddRoleInMap(role->idInRoom, role->gameObject());
        }
    }
}

void GameScene::SetLocalRole(engine::GameObject& roleObj) {
    // A second record of the local player replaces the first, as for the
    // others: two local roles would both listen and both report moves.
    if (Role* old = localRole.Get(); old != nullptr && &old->gameObject() != &roleObj) {
        engine::Log::Warning("a second role for the local player replaces " + old->gameObject().name());
        old->Destroy();
    }
    // The camera's listener is switched off because the local role carries one from here on, and
    // sound should be heard from a single point. The test below avoids adding a second one to the
    // same object.
    if (engine::Camera* cam = engine::Camera::main()) {
        if (auto* listener = cam->GetComponent<engine::AudioListener>()) listener->SetEnabled(false);
    }
    if (roleObj.GetComponent<engine::AudioListener>() == nullptr)
        roleObj.AddComponent<engine::AudioListener>();
    // The object must have a Role, since the pointer is used unchecked below. MakeRole ensures
    // this for the objects InitRoleDatas passes in.
    Role* role = roleObj.GetComponent<Role>();
    localRole = role;
    if (BagComponent* bag = role->BagComp()) bag->InitBagProp();
    if (CameraFollower* follower = cameraFollower.Get()) follower->SetPlayerTransform(roleObj);
    if (GameMainUI* ui = gameMainUIObj.Get()) {
        // The HUD can outlive the role, so its callbacks hold a handle: input after the role is
        // destroyed has no effect, and a replacement role registers callbacks of its own.
        engine::Handle<Role> bound(role);
        ui->RegisterMoveCallBack([bound](EDirection d) {
            if (Role* r = bound.Get()) r->Move(d);
        });
        ui->RegisterUsePropCallBack([bound](protoPB::EPropType t) {
            if (Role* r = bound.Get()) r->UseProp(t);
        });
        ui->RegisterOperateCallBack([bound] {
            if (Role* r = bound.Get()) r->PlayOperateAnime();
        });
    }
}

void GameScene::AddRoleInMap(std::int32_t id, engine::GameObject& obj) {
    if (auto it = roleMap.find(id); it != roleMap.end()) {
        if (engine::GameObject* old = it->second.Get()) {
            if (Pawn* pawn = old->GetComponent<Pawn>()) {
                pawn->Destroy();
            } else {
                engine::Object::Destroy(*old);
            }
        }
        // The old entry must go first, because emplace leaves an existing key unchanged and the
        // new object would not be stored.
        roleMap.erase(it);
    }
    roleMap.emplace(id, engine::Handle<engine::GameObject>(obj));
}

void GameScene::NewRoleIn(const Package& pkg) {
    const auto info = Parsed<protoPB::RoleInfoInRoom>(pkg);
    // A second role under the local id would take the local player's echoes.
    if (const Client* client = Client::GetInstance(); client && client->IsLocalRole(info.idinroom())) {
        engine::Log::Warning("NewRoleIn for the local player ignored: " + std::to_string(info.idinroom()));
        return;
    }
    // The id is taken from the initialised role. If that id is already in the map, AddRoleInMap
    // destroys the earlier object.
    if (Role* role = MakeRole(info, false)) AddRoleInMap(role->idInRoom, role->gameObject());
}

void GameScene::OperateRes(const Package& pkg) {
    // Not const, so that the package can be moved into the pawn's queue at the end. The local
    // player's operation is carried out directly, while other pawns queue theirs.
    auto op = Parsed<protoPB::OperatePackage>(pkg);
    // The local id first: a computer-driven pawn sharing it must not take the local player's echoes.
    if (const Client* client = Client::GetInstance(); client && op.oprole() == client->idInRoom) {
        if (Role* local = localRole.Get()) {
            if (OperationComponent* comp = local->OpComp()) comp->RoleOperate(op);
        }
        // Returns even when the local role is missing, so the operation is dropped rather than
        // given to another pawn with that id.
        return;
    }
    if (Pawn* pawn = GetOtherPawn(op.oprole())) {
        if (OperationComponent* comp = pawn->OpComp()) comp->Enqueue(std::move(op));
    }
}

void GameScene::GameEvent(const Package& pkg) {
    const auto event = Parsed<protoPB::GameEventPackage>(pkg);
    // Events without a type are dropped here; other types the table does not know are ignored by
    // Dispose.
    if (event.eventtype() == protoPB::Evt_None || !gameEventComp) return;
    gameEventComp->Dispose(event);
}

void GameScene::DoAIAction(const Package& pkg) {
    const auto action = Parsed<protoPB::AIAction>(pkg);
    if (aiManager) aiManager->DoAIAction(action);
}

void GameScene::InitAllAI(const Package& pkg) {
    engine::Log::Error("InitAllAI");
    const auto all = Parsed<protoPB::ResponseAllAIData>(pkg);
    if (!aiManager) return;
    // Answers RequestAIData: one pawn is requested from the manager per record, and an empty list
    // spawns none.
    for (const auto& sa : all.aidata()) aiManager->SpawnAIPawn(sa);
}

Role* GameScene::GetOtherRole(std::int32_t idInRoom) const {
    const auto it = roleMap.find(idInRoom);
    // Null has three causes here: an unknown id, an object that no longer exists, or an object
    // without a Role. A stale entry stays in the map.
    if (it == roleMap.end()) return nullptr;
    engine::GameObject* obj = it->second.Get();
    return obj ? obj->GetComponent<Role>() : nullptr;
}

Role* GameScene::GetRole(std::int32_t idInRoom) const {
    if (Role* other = GetOtherRole(idInRoom)) return other;
    const Client* client = Client::GetInstance();
    // The local role is not in roleMap, so its id is compared separately, and only after the map
    // has given no role.
    if (client != nullptr && idInRoom == client->idInRoom) return localRole.Get();
    return nullptr;
}

Pawn* GameScene::GetPawn(std::int32_t id) const {
    // Roles come before AI pawns: if both use id 5, the role is returned.
    if (Role* role = GetRole(id)) return role;
    return aiManager ? aiManager->GetAIPawn(id) : nullptr;
}

Pawn* GameScene::GetOtherPawn(std::int32_t id) const {
    // Unlike GetPawn, this leaves out the local role. For an id shared by the local player and an
    // AI pawn it returns the AI pawn, which is why OperateRes handles the local id first.
    if (Role* role = GetOtherRole(id)) return role;
    return aiManager ? aiManager->GetAIPawn(id) : nullptr;
}

bool GameScene::RemoveRole(std::int32_t idInRoom) {
    const auto it = roleMap.find(idInRoom);
    if (it == roleMap.end()) return false;
    // Read before the erase, which makes the iterator invalid. If the object is already gone the
    // id is still freed, but the result is false.
    engine::GameObject* obj = it->second.Get();
    roleMap.erase(it);
    if (obj == nullptr) return false;
    if (Pawn* pawn = obj->GetComponent<Pawn>()) {
        pawn->Destroy();
    } else {
        engine::Object::Destroy(*obj);
    }
    return true;
}

Target* GameScene::FindTarget(protoPB::ETargetType type, std::int32_t targetId) const {
    switch (type) {
        case protoPB::Role:
            // Only players are found under this type; AI pawns are not searched. An unknown target
            // type falls through to null.
            return GetRole(targetId);
        case protoPB::Trigger:
            return triggerMnger ? triggerMnger->GetTrigger(targetId) : nullptr;
        case protoPB::TriggerOp:
            return triggerOpManager ? triggerOpManager->GetTriggerOp(targetId) : nullptr;
        default:
            return nullptr;
    }
}

namespace {

// Every active object of a kind by its id; a taken id keeps the first one found.
template <class T>
std::map<std::int32_t, engine::Handle<T>> CollectById() {
    std::map<std::int32_t, engine::Handle<T>> out;
    for (T* t : engine::GameObject::FindObjectsOfType<T>()) {
        if (!out.emplace(t->TargetID, engine::Handle<T>(t)).second) {
            engine::Log::Error("same key:" + std::to_string(t->TargetID) +
                               " | Name :" + t->gameObject().name());
        }
    }
    return out;
}

}  // namespace

void GameScene::BuildTriggerRegistries() {
    // The triggers are collected once, during Start. An object that becomes active later is not in
    // these registries, and FindTarget will not find it.
    triggerOpManager = std::make_unique<TriggerOpManager>(CollectById<TriggerOp>());
    triggerMnger = std::make_unique<TriggerManager>(CollectById<Trigger>());
}

void GameScene::DoEffect(const google::protobuf::RepeatedPtrField<protoPB::EffectRes>& effectList,
                         std::int32_t parentId, protoPB::ETargetType parentType) {
    for (const auto& res : effectList) {
        // Skips the source of the effect, and both id and type must match for that: with the role
        // 5 as parent, an entry for trigger 5 is still applied.
        if (res.targetid() == parentId && res.targettype() == parentType) continue;
        engine::Log::Info("DoEffect:" + protoPB::ETargetType_Name(res.targettype()));
        Target* target = FindTarget(res.targettype(), res.targetid());
        // dynamic_cast gives null both for a target that was not found and for one that does not
        // implement IBeEffect, so either is skipped.
        if (auto* effect = dynamic_cast<IBeEffect*>(target)) effect->DoTriggerEffect(res);
    }
}

engine::Routine GameScene::DelayGhostDeadEffect(protoPB::GEGuardianGhostDead ggd) {
    int tries = 4;
    // The prop may not be on the map yet when the event arrives. It is looked for up to five
    // times, after about 0.2, 0.4, 0.6, 0.8 and 1.0 seconds, and the loop ends at the first hit.
    co_await engine::WaitForSeconds{0.2f};
    engine::GameObject* prop = mapPropComp->GetProp(ggd.propid());
    while (prop == nullptr && tries > 0) {
        --tries;
        co_await engine::WaitForSeconds{0.2f};
        prop = mapPropComp->GetProp(ggd.propid());
    }
    if (prop != nullptr) {
        const auto record = Global::Instance().PropCfg.GetPropItem(protoPB::GuardianGhost);
        // A missing record or template costs only the visual effect; the prop is still removed
        // below.
        const auto tmpl = record ? Global::Instance().GetPropEffectPrefab(record->effectanime()) : nullptr;
        if (tmpl) {
            if (auto* effect =
                    engine::Object::Instantiate(*tmpl, prop->transform().position(), tmpl->root().rotation)) {
                // Its burst waits to be played. Played here rather than as a prop
                // effect, which would end the copy with the burst: the ring stays its 5 s.
                if (auto* burst = effect->GetComponentInChildren<engine::ParticleSystem>(true)) burst->Play();
                // The delayed destruction belongs to the engine, so the effect lasts its five
                // seconds although this routine ends sooner.
                engine::Object::Destroy(*effect, 5.0f);
            }
        }
    }
    // The prop stays one more second under the effect, so a prop found at the first look goes
    // after about 1.2 seconds. Removal is tried even if it was not found, as it may have arrived
    // during this wait.
    co_await engine::WaitForSeconds{1.0f};
    mapPropComp->RemoveProp(ggd.propid());
}

void GameScene::LoadLobbyScene() {
    // The target must be written before the loading scene starts, because that scene is what gets
    // loaded here and the lobby is named only through this variable.
    Loading::NextSceneName = "Lobby";
    engine::SceneManager::LoadScene("Loading");
}

void GameScene::RegisterType() {
    // Stores a function rather than the value, so a GameType the lobby writes after registration
    // is still the one read.
    RoomData::CurrentGameType = [] { return GameType; };
    engine::ComponentRegistry::Register<GameScene>("GameScene", [](engine::FieldBinder<GameScene>& b) {
        // The strings are the names the fields are bound under. Renaming a member does not change
        // them, so the two have to be kept in step by hand.
        b.Field("rolePrefab", &GameScene::rolePrefab)
            .Field("mainUI", &GameScene::mainUI)
            .Field("PropPointTargetRoot", &GameScene::PropPointTargetRoot)
            .Field("PropTriggerRoot", &GameScene::PropTriggerRoot)
            .Field("MainPlane", &GameScene::MainPlane)
            .Field("aiMapRoot", &GameScene::aiMapRoot);
    });
}
