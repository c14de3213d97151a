/*
 * Plays the matches of the rooms: answers the map, AI and operate requests of seated peers, and on
 * each tick moves the scripted walkers and takes every prepared room from its start to its
 * results. What a peer has in a match (position, hand, whether it has entered) is kept in
 * players_, while items, timers, pick-up counts and combat belong to the room's own match. A peer
 * enters with its first map request, and from then on ToRoom reaches it. Tick stores the time in
 * now_, which the other methods use as the present, then drops lonely walkers, moves the rest and
 * runs the rooms. Picking up, using props and the final settlement change the stored profiles
 * directly.
 */
#include "tools/standin/lib/StandinMatch.h"

#include <algorithm>
#include <cmath>

#include "tools/standin/lib/StandinBag.h"
#include "tools/standin/lib/StandinMessages.h"
#include "tools/standin/lib/StandinResult.h"
#include "tools/standin/lib/StandinWalker.h"

using standin::Bytes;
using standin::Event;
using standin::MoveEcho;
using standin::Operation;
using standin::Parse;
using standin::Point;
using standin::SpawnEvent;

namespace {

// Sent as the speed in each role record, the walker's too; the walker's move reports carry
// kWalkerSpeed.
constexpr std::int32_t kSpeed = 50;
// Shown for a peer that has no stored player behind it.
constexpr const char* kWalkerName = "路人甲";
// One value for the walker's entry into combat, its record and its revival message, so that the
// three agree.
constexpr std::int32_t kWalkerBlood = 100;
// Seconds between two position reports of a walker on a straight leg; a turn is reported without
// waiting.
constexpr double kReportPeriod = 0.2;
// Names longer than this are cut in the match, so that the map reply keeps its roles.
constexpr std::size_t kMaxNameBytes = 48;
// What the walker drops, death after death.
constexpr protoPB::EPropType kWalkerDrops[] = {protoPB::Gold, protoPB::ZhiXueCao, protoPB::JinChuangYao,
                                               protoPB::Sword, protoPB::ExpBall};

// The first prop of the bag that is held in the hand, as a player's HUD selects it first.
protoPB::EPropType FirstHandProp(const protoPB::RoleData& profile) {
    // The bag is a serialized message inside the profile; one that does not parse gives an empty
    // hand. The order of the list below is the priority: with a FireBrand and a LongSword in the
    // bag, the FireBrand is chosen.
    protoPB::BagData bag;
    if (!bag.ParseFromString(profile.bag())) return protoPB::PropNone;
    for (protoPB::EPropType t :
         {protoPB::Sword, protoPB::FireBrand, protoPB::LongSword, protoPB::TuLongDao}) {
        // An entry whose count is 0 is passed over, as nothing is held.
        const auto it = bag.props().find(t);
        if (it != bag.props().end() && it->second.count() > 0) return t;
    }
    return protoPB::PropNone;
}

// Cut at a character boundary of the UTF-8 text.
std::string ShortName(const std::string& name) {
    // The limit counts bytes, not characters.
    if (name.size() <= kMaxNameBytes) return name;
    // Steps back while the first byte cut off is a continuation byte (10xxxxxx). One ASCII letter
    // and 16 three-byte characters make 49 bytes; byte 48 ends the last character, so the cut
    // moves to 46, where that character begins, and 15 whole ones stay.
    std::size_t end = kMaxNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// Refuses NaN and infinities; PickUp and UseProp then keep the position they already have.
bool IsFinite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

StandinMatch::StandinMatch() : StandinMatch(Options{}) {}
// The parameter has been moved from once options_ is built, so the others read options_.tables.
// Members are built in the order the class declares them, so options_ has to be declared before
// these three.
StandinMatch::StandinMatch(Options options)
    : options_(std::move(options)),
      tables_(options_.tables),
      triggers_(options_.tables),
      pawns_(options_.tables) {}
// The walkers are held by unique_ptr, and destroying them needs the full StandinWalker type, which
// is included here.
StandinMatch::~StandinMatch() = default;

// A grid of four columns and two rows: ids 1 to 4 stand at x -24, -8, 8 and 24 with y -10, ids 5
// to 8 at the same x with y 10. Id 9 shares the place of id 1, and ids below 1 get the first
// place.
protoPB::Vector StandinMatch::SpawnPoint(std::int32_t idInRoom) {
    const std::int32_t k = std::max(0, idInRoom - 1);
    return Point(-24.0f + 16.0f * static_cast<float>(k % 4),
                 -10.0f + 20.0f * static_cast<float>((k / 4) % 2));
}

// Finds or makes the peer's state for its present seat. The seat is compared as well as the room
// and the id, because ids start again at 1 in an emptied room and a returning peer can get the
// same pair. Since this may add or reset an entry, code that only looks uses players_.find.
StandinMatch::Player& StandinMatch::State(const StandinPeer& peer) {
    auto [it, added] = players_.try_emplace(&peer);
    // Back in a room after leaving one: a new match, announced to its players.
    if (added || it->second.roomId != peer.roomId || it->second.idInRoom != peer.idInRoom ||
        it->second.seat != peer.seat) {
        it->second = Player{};
        it->second.position = SpawnPoint(peer.idInRoom);
        it->second.roomId = peer.roomId;
        it->second.idInRoom = peer.idInRoom;
        it->second.seat = peer.seat;
    }
    return it->second;
}

// Builds what others are told about a role: name, blood and level from the stored profile, or the
// walker's constants when there is none, with position and hand from the match state.
protoPB::RoleInfoInRoom StandinMatch::RecordOf(StandinWorld& world, const StandinPeer& peer) {
    Player& state = State(peer);
    protoPB::RoleInfoInRoom r;
    r.set_idinroom(peer.idInRoom);
    r.set_x(state.position.x());
    r.set_y(state.position.y());
    r.set_speed(kSpeed);
    r.set_curhandprop(state.hand);
    if (const StandinWorld::Player* p = world.PlayerOf(peer)) {
        r.set_name(ShortName(p->name));
        r.set_curblood(p->profile.blood());
        // A stored level below 1 goes out as 1; Answer also takes the level for MaxBlood from this
        // record.
        r.set_level(std::max(1, p->profile.level()));
    } else {
        r.set_name(kWalkerName);
        r.set_curblood(kWalkerBlood);
        r.set_level(1);
    }
    // In the match, the blood it has there: a fallen player's stored 0 comes back full.
    if (const StandinRoom* room = world.RoomOf(peer)) {
        // Without a value in combat for this id, the blood set above stands, which is how the
        // stored blood reaches Join in Answer.
        if (const auto blood = room->match.combat.Blood(peer.idInRoom)) r.set_curblood(*blood);
    }
    return r;
}

// Sends to the members that have entered the match, leaving out `except`; null leaves out nobody.
void StandinMatch::ToRoom(StandinRoom& room, const StandinPeer* except, protoPB::EClientMsg cmd,
                          const std::vector<std::uint8_t>& body) {
    for (StandinPeer* member : room.members) {
        if (member == except) continue;
        const auto it = players_.find(member);
        // An entry kept from an earlier seat does not count: the member hears nothing until it has
        // entered with its present one. The lookup neither adds nor resets state.
        if (it == players_.end() || !it->second.inMatch || it->second.roomId != member->roomId ||
            it->second.idInRoom != member->idInRoom || it->second.seat != member->seat)
            continue;
        member->Reply(cmd, body);
    }
}

void StandinMatch::EventToRoom(StandinRoom& room, protoPB::EGameEvent type,
                               const google::protobuf::MessageLite& data) {
    ToRoom(room, nullptr, protoPB::GameEvent, Event(type, data));
}

// Tells a walker by its address in walkers_. A member not in that list counts as a real player, so
// a walker must stay listed as long as it sits in a room.
bool StandinMatch::IsWalker(const StandinPeer* peer) const {
    return std::any_of(walkers_.begin(), walkers_.end(), [peer](const auto& w) { return w.get() == peer; });
}

// False for an empty room too. Both the removal of walkers and the reset in RunRoom depend on it.
bool StandinMatch::HasRealPlayer(const StandinRoom& room) const {
    return std::any_of(room.members.begin(), room.members.end(),
                       [this](StandinPeer* m) { return !IsWalker(m); });
}

// Seats a walker and brings it into the match at once, as it sends no map request of its own.
// Hand, inMatch and combat are set before its record is built, so the newcomer message is already
// complete.
void StandinMatch::AddWalker(StandinWorld& world, StandinRoom& room) {
    auto walker = std::make_unique<StandinWalker>();
    if (options_.seats != nullptr) {
        // A seat the lobby counts, or none when the room is full.
        if (!options_.seats->Seat(world, *walker, room.id)) return;
    } else {
        walker->roomId = room.id;
        walker->idInRoom = room.nextIdInRoom++;
        room.members.push_back(walker.get());
    }
    walker->start = now_;
    walker->joined = now_;
    walker->origin = SpawnPoint(walker->idInRoom);
    Player& state = State(*walker);
    state.hand = protoPB::Sword;
    state.inMatch = true;
    room.match.combat.Join(walker->idInRoom, kWalkerBlood);
    // Those already playing meet it as any newcomer.
    ToRoom(room, walker.get(), protoPB::NewRoleIn, Bytes(RecordOf(world, *walker)));
    // Ownership passes to the list last; the room and players_ hold only the raw address, which
    // the move leaves unchanged.
    walkers_.push_back(std::move(walker));
}

// Sets up the room's match from its table record, which may be absent, and its arena.
void StandinMatch::Prepare(StandinRoom& room) {
    const auto cfg = tables_.Room(room.type);
    // An option of 0 or more wins over the table, and 0 is a real choice: only a negative option
    // falls back to the table's time, or to 0 without a record.
    const std::int32_t seconds = options_.gameTime >= 0 ? options_.gameTime : cfg ? cfg->gametime() : 0;
    room.match.Prepare(room.id, cfg.get(), tables_.Arena(room.type), seconds, now_);
}

// The common part of the start message. Callers add the role positions and choose the seconds: the
// whole game time at the start, the rest of it for a late joiner.
protoPB::GEStartMission StandinMatch::Mission(StandinRoom& room, std::int32_t seconds) {
    protoPB::GEStartMission mission;
    mission.set_missionid(1);
    if (const auto cfg = tables_.Room(room.type)) *mission.mutable_initproplist() = cfg->initproplist();
    mission.set_gametime(seconds);
    return mission;
}

// The role list covers every member of the room, including those who have not entered the match
// yet; these are announced when they do.
void StandinMatch::SendMap(StandinWorld& world, StandinRoom& room, StandinPeer& peer) {
    protoPB::MapInfoResponse map;
    for (StandinPeer* member : room.members) *map.add_roleinfolist() = RecordOf(world, *member);
    const auto later = room.match.Fill(map);
    peer.Reply(protoPB::MapPropInfos, Bytes(map));
    // What Fill hands back follows as single spawn events, after the map reply they add to.
    for (const StandinRoomMatch::Item* item : later) peer.Reply(protoPB::GameEvent, SpawnEvent(*item));
}

// True means the request was dealt with, even if its inner data did not parse and it was dropped.
// False is for commands not handled here and for peers without a room.
bool StandinMatch::Answer(StandinWorld& world, StandinPeer& peer, const Package& package) {
    switch (package.GetCmd()) {
        case protoPB::MapPropInfos: {
            StandinRoom* room = world.RoomOf(peer);
            if (room == nullptr) return false;
            // Clients may ask for the map again; the check keeps the room at one walker.
            const bool hasWalker = std::any_of(room->members.begin(), room->members.end(),
                                               [this](StandinPeer* m) { return IsWalker(m); });
            if (options_.scriptedWalker && !hasWalker) AddWalker(world, *room);
            if (!room->match.prepared) Prepare(*room);
            // The first request fixes the start and later ones do not move it: asked at 100 with a
            // delay of 5, the mission starts at 105. With a game time of 0 no start is set, so the
            // mission neither begins nor ends.
            if (!room->match.startAt && room->match.gameTime > 0)
                room->match.startAt = now_ + std::max(0.0, options_.startDelay);
            Player& me = State(peer);
            // The stored blood enters the match before any record of the player goes out.
            const protoPB::RoleInfoInRoom record = RecordOf(world, peer);
            room->match.combat.Join(peer.idInRoom, record.curblood(), tables_.MaxBlood(record.level()));
            // Only the first request of a seat announces the player; a repeated one just gets a
            // fresh map. The record is built anew for the others because the hand was chosen after
            // the one above.
            if (!me.inMatch) {
                if (const StandinWorld::Player* p = world.PlayerOf(peer)) me.hand = FirstHandProp(p->profile);
                me.inMatch = true;
                ToRoom(*room, &peer, protoPB::NewRoleIn, Bytes(RecordOf(world, peer)));
            }
            SendMap(world, *room, peer);
            if (room->match.started) {
                // A late joiner plays the seconds that are left.
                protoPB::GEStartMission mission = Mission(*room, room->match.SecondsLeft(now_));
                // Only the joiner's own position is listed, as the others are already playing.
                auto* own = mission.add_rolepos();
                own->set_roleid(peer.idInRoom);
                *own->mutable_position() = me.position;
                peer.Reply(protoPB::GameEvent, Event(protoPB::Evt_StartMission, mission));
            }
            return true;
        }
        case protoPB::ReqAllAIData: {
            StandinRoom* room = world.RoomOf(peer);
            if (room == nullptr) return false;
            const auto all = pawns_.AllAI(*room);
            // The first message is the reply itself and the rest follow as action messages, so
            // AllAI must give at least one.
            peer.Reply(protoPB::ReqAllAIData, all.front());
            for (std::size_t i = 1; i < all.size(); ++i) peer.Reply(protoPB::AIActionMsg, all[i]);
            return true;
        }
        case protoPB::ReqOperate: {
            StandinRoom* room = world.RoomOf(peer);
            protoPB::OperatePackage op;
            if (room == nullptr || !Parse(op, package)) return false;
            // The role is set from the seat, so echoes name the sender by its id in this room
            // whatever the message said.
            op.set_oprole(peer.idInRoom);
            switch (op.optype()) {
                case protoPB::Move: {
                    protoPB::OpMove move;
                    if (!move.ParseFromString(op.data())) return true;
                    // Later read by the reach check of PickUp, the place of a used prop and the
                    // pawns.
                    State(peer).position = Point(move.x(), move.y());
                    ToRoom(*room, &peer, protoPB::ReqOperate, Bytes(op));
                    return true;
                }
                case protoPB::SelectedProp: {
                    protoPB::OpSelectProp select;
                    if (!select.ParseFromString(op.data())) return true;
                    State(peer).hand = static_cast<protoPB::EPropType>(select.proptype());
                    // The sender's own hand changes by the echo too.
                    ToRoom(*room, nullptr, protoPB::ReqOperate, Bytes(op));
                    return true;
                }
                case protoPB::Operate:
                    // One operation serves both triggers and items: TriggerOperate gives false
                    // when the target is not a trigger, and the request is then tried as a
                    // pick-up.
                    if (!TriggerOperate(*room, peer, op)) PickUp(world, *room, peer, op);
                    return true;
                case protoPB::OnTrigger:
                case protoPB::OnReadyTrigger:
                case protoPB::OnPropTrigger:
                    TriggerOperate(*room, peer, op);
                    return true;
                case protoPB::UseProp:
                    UseProp(world, *room, peer, op);
                    return true;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

// True when the operation belongs to the triggers, whether or not anything came of it; only a set
// `echo` is sent on, to the sender as well.
bool StandinMatch::TriggerOperate(StandinRoom& room, StandinPeer& peer, const protoPB::OperatePackage& op) {
    const auto cfg = tables_.Room(room.type);
    const std::string scene = cfg ? cfg->scenename() : std::string{};
    std::optional<StandinTriggers::Body> echo;
    switch (op.optype()) {
        case protoPB::Operate: {
            protoPB::OpTarget target;
            if (!target.ParseFromString(op.data()) || target.targettype() != protoPB::TriggerOp) return false;
            echo = triggers_.Operate(room.id, scene, peer.idInRoom, target);
            break;
        }
        case protoPB::OnTrigger: {
            protoPB::OpTrigger contact;
            if (contact.ParseFromString(op.data()))
                echo = triggers_.Contact(room.id, scene, peer.idInRoom, contact);
            break;
        }
        case protoPB::OnReadyTrigger: {
            protoPB::OpTrigger contact;
            if (!contact.ParseFromString(op.data())) break;
            const std::size_t onPlates = triggers_.Ready(room.id, peer.idInRoom, contact);
            // Walkers are not waited for, but members who have not entered the match are.
            const auto players = static_cast<std::size_t>(std::count_if(
                room.members.begin(), room.members.end(), [this](StandinPeer* m) { return !IsWalker(m); }));
            // Everyone ready: the mission starts now.
            if (onPlates >= players && !room.match.started && room.match.startAt) room.match.startAt = now_;
            break;
        }
        case protoPB::OnPropTrigger: {
            protoPB::OpPropTrigger step;
            if (step.ParseFromString(op.data())) echo = triggers_.StepOnTrap(room.id, peer.idInRoom, step);
            break;
        }
        default:
            return false;
    }
    if (echo) ToRoom(room, nullptr, protoPB::ReqOperate, *echo);
    return true;
}

// A pick-up that is refused gets no answer. One that succeeds is stored, counted and echoed to the
// room, the picker included.
void StandinMatch::PickUp(StandinWorld& world, StandinRoom& room, StandinPeer& peer,
                          const protoPB::OperatePackage& op) {
    protoPB::OpTarget target;
    Player& me = State(peer);
    if (!me.inMatch || !room.match.combat.IsAlive(peer.idInRoom) || !target.ParseFromString(op.data()))
        return;
    if (target.targettype() != protoPB::Prop && target.targettype() != protoPB::TargetMaterial) return;
    // Taken over before the reach is measured, so the distance runs from where the request puts
    // the player.
    if (IsFinite(target.x(), target.y())) me.position = Point(target.x(), target.y());
    StandinRoomMatch& match = room.match;
    const auto found = match.items.find(target.targetid());
    // Props and materials share one list of ids, so the kind must match the target type too.
    if (found == match.items.end() ||
        found->second.material != (target.targettype() == protoPB::TargetMaterial))
        return;
    const float reach =
        std::hypot(found->second.at.x() - me.position.x(), found->second.at.y() - me.position.y());
    // Written as a negation so that a distance of NaN is refused as well.
    if (!(reach <= kPickUpReach)) return;
    // A copy, since the item leaves the match here while its id, place and rule are still needed
    // below. `found` must not be used after this.
    const StandinRoomMatch::Item item = *match.Take(found->first);
    // An item laid by a spawn rule is replaced later: with a rate of 10 to 20, one taken at 100
    // falls due between 110 and 120. The last two fields of the due are not read when it has a
    // rule.
    if (item.rule >= 0) {
        const auto cfg = tables_.Room(room.type);
        if (cfg && item.rule < cfg->propspawncfg_size()) {
            const auto& rate = cfg->propspawncfg(item.rule).rate();
            match.dues.push_back(
                {now_ + match.Uniform(std::max(0, rate.min()), std::max(0, rate.max())), item.rule, 0, 0});
        }
    }
    if (StandinWorld::Player* player = world.PlayerOf(peer)) {
        StandinBag bag(player->profile);
        item.material ? bag.AddMaterial(item.type, item.count) : bag.AddProp(item.type, item.count);
        if (!item.material && item.type == protoPB::ExpBall) {
            // Its experience is the player's at once, as its description promises.
            const std::int64_t exp = std::int64_t{StandinResult::kExpBallExp} * std::max(1, item.count);
            player->profile.set_exp(StandinBag::Clamped(player->profile.exp() + exp));
            match.expStored[peer.idInRoom] += exp;
        }
    }
    // Counts items taken, not their amounts: a stack of five adds 1. GameOver finds the winners by
    // this number.
    ++match.pickUps[peer.idInRoom];
    protoPB::OpTarget echo;
    echo.set_targettype(item.material ? protoPB::TargetMaterial : protoPB::Prop);
    echo.set_targetid(item.id);
    echo.set_x(item.at.x());
    echo.set_y(item.at.y());
    ToRoom(room, nullptr, protoPB::ReqOperate, Operation(protoPB::OperatePickUp, peer.idInRoom, echo));
}

// Once the player is in the match and the request parses, the room always gets an echo. Its error
// starts as a failure and is cleared only after one prop has left the bag.
void StandinMatch::UseProp(StandinWorld& world, StandinRoom& room, StandinPeer& peer,
                           const protoPB::OperatePackage& op) {
    protoPB::OpUseProp use;
    Player& me = State(peer);
    if (!me.inMatch || !use.ParseFromString(op.data())) return;
    if (IsFinite(use.x(), use.y())) me.position = Point(use.x(), use.y());
    // A number outside the enum is echoed as PropNone and never looked up in the bag.
    const bool known = use.proptype() != protoPB::PropNone && protoPB::EPropType_IsValid(use.proptype());
    protoPB::SkillEffect effect;
    effect.set_proptype(known ? static_cast<protoPB::EPropType>(use.proptype()) : protoPB::PropNone);
    effect.set_x(me.position.x());
    effect.set_y(me.position.y());
    effect.set_error(protoPB::SE_UnKownError);
    StandinWorld::Player* player = world.PlayerOf(peer);
    // The fallen use nothing until they are back.
    if (known && player != nullptr && room.match.combat.IsAlive(peer.idInRoom)) {
        StandinBag bag(player->profile);
        if (bag.Prop(use.proptype()) > 0) {
            bag.AddProp(use.proptype(), -1);
            effect.set_error(protoPB::SE_NoneErr);
        }
    }
    if (effect.error() == protoPB::SE_NoneErr) FillEffect(world, room, peer, use, effect);
    ToRoom(room, nullptr, protoPB::ReqOperate, Operation(protoPB::UseProp, peer.idInRoom, effect));
}

// What the client needs to show the effect its prop table names.
void StandinMatch::FillEffect(StandinWorld& world, StandinRoom& room, const StandinPeer& user,
                              const protoPB::OpUseProp& use, protoPB::SkillEffect& effect) {
    const auto record = tables_.Prop(effect.proptype());
    // Without a table record the echo keeps only the type, the place and the success already set.
    if (!record) return;
    StandinRoomMatch& match = room.match;
    switch (record->effecttype()) {
        case protoPB::PeAttack:
        case protoPB::PeBuffer:
            match.combat.Use(*record, user.idInRoom, use.targetrole(), effect, now_,
                             CombatHooks(world, room));
            break;
        case protoPB::PeDrop:
            // A dropped prop lies where it was used and can be picked up again; a trap is only shown.
            effect.add_targetid(
                record->istrigger()
                    ? match.NewId()
                    : match.Place(false, effect.proptype(), 1, Point(effect.x(), effect.y())).id);
            // The id the clients are shown is registered with its owner, for the OnPropTrigger
            // operations that come when someone steps on it.
            if (record->istrigger()) triggers_.LayTrap(room.id, effect.targetid(0), user.idInRoom);
            break;
        case protoPB::PeFlySpell:
            effect.add_targetid(match.NewId());
            *effect.mutable_direction() = Point(0.0f, 1.0f);
            break;
        case protoPB::PeSpawnAttack:
            effect.set_skillid(match.NewId());
            break;
        default:
            break;
    }
    // Comes after the switch, so that the pawns get the effect with its ids filled in, and runs
    // for effect types the switch does nothing for too.
    pawns_.OnUse(room, user.idInRoom, *record, use.targetrole(), Players(room), now_, effect);
}

// Positions of all who have entered, walkers included. The fallen are listed as well, since only
// inMatch is checked.
std::vector<StandinSpells::Role> StandinMatch::Players(StandinRoom& room) {
    std::vector<StandinSpells::Role> out;
    for (StandinPeer* member : room.members) {
        const auto it = players_.find(member);
        if (it != players_.end() && it->second.inMatch)
            out.push_back({member->idInRoom, it->second.position.x(), it->second.position.y()});
    }
    return out;
}

void StandinMatch::OnLeave(StandinWorld&, StandinPeer& peer) {
    // The key is the peer's address, which a later peer may get again, so the entry must not
    // outlive the peer.
    players_.erase(&peer);
}

void StandinMatch::Tick(StandinWorld& world, double now) {
    now_ = now;
    // First, so that no walker acts in a room its last real player has left.
    RemoveLonelyWalkers(world);
    for (auto& walker : walkers_) RunWalker(world, *walker);
    // Ids are gathered before anything runs, because a finished match can free its room and take
    // it out of world.rooms during the loop. RunRoom looks each one up again.
    std::vector<std::int32_t> rooms;
    for (const auto& [id, room] : world.rooms) {
        if (room.match.prepared) rooms.push_back(id);
    }
    for (std::int32_t id : rooms) RunRoom(world, id);
}

// A walker leaves with the last real player of its room, or with its seat.
void StandinMatch::RemoveLonelyWalkers(StandinWorld& world) {
    // Chosen first: telling who is a walker needs the whole list.
    std::vector<StandinWalker*> leaving;
    for (const auto& walker : walkers_) {
        const auto found = world.rooms.find(walker->roomId);
        if (walker->roomId == 0 || found == world.rooms.end() || !HasRealPlayer(found->second))
            leaving.push_back(walker.get());
    }
    for (StandinWalker* walker : leaving) {
        const auto found = world.rooms.find(walker->roomId);
        if (walker->roomId != 0 && found != world.rooms.end()) {
            // The lobby's own way out, so that its counts stay right; without a lobby the seat is
            // undone by hand, and an emptied room numbers from 1 again.
            if (options_.seats != nullptr) {
                options_.seats->Unseat(world, *walker);
            } else {
                std::erase(found->second.members, walker);
                if (found->second.members.empty()) found->second.nextIdInRoom = 1;
            }
        }
        players_.erase(walker);
    }
    // The walkers are destroyed last, when neither a room nor players_ holds their address.
    std::erase_if(walkers_, [&](const auto& w) {
        return std::find(leaving.begin(), leaving.end(), w.get()) != leaving.end();
    });
}

// One step of a walker: it waits out its death and comes back, falls when its time has come, or
// walks on and reports where it is.
void StandinMatch::RunWalker(StandinWorld& world, StandinWalker& walker) {
    auto found = world.rooms.find(walker.roomId);
    if (found == world.rooms.end()) return;
    StandinRoom& room = found->second;
    if (walker.dead) {
        if (now_ - walker.diedAt < StandinWalker::kDeadFor) return;
        walker.dead = false;
        // The time spent dead is taken out of the walk: started at 10, fallen at 40 and back at
        // 45, the start becomes 15 and the walk goes on at 30 seconds.
        walker.start += now_ - walker.diedAt;  // on from where it fell
        int leg = 0;
        const protoPB::Vector at = walker.At(now_ - walker.start, leg);
        walker.lastLeg = leg;
        // Makes the next tick report at once, while lastLeg above keeps that report from counting
        // as a turn.
        walker.lastReport = -1.0;
        protoPB::GERoleRelive relive;
        relive.set_roleid(walker.idInRoom);
        relive.set_x(at.x());
        relive.set_y(at.y());
        relive.set_blood(kWalkerBlood);
        room.match.combat.Revive(walker.idInRoom);
        EventToRoom(room, protoPB::Evt_RoleRelive, relive);
        return;
    }
    // A duelling walker falls by blows, not by the clock.
    if (!options_.walkerDuels && now_ >= walker.NextDeath() && room.match.prepared) {
        WalkerDies(room, walker);
        return;
    }
    int leg = 0;
    const protoPB::Vector at = walker.At(now_ - walker.start, leg);
    // Updated on every tick, not only when reported, so the pawns and newcomers get the true
    // place.
    State(walker).position = at;
    // No blows before the mission: the players are still finding their feet.
    if (options_.walkerDuels && room.match.started) WalkerDuels(world, room, walker);
    const bool turned = leg != walker.lastLeg;
    if (!turned && now_ - walker.lastReport < kReportPeriod) return;
    // A turn is reported from the corner itself, as a client reports its first step.
    protoPB::Vector from = at;
    if (turned) {
        int ignored = 0;
        // Rounds the walking time down to the start of the leg: with legs of 4 seconds and 9.1
        // seconds walked, the corner was passed at 8.
        from = walker.At(std::floor((now_ - walker.start) / kWalkerLeg) * kWalkerLeg, ignored);
    }
    walker.lastLeg = leg;
    walker.lastReport = now_;
    ToRoom(room, &walker, protoPB::ReqOperate,
           MoveEcho(walker.idInRoom, StandinWalker::kLegs[leg], kWalkerSpeed, from));
}

// A death by the clock does not come from a blow, so combat is told by MarkDead.
void StandinMatch::WalkerDies(StandinRoom& room, StandinWalker& walker) {
    protoPB::GERoleDead dead;
    WalkerFalls(room, walker, dead);
    room.match.combat.MarkDead(walker.idInRoom);
    EventToRoom(room, protoPB::Evt_RoleDead, dead);
}

// Stops the walker where it is, lays its drop there and fills in the death message; sending it is
// left to the caller.
void StandinMatch::WalkerFalls(StandinRoom& room, StandinWalker& walker, protoPB::GERoleDead& dead) {
    int leg = 0;
    const protoPB::Vector at = walker.At(now_ - walker.start, leg);
    State(walker).position = at;
    // Read before the count goes up, so the first death gives Gold; the five drops then repeat,
    // and the sixth gives Gold again.
    const protoPB::EPropType drop = kWalkerDrops[walker.deaths % std::size(kWalkerDrops)];
    walker.dead = true;
    walker.diedAt = now_;
    ++walker.deaths;
    dead.set_roleid(walker.idInRoom);
    *dead.add_props() = StandinRoomMatch::ToMapProp(room.match.Place(false, drop, 1, at));
    dead.set_x(at.x());
    dead.set_y(at.y());
}

// One tick of a room: start, dues, combat, pools, pawns, occasional items and, last, the end.
void StandinMatch::RunRoom(StandinWorld& world, std::int32_t roomId) {
    auto found = world.rooms.find(roomId);
    if (found == world.rooms.end()) return;
    StandinRoom& room = found->second;
    StandinRoomMatch& match = room.match;
    if (!HasRealPlayer(room)) {
        match = StandinRoomMatch{};  // played out: the next one starts afresh
        triggers_.Reset(room.id);
        pawns_.Forget(roomId);
        return;
    }
    if (match.startAt && !match.started && now_ >= *match.startAt) {
        match.started = true;
        // Counted from the planned start, not from this tick, so a late tick does not lengthen the
        // match: planned for 105 with 300 seconds, it ends at 405 even if noticed at 105.1.
        match.endAt = *match.startAt + match.gameTime;
        protoPB::GEStartMission mission = Mission(room, match.gameTime);
        for (StandinPeer* member : room.members) {
            Player& state = State(*member);
            // Those who have not asked for the map yet are passed over and get their own mission
            // message when they do.
            if (!state.inMatch) continue;
            // Real players are put back on their spawn points; a walker stays on its path, which
            // follows from its start time.
            if (!IsWalker(member)) state.position = SpawnPoint(member->idInRoom);
            auto* pos = mission.add_rolepos();
            pos->set_roleid(member->idInRoom);
            *pos->mutable_position() = state.position;
        }
        EventToRoom(room, protoPB::Evt_StartMission, mission);
    }
    RunDues(room);
    const StandinCombat::Hooks hooks = CombatHooks(world, room);
    match.combat.Tick(now_, hooks);
    SoakPools(room);
    pawns_.Run(
        room, now_, Players(room), tables_.Arena(room.type),
        [&](protoPB::EClientMsg cmd, const std::vector<std::uint8_t>& body) {
            ToRoom(room, nullptr, cmd, body);
        },
        [&](std::int32_t pawn, const protoPB::Vector& from, std::int32_t player, protoPB::EPropType prop) {
            // A prop without a table record strikes nobody.
            if (const auto record = tables_.Prop(prop))
                match.combat.Struck(pawn, from, player, *record, now_, hooks);
        },
        [&](std::int32_t player, std::int32_t value) { match.combat.Hurt(player, value, now_, hooks); });
    if (const auto* item = match.NowAndThen(now_))
        ToRoom(room, nullptr, protoPB::GameEvent, SpawnEvent(*item));
    // Must stay last: the room may be gone afterwards, and `room` and `match` with it.
    if (match.started && now_ >= match.endAt) GameOver(world, room);
}

void StandinMatch::RunDues(StandinRoom& room) {
    StandinRoomMatch& match = room.match;
    std::vector<StandinRoomMatch::Due> due;
    // Due entries are taken out before any is acted on, so each is handled once and the list is
    // not being walked while items are placed.
    std::erase_if(match.dues, [&](const StandinRoomMatch::Due& d) {
        if (d.at > now_) return false;
        due.push_back(d);
        return true;
    });
    for (const StandinRoomMatch::Due& d : due) {
        // A rule of 0 or more means an item to lay again; a negative one marks the end of a buffer
        // state, described by `prop` and `idInRoom`.
        if (d.rule >= 0) {
            const auto cfg = tables_.Room(room.type);
            if (!cfg || d.rule >= cfg->propspawncfg_size()) continue;
            // Null when nothing was placed, and then nothing is sent.
            if (const auto* item = match.PlaceFree(false, cfg->propspawncfg(d.rule).id(), 1, d.rule))
                ToRoom(room, nullptr, protoPB::GameEvent, SpawnEvent(*item));
            continue;
        }
        protoPB::GEBufferStateDone done;
        done.set_proptyep(static_cast<protoPB::EPropType>(d.prop));
        done.set_roleid(d.idInRoom);
        EventToRoom(room, protoPB::Evt_ChangeBufferState, done);
    }
}

// Each player's own result, applied to the stored profile before it is sent;
// then the seats are freed and the room waits again.
void StandinMatch::GameOver(StandinWorld& world, StandinRoom& room) {
    // Copied because freeing the room may destroy it while the id is still needed.
    const std::int32_t roomId = room.id;
    const auto cfg = tables_.Room(room.type);
    // The best count must be known before the first result is settled, hence two passes. Walkers
    // and members who never entered get no result and do not raise the best.
    std::vector<StandinPeer*> players;
    int best = 0;
    for (StandinPeer* member : room.members) {
        if (IsWalker(member) || !State(*member).inMatch || world.PlayerOf(*member) == nullptr) continue;
        players.push_back(member);
        best = std::max(best, room.match.pickUps[member->idInRoom]);
    }
    for (StandinPeer* member : players) {
        protoPB::RoleData& profile = world.PlayerOf(*member)->profile;
        const int picked = room.match.pickUps[member->idInRoom];
        // A tie has several winners: with 3, 3 and 1 items the first two win. If nobody picked up
        // anything, nobody wins.
        const bool won = picked > 0 && picked == best;
        const protoPB::GameResult result =
            StandinResult::Settle(profile, tables_, member->idInRoom, picked, won,
                                  cfg ? cfg->winerrewardgold() : 0, room.match.expStored[member->idInRoom]);
        member->Reply(protoPB::GameEvent, Event(protoPB::Evt_GameOver, result));
    }
    world.profilesChanged = true;
    if (options_.seats != nullptr) {
        options_.seats->FreeRoom(world, roomId);
    } else {
        // Each seat is ended while the member is still listed; clearing first would leave nobody
        // to go through.
        for (StandinPeer* member : room.members) world.EndSeat(*member);
        room.members.clear();
        room.nextIdInRoom = 1;
    }
    // With the players gone the walkers are lonely, and they leave now rather than on the next
    // tick.
    RemoveLonelyWalkers(world);
    // Looked up again, since freeing the seats may have removed the room. One that stays gets an
    // unprepared match, which the next map request sets up.
    auto found = world.rooms.find(roomId);
    if (found != world.rooms.end()) found->second.match = StandinRoomMatch{};
}
