#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "protocol/EnumText.h"
#include "protocol/Wire.h"
#include "protocol/protoPB.pb.h"

// What travels under each message code in each direction, and which inner
// message each kind value of the three envelopes selects. The compile-time
// traits are the one source; the run-time table is built from them.

enum class WireDirection { ClientToServer, ServerToClient };

// Bodies that are not a protocol message.
struct NoBody {};          // not sent, or not handled, in this direction
struct EmptyBody {};       // a zero-length body
struct RoomIdBody {};      // the room id as four raw little-endian bytes
struct LocalEventBody {};  // never on the wire: the transport queues it itself
struct UnparsedBody {};    // any body; only its arrival counts

template <protoPB::EClientMsg Code>
struct MsgBodies {  // codes without a row: nothing either way
    using ClientToServer = NoBody;
    using ServerToClient = NoBody;
};

#define KORVANE_MSG_BODIES(code, c2s, s2c) \
    template <>                            \
    struct MsgBodies<protoPB::code> {      \
        using ClientToServer = c2s;        \
        using ServerToClient = s2c;        \
    }
KORVANE_MSG_BODIES(ReqLogin, protoPB::RequestLogin, protoPB::LoginResponse);
KORVANE_MSG_BODIES(ReqRegister, protoPB::RequestRegister, protoPB::ResponseRegister);
KORVANE_MSG_BODIES(CheckVersion, protoPB::RequestCheckVersion, protoPB::CheckViersionRes);
KORVANE_MSG_BODIES(MapPropInfos, protoPB::RequestMapInfo, protoPB::MapInfoResponse);
KORVANE_MSG_BODIES(ExitRoom, EmptyBody, NoBody);
KORVANE_MSG_BODIES(IntoRoomByID, RoomIdBody, protoPB::IntoRoomResponse);
KORVANE_MSG_BODIES(ReqRoomInfos, EmptyBody, protoPB::LobbyInfo);
KORVANE_MSG_BODIES(ReqOperate, protoPB::OperatePackage, protoPB::OperatePackage);
KORVANE_MSG_BODIES(Connect, NoBody, LocalEventBody);
KORVANE_MSG_BODIES(GameEvent, NoBody, protoPB::GameEventPackage);
KORVANE_MSG_BODIES(NewRoleIn, NoBody, protoPB::RoleInfoInRoom);
KORVANE_MSG_BODIES(RoomInfoUpdate, NoBody, protoPB::UpdateRoomData);
KORVANE_MSG_BODIES(AIActionMsg, NoBody, protoPB::AIAction);
KORVANE_MSG_BODIES(CreateRoom, protoPB::CreateRoomRequest, NoBody);
KORVANE_MSG_BODIES(Disconnect, NoBody, LocalEventBody);
KORVANE_MSG_BODIES(MakeProp, protoPB::MakePropRequest, protoPB::MakePropResponse);
KORVANE_MSG_BODIES(ReqAllAIData, EmptyBody, protoPB::ResponseAllAIData);
KORVANE_MSG_BODIES(MallRequest, protoPB::MallBuyRequest, protoPB::MallBuyResponse);
KORVANE_MSG_BODIES(Ping, protoPB::PingPong, UnparsedBody);
KORVANE_MSG_BODIES(Debug, protoPB::DebugRequest, NoBody);
#undef KORVANE_MSG_BODIES

// OperatePackage.Data by OpType.
template <protoPB::EOpType Op>
struct OpInner {
    using ClientToServer = NoBody;
    using ServerToClient = NoBody;
};

#define KORVANE_OP_INNER(op, c2s, s2c) \
    template <>                        \
    struct OpInner<protoPB::op> {      \
        using ClientToServer = c2s;    \
        using ServerToClient = s2c;    \
    }
