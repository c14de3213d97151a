/*
 * Turns the compile-time body traits into tables that can be searched by a value known only at run
 * time. InfoOf describes one trait type, the Build templates expand a list of enum values into a
 * vector, and the lookup functions search that vector through FindRoute. The tables are
 * function-local statics, built on first use and not changed afterwards, so pointers and spans
 * into them stay valid. A value missing from its table yields a BodyInfo of kind None. Room ids
 * bypass protobuf and have their own byte conversion.
 */
#include "protocol/MessageCodes.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace pb = protoPB;

namespace {

// Marker structs are matched first; any other type must derive from protobuf's Message or the
// build stops. A new marker therefore needs its own branch here as well as a BodyKind.
template <class T>
BodyInfo InfoOf() {
    if constexpr (std::is_same_v<T, NoBody>) {
        return {BodyKind::None, nullptr};
    } else if constexpr (std::is_same_v<T, EmptyBody>) {
        return {BodyKind::Empty, nullptr};
    } else if constexpr (std::is_same_v<T, RoomIdBody>) {
        return {BodyKind::RoomId, nullptr};
    } else if constexpr (std::is_same_v<T, LocalEventBody>) {
        return {BodyKind::LocalEvent, nullptr};
    } else if constexpr (std::is_same_v<T, UnparsedBody>) {
        return {BodyKind::Unparsed, nullptr};
    } else {
        static_assert(std::is_base_of_v<google::protobuf::Message, T>);
        return {BodyKind::Message, T::descriptor()};
    }
}

template <pb::EClientMsg... Codes>
std::vector<MessageRoute> BuildRoutes() {
    // The pack expands to one route per listed code, in list order. A trait row alone adds nothing
    // to the table: its code must also be named in the list.
    return {MessageRoute{Codes, InfoOf<typename MsgBodies<Codes>::ClientToServer>(),
                         InfoOf<typename MsgBodies<Codes>::ServerToClient>()}...};
}

const std::vector<MessageRoute>& Routes() {
    // AllMessageRoutes promises number order and nothing sorts the list, so a new code has to be
    // inserted at its place. NoneCmd and IntoRoomMatch have no trait row and get NoBody both ways
    // from the primary template.
    static const std::vector<MessageRoute> routes =
        BuildRoutes<pb::NoneCmd, pb::ReqLogin, pb::ReqRegister, pb::CheckVersion, pb::MapPropInfos,
                    pb::ExitRoom, pb::IntoRoomMatch, pb::IntoRoomByID, pb::ReqRoomInfos, pb::ReqOperate,
                    pb::Connect, pb::GameEvent, pb::NewRoleIn, pb::RoomInfoUpdate, pb::AIActionMsg,
                    pb::CreateRoom, pb::Disconnect, pb::MakeProp, pb::ReqAllAIData, pb::MallRequest, pb::Ping,
                    pb::Debug>();
    return routes;
}

struct OpRoute {
    pb::EOpType Op;
    BodyInfo ClientToServer;
    BodyInfo ServerToClient;
};

template <pb::EOpType... Ops>
std::vector<OpRoute> BuildOpRoutes() {
    return {OpRoute{Ops, InfoOf<typename OpInner<Ops>::ClientToServer>(),
                    InfoOf<typename OpInner<Ops>::ServerToClient>()}...};
}

template <class Kind>
struct InnerRoute {
    Kind Value;
    BodyInfo Inner;
};

template <pb::EGameEvent... Events>
std::vector<InnerRoute<pb::EGameEvent>> BuildEventRoutes() {
    return {InnerRoute<pb::EGameEvent>{Events, InfoOf<typename EventInner<Events>::Type>()}...};
}

template <pb::EAIActionType... Actions>
std::vector<InnerRoute<pb::EAIActionType>> BuildAIRoutes() {
    return {InnerRoute<pb::EAIActionType>{Actions, InfoOf<typename AIActionInner<Actions>::Type>()}...};
}

template <class Route, class Kind>
const Route* FindRoute(const std::vector<Route>& routes, Kind value) {
    auto it = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
        // The route types name their key differently, so if constexpr is needed: an ordinary if
        // would also compile r.Code for an OpRoute, which has no such member.
        if constexpr (std::is_same_v<Route, MessageRoute>) {
            return r.Code == value;
        } else if constexpr (std::is_same_v<Route, OpRoute>) {
            return r.Op == value;
        } else {
            return r.Value == value;
        }
    });
    return it == routes.end() ? nullptr : &*it;
}

}  // namespace