KORVANE_OP_INNER(None, NoBody, EmptyBody);
KORVANE_OP_INNER(Operate, protoPB::OpTarget, NoBody);
KORVANE_OP_INNER(UseProp, protoPB::OpUseProp, protoPB::SkillEffect);
KORVANE_OP_INNER(SelectedProp, protoPB::OpSelectProp, protoPB::OpSelectProp);
KORVANE_OP_INNER(Move, protoPB::OpMove, protoPB::OpMove);
KORVANE_OP_INNER(OnTrigger, protoPB::OpTrigger, protoPB::OnTriggerRes);
KORVANE_OP_INNER(OperatePickUp, NoBody, protoPB::OpTarget);
KORVANE_OP_INNER(OperateTrigger, NoBody, protoPB::OpTriggerOpRes);
KORVANE_OP_INNER(OnPropTrigger, protoPB::OpPropTrigger, protoPB::OpPropTriggerRes);
KORVANE_OP_INNER(OnReadyTrigger, protoPB::OpTrigger, NoBody);
#undef KORVANE_OP_INNER

// GameEventPackage.Data by EventType (server to client only).
template <protoPB::EGameEvent Event>
struct EventInner {
    using Type = NoBody;
};

#define KORVANE_EVENT_INNER(event, type) \
    template <>                          \
    struct EventInner<protoPB::event> {  \
        using Type = type;               \
    }
KORVANE_EVENT_INNER(Evt_StartMission, protoPB::GEStartMission);
KORVANE_EVENT_INNER(Evt_RoleDead, protoPB::GERoleDead);
KORVANE_EVENT_INNER(Evt_ChangeBufferState, protoPB::GEBufferStateDone);
KORVANE_EVENT_INNER(Evt_RoleRelive, protoPB::GERoleRelive);
KORVANE_EVENT_INNER(Evt_RoleExitRoom, protoPB::GEExitRoom);
KORVANE_EVENT_INNER(Evt_GameOver, protoPB::GameResult);
KORVANE_EVENT_INNER(Evt_DelayAttack, protoPB::GEDelayAttackDone);
KORVANE_EVENT_INNER(Evt_DelayCheckTarget, protoPB::GEDelayCheckTargetDone);
KORVANE_EVENT_INNER(Evt_GuardianGhostDead, protoPB::GEGuardianGhostDead);
KORVANE_EVENT_INNER(Evt_FlySpellExplosion, protoPB::GEFlySpellExplosion);
KORVANE_EVENT_INNER(Evt_SpawnProp, protoPB::GESpawnProp);
KORVANE_EVENT_INNER(Evt_SpawnMaterial, protoPB::MapMaterial);
KORVANE_EVENT_INNER(Evt_DestroySpell, protoPB::GEDestroySpell);
#undef KORVANE_EVENT_INNER

// AIAction.Data by Type (server to client only).
template <protoPB::EAIActionType Action>
struct AIActionInner {
    using Type = NoBody;
};

#define KORVANE_AI_INNER(action, type)      \
    template <>                             \
    struct AIActionInner<protoPB::action> { \
        using Type = type;                  \
    }
KORVANE_AI_INNER(SpawnAI, protoPB::AIActionSpawnAI);
KORVANE_AI_INNER(AIMove, protoPB::AIActionMove);
KORVANE_AI_INNER(AIIdel, protoPB::AIIdle);
KORVANE_AI_INNER(AIAttackAction, protoPB::AIAttack);
#undef KORVANE_AI_INNER

// ---- Typed senders and readers: the code picks the body type at compile time ----

template <class T>
inline constexpr bool kIsMessageBody = std::is_base_of_v<google::protobuf::Message, T>;

// A request body for code C: its message serialised, or zero bytes for an empty body.
template <protoPB::EClientMsg C>
std::vector<std::uint8_t> EncodeRequest(const typename MsgBodies<C>::ClientToServer& request) {
    using Body = typename MsgBodies<C>::ClientToServer;
    static_assert(kIsMessageBody<Body> || std::is_same_v<Body, EmptyBody>,
                  "this code sends no message (IntoRoomByID: MakeRoomIdBody)");
    if constexpr (kIsMessageBody<Body>) {
        return ToBytes(request);
    } else {
        return {};
    }
}