std::string_view BodyInfo::TypeName() const {
    // The view refers to text owned by the descriptor, so it does not depend on this BodyInfo
    // staying alive.
    return Type != nullptr ? std::string_view(Type->full_name()) : std::string_view();
}

std::unique_ptr<google::protobuf::Message> BodyInfo::NewMessage() const {
    if (Type == nullptr) return nullptr;
    // The factory keeps the prototype; New makes a separate empty message, which the caller owns.
    const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(Type);
    return std::unique_ptr<google::protobuf::Message>(prototype->New());
}

std::span<const MessageRoute> AllMessageRoutes() {
    return Routes();
}

BodyInfo BodyOf(pb::EClientMsg code, WireDirection direction) {
    const MessageRoute* r = FindRoute(Routes(), code);
    // Protocol enums are open, so a number from the wire may match no route.
    if (r == nullptr) return {};
    return direction == WireDirection::ClientToServer ? r->ClientToServer : r->ServerToClient;
}

BodyInfo OpInnerOf(pb::EOpType op, WireDirection direction) {
    // ChangeState has no OpInner row, so it gives None both ways, the same answer as an unlisted
    // operation.
    static const std::vector<OpRoute> routes =
        BuildOpRoutes<pb::None, pb::Operate, pb::UseProp, pb::SelectedProp, pb::ChangeState, pb::Move,
                      pb::OnTrigger, pb::OperatePickUp, pb::OperateTrigger, pb::OnPropTrigger,
                      pb::OnReadyTrigger>();
    const OpRoute* r = FindRoute(routes, op);
    if (r == nullptr) return {};
    return direction == WireDirection::ClientToServer ? r->ClientToServer : r->ServerToClient;
}

BodyInfo EventInnerOf(pb::EGameEvent event) {
    static const auto routes =
        BuildEventRoutes<pb::Evt_None, pb::Evt_StartMission, pb::Evt_RoleDead, pb::Evt_ChangeBufferState,
                         pb::Evt_RoleRelive, pb::Evt_RoleExitRoom, pb::Evt_GameOver, pb::Evt_DelayAttack,
                         pb::Evt_DelayCheckTarget, pb::Evt_GuardianGhostDead, pb::Evt_FlySpellExplosion,
                         pb::Evt_SpawnProp, pb::Evt_SpawnMaterial, pb::Evt_DestroySpell>();
    const auto* r = FindRoute(routes, event);
    return r == nullptr ? BodyInfo{} : r->Inner;
}

BodyInfo AIActionInnerOf(pb::EAIActionType action) {
    // AIActionNone likewise takes NoBody from the primary template.
    static const auto routes =
        BuildAIRoutes<pb::AIActionNone, pb::SpawnAI, pb::AIMove, pb::AIIdel, pb::AIAttackAction>();
    const auto* r = FindRoute(routes, action);
    return r == nullptr ? BodyInfo{} : r->Inner;
}

// The text names the kind found before the kind asked for, as in "OperatePackage holds Move, read
// as UseProp".
void ThrowKindMismatch(std::string_view envelope, const std::string& expected, const std::string& actual) {
    throw ProtocolError(std::string(envelope) + " holds " + actual + ", read as " + expected);
}

std::vector<std::uint8_t> MakeRoomIdBody(std::int32_t roomId) {
    // Shifting the unsigned form keeps negative ids intact: 258 becomes 2, 1, 0, 0 and -1 becomes
    // four bytes of 255.
    const auto u = static_cast<std::uint32_t>(roomId);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

std::int32_t ReadRoomIdBody(WireBytes body) {
    // The length is checked before any byte is indexed, so a short body throws instead of being
    // read past its end.
    if (body.size() != 4) {
        throw ProtocolError("room id body holds " + std::to_string(body.size()) + " bytes, not 4");
    }
    // Joins the bytes low one first, whatever the machine's own byte order: 2, 1, 0, 0 gives 2 +
    // 256 = 258.
    const std::uint32_t u = static_cast<std::uint32_t>(body[0]) | static_cast<std::uint32_t>(body[1]) << 8 |
                            static_cast<std::uint32_t>(body[2]) << 16 |
                            static_cast<std::uint32_t>(body[3]) << 24;
    return static_cast<std::int32_t>(u);
}