// The server's body under code C, parsed into a fresh message.
template <protoPB::EClientMsg C, class Bytes>
typename MsgBodies<C>::ServerToClient ParseReply(const Bytes& body) {
    static_assert(kIsMessageBody<typename MsgBodies<C>::ServerToClient>, "this code has no reply message");
    return ParseMessage<typename MsgBodies<C>::ServerToClient>(body);
}

// An operation request: OpType, the inner message as Data, and OpRole (set only for SelectedProp).
template <protoPB::EOpType Op>
protoPB::OperatePackage MakeOperatePackage(const typename OpInner<Op>::ClientToServer& inner,
                                           std::int32_t opRole = 0) {
    static_assert(kIsMessageBody<typename OpInner<Op>::ClientToServer>, "the client sends no such operation");
    protoPB::OperatePackage pkg;
    pkg.set_optype(Op);
    pkg.set_oprole(opRole);
    pkg.set_data(ToByteString(inner));
    return pkg;
}

[[noreturn]] void ThrowKindMismatch(std::string_view envelope, const std::string& expected,
                                    const std::string& actual);

// The inner message of an echo whose OpType is Op; throws when the package holds another kind.
template <protoPB::EOpType Op>
typename OpInner<Op>::ServerToClient ParseOpEcho(const protoPB::OperatePackage& pkg) {
    static_assert(kIsMessageBody<typename OpInner<Op>::ServerToClient>, "this echo carries no message");
    if (pkg.optype() != Op) ThrowKindMismatch("OperatePackage", EnumName(Op), EnumName(pkg.optype()));
    return ParseMessage<typename OpInner<Op>::ServerToClient>(pkg.data());
}

template <protoPB::EGameEvent E>
typename EventInner<E>::Type ParseEventData(const protoPB::GameEventPackage& pkg) {
    static_assert(kIsMessageBody<typename EventInner<E>::Type>, "this event carries no message");
    if (pkg.eventtype() != E) ThrowKindMismatch("GameEventPackage", EnumName(E), EnumName(pkg.eventtype()));
    return ParseMessage<typename EventInner<E>::Type>(pkg.data());
}

template <protoPB::EAIActionType A>
typename AIActionInner<A>::Type ParseAIActionData(const protoPB::AIAction& action) {
    static_assert(kIsMessageBody<typename AIActionInner<A>::Type>, "this action carries no message");
    if (action.type() != A) ThrowKindMismatch("AIAction", EnumName(A), EnumName(action.type()));
    return ParseMessage<typename AIActionInner<A>::Type>(action.data());
}

// ---- Run-time view, for dispatch by a value read from the wire and for logs ----

enum class BodyKind { None, Empty, Message, RoomId, LocalEvent, Unparsed };

struct BodyInfo {
    BodyKind Kind = BodyKind::None;
    const google::protobuf::Descriptor* Type = nullptr;  // set only for BodyKind::Message

    // "protoPB.OpTarget"; empty when the body is not a message.
    std::string_view TypeName() const;
    // A fresh message of Type, or null when the body is not a message.
    std::unique_ptr<google::protobuf::Message> NewMessage() const;
};

struct MessageRoute {
    protoPB::EClientMsg Code;
    BodyInfo ClientToServer;
    BodyInfo ServerToClient;
};

// One route for every named code, in number order.
std::span<const MessageRoute> AllMessageRoutes();
// Numbers that name no code (4, 21, ...) carry nothing either way.
BodyInfo BodyOf(protoPB::EClientMsg code, WireDirection direction);
BodyInfo OpInnerOf(protoPB::EOpType op, WireDirection direction);
BodyInfo EventInnerOf(protoPB::EGameEvent event);
BodyInfo AIActionInnerOf(protoPB::EAIActionType action);

// The IntoRoomByID request body: the id as four little-endian bytes, no message.
std::vector<std::uint8_t> MakeRoomIdBody(std::int32_t roomId);
// Throws ProtocolError unless the body is exactly four bytes.
std::int32_t ReadRoomIdBody(WireBytes body);
