/*
 * Keeps the game's view of one connection to the room service: a state machine, the current room
 * with its players, and a clock synced to the server. Operations check the state, send a request
 * through the virtual transport and move to a waiting state; the reply comes back from
 * PollTransport through TransportReceived and Handle, which settles the state and raises the
 * matching event. A request number ties each reply to the one room operation that may be
 * outstanding. Service has to be called regularly, since arrivals, closes and scheduled pings are
 * handled there.
 */
#include "engine/platform/rooms/RoomClient.h"

#include <cmath>
#include <type_traits>

#include "common/protocol/MessageRules.h"
#include "common/protocol/ServerTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine::Rooms {

namespace Wire = Services::Rooms;
using Wire::ServerTime;

namespace {

// Quick pings right after connecting, so the clock is good before the game reads it.
constexpr int FastPings = 5;
// Seconds between those quick pings. The count covers the short gaps, not the pings: with the
// defaults, pings fall due about 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s after the welcome, then 1.5 s,
// 2.5 s and so on.
constexpr double FastPingInterval = 0.1;

}  // namespace

// Returns string literals, so the caller owns nothing. The switch has no default; a value outside
// the listed causes falls through to "Unknown".
const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::ServerAddressInvalid:
            return "ServerAddressInvalid";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case DisconnectCause::DisconnectByProtocolViolation:
            return "DisconnectByProtocolViolation";
        case DisconnectCause::ProtocolMismatch:
            return "ProtocolMismatch";
        case DisconnectCause::ServerFull:
            return "ServerFull";
        case DisconnectCause::DisconnectByServerReasonUnknown:
            return "DisconnectByServerReasonUnknown";
    }
    return "Unknown";
}

RoomClient::RoomClient() = default;

// The poller registered by AttachTo captures this object, so it has to be gone before the object
// is.
RoomClient::~RoomClient() {
    DetachFromRuntime();
}

// ---- operations -------------------------------------------------------------------------

bool RoomClient::Require(bool condition, const char* operation, const char* why) const {
    // Logs only on refusal and hands the condition back, so a caller can check, warn and return in
    // one line.
    if (!condition) Log::Warning(std::string("RoomClient: ") + operation + " refused: " + why);
    return condition;
}

// A true result means only that the attempt began; success arrives as ConnectedToMaster and
// failure as Disconnected. Bad settings are refused before any member changes, so a refused call
// leaves the client as it was. A client still in Disconnecting is refused too, until its close has
// been reported.
bool RoomClient::Connect(const ConnectSettings& settings) {
    if (!Require(_state == ClientState::Disconnected, "Connect", "already connected")) return false;
    auto error = Wire::MessageRules::CheckNickname(settings.NickName);
    if (error.empty()) error = Wire::MessageRules::CheckProperties(settings.PlayerProperties);
    if (!error.empty()) {
        Log::Error("RoomClient: Connect refused: " + error);
        return false;
    }
    _settings = settings;
    _localPlayer = Player{.ActorNumber = 0,
                          .NickName = settings.NickName,
                          .CustomProperties = settings.PlayerProperties,
                          .IsLocal = true};
    // Whatever an earlier connection left behind goes before the transport opens. The clock is
    // reset as well, because its samples belong to the previous connection.
    _room.reset();
    _pending = Pending::None;
    _redirected.reset();
    _pendingMessage.reset();
    _lastCause = DisconnectCause::None;
    _clock.Reset();
    _state = ClientState::Connecting;
    DisconnectCause failure = DisconnectCause::ExceptionOnConnect;
    // A transport that cannot even start is reported like any other failed connection: the cause
    // waits here and the next Service() raises Disconnected, so no callback runs inside Connect.
    if (!OpenTransport(failure)) _deferredClose = failure;
    return true;
}

// The state changes before the transport is asked to close, because TransportClosed reads
// Disconnecting as the sign that the client itself wanted this. A second call while closing does
// nothing.
void RoomClient::Disconnect() {
    if (_state == ClientState::Disconnected || _state == ClientState::Disconnecting) return;
    _state = ClientState::Disconnecting;
    CloseTransport();
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
    if (!Require(_state == ClientState::ConnectedToMaster, "CreateRoom",
                 "not connected, or in a room"))
        return false;
    // Request numbers start at 1, which leaves 0 free for failures that answer no particular
    // request. A number is used up even if Send then refuses the message.
    Wire::CreateRoom m{.requestId = _nextRequest++,
                       .maxPlayers = options.MaxPlayers,
                       .isVisible = options.IsVisible,
                       .isOpen = options.IsOpen,
                       .properties = options.CustomRoomProperties};
    // Nothing is marked as pending until the message has passed Send, so a refused request leaves
    // the client in ConnectedToMaster, free to try again.
    if (!Send(m)) return false;
    // A copy of the whole request is kept because the service may answer with a redirect, and the
    // same request must then be repeated on the other server.
    _pendingMessage = m;
    _pending = Pending::Create;
    _pendingRequest = m.requestId;
    _state = ClientState::Joining;
    return true;
}

bool RoomClient::JoinRoom(const std::string& roomName) {
    if (!Require(_state == ClientState::ConnectedToMaster, "JoinRoom",
                 "not connected, or in a room"))
        return false;
    Wire::JoinRoom m{.requestId = _nextRequest++, .roomName = roomName};
    if (!Send(m)) return false;
    _pendingMessage = m;
    _pending = Pending::Join;
    _pendingRequest = m.requestId;
    _state = ClientState::Joining;
    return true;
}

bool RoomClient::LeaveRoom() {
    if (!Require(_state == ClientState::InRoom, "LeaveRoom", "not in a room")) return false;
    Wire::LeaveRoom m{.requestId = _nextRequest++};
    if (!Send(m)) return false;
    // No copy of the message is kept here, since a redirect is followed only while Joining. The
    // room also stays in place until the service confirms, so its data and incoming events remain
    // available while Leaving.
    _pending = Pending::Leave;
    _pendingRequest = m.requestId;
    _state = ClientState::Leaving;
    return true;
}

bool RoomClient::SetNickName(const std::string& nickName) {
    if (!Require(IsConnected(), "SetNickName", "not connected")) return false;
    if (!Send(Wire::SetNickname{.nickname = nickName})) return false;
    _localPlayer.NickName = nickName;
    // The local player is held twice, in _localPlayer and as an entry in the room's player list,
    // and both must change together. The service's PlayerChanged for the local player is ignored,
    // so no later message would repair a difference.
    if (Player* p = _room ? FindPlayer(_localPlayer.ActorNumber) : nullptr) p->NickName = nickName;
    return true;
}

bool RoomClient::SetLocalPlayerProperties(const Properties& properties) {
    if (!Require(IsConnected(), "SetLocalPlayerProperties", "not connected")) return false;
    // The merge is tried on a copy first, because the limit applies to the resulting total and not
    // to the size of the change. With a limit of N and N keys already set, replacing a value
    // passes while adding one new key is refused.
    Properties merged = _localPlayer.CustomProperties;
    Wire::MergeProperties(merged, properties);
    if (merged.size() > Wire::Limits::MaxProperties) {
        Log::Error("RoomClient: SetLocalPlayerProperties refused: too many properties");
        return false;
    }
    // Only the change goes over the wire; the merged set is stored locally once the message has
    // been accepted for sending.
    if (!Send(Wire::SetPlayerProperties{.properties = properties})) return false;
    _localPlayer.CustomProperties = std::move(merged);
    if (Player* p = _room ? FindPlayer(_localPlayer.ActorNumber) : nullptr)
        p->CustomProperties = _localPlayer.CustomProperties;
    return true;
}

// The local IsOpen is left alone here. It changes when RoomChanged arrives, which also raises
// RoomOpenChanged.
bool RoomClient::SetRoomOpen(bool isOpen) {
    if (!Require(InRoom(), "SetRoomOpen", "not in a room")) return false;
    return Send(Wire::SetRoomOpen{.isOpen = isOpen});
}

bool RoomClient::RaiseEvent(uint8_t code, const Value& payload, ReceiverGroup receivers,
                            bool reliable) {
    if (!Require(InRoom(), "RaiseEvent", "not in a room")) return false;
    return Send(
        Wire::RaiseEvent{
            .code = code, .payload = payload, .receivers = receivers, .reliable = reliable},
        reliable ? Channel::Reliable : Channel::Unreliable);
}

bool RoomClient::SendRpc(const std::string& component, const std::string& method,
                         std::vector<Value> args, ReceiverGroup target) {
    if (!Require(InRoom(), "SendRpc", "not in a room")) return false;
    // Read once and used for both the outgoing message and the local copy, so sender and receivers
    // work from the same stamp.
    int32_t stamp = ServerTimestamp();
    Wire::SendRpc m{.component = component,
                    .method = method,
                    .args = std::move(args),
                    .target = target,
                    .timestamp = stamp};
    if (!Send(m)) return false;
    // The sender's copy runs only after Send accepted the message, so a refused call has no local
    // effect either. The arguments can be moved out now because the packet has already been
    // encoded.
    if (target == ReceiverGroup::All) {
        RpcCall own{.Component = m.component,
                    .Method = m.method,
                    .Args = std::move(m.args),
                    .Sender = _localPlayer.ActorNumber,
                    .Timestamp = stamp};
        RpcReceived.Invoke(own);
    }
    return true;
}

void RoomClient::FetchServerTimestamp() {
    if (IsConnected()) SendPing();
}

// ---- polling ----------------------------------------------------------------------------

void RoomClient::Service() {
    // A waiting close takes the whole call: it is cleared before Finish, so a handler may connect
    // again and store a new one, and the transport is not polled until the next call.
    if (_deferredClose) {
        auto cause = *_deferredClose;
        _deferredClose.reset();
        Finish(cause);
        return;
    }
    if (_state == ClientState::Disconnected) return;
    // While this is set, TransportClosed may finish at once, since callbacks are allowed to run;
    // outside it the close is put off.
    _inService = true;
    PollTransport();
    _inService = false;
    // Checked after polling, so a welcome that has just arrived gets its first ping in this same
    // call.
    if (IsConnected() && LocalSeconds() >= _nextPingAt) SendPing();
}

void RoomClient::AttachTo(Runtime& runtime) {
    // Attaching again, even to the same runtime, first drops the old poller; otherwise Service()
    // would run twice per frame.
    DetachFromRuntime();
    _runtime = &runtime;
    _pollerToken = runtime.AddPoller([this] { Service(); });
}

void RoomClient::DetachFromRuntime() {
    // A runtime that has already gone took its pollers with it.
    if (_runtime && Runtime::Current() == _runtime) _runtime->RemovePoller(_pollerToken);
    // Forgetting the runtime makes a repeated detach harmless.
    _runtime = nullptr;
    _pollerToken = 0;
}

// True from the welcome until the connection ends or is being closed, including while a room
// operation is waiting for its answer. Connecting and Disconnecting do not count.
bool RoomClient::IsConnected() const {
    return _state == ClientState::ConnectedToMaster || _state == ClientState::Joining ||
           _state == ClientState::InRoom || _state == ClientState::Leaving;
}

bool RoomClient::IsConnectedAndReady() const {
    return _state == ClientState::ConnectedToMaster || _state == ClientState::InRoom;
}

// Returns copies, so the list stays usable after the room changes; it is empty when there is no
// room.
std::vector<Player> RoomClient::PlayerListOthers() const {
    std::vector<Player> others;
    if (_room)
        for (const auto& p : _room->Players)
            if (!p.IsLocal) others.push_back(p);
    return others;
}

int32_t RoomClient::ServerTimestamp() {
    return ServerTime::ToStamp(_clock.ServerMs(LocalSeconds()));
}

double RoomClient::Time() {
    return ServerTime::ToSeconds(_clock.ServerMs(LocalSeconds()));
}

// ---- transport events -------------------------------------------------------------------

bool RoomClient::RedirectTransport(const std::string&, uint16_t) {
    // The default for a transport that cannot change servers. FollowRedirect then fails the
    // pending request.
    return false;
}

// The first message on a new connection is Hello. While a redirect is followed the state is still
// Joining, so _redirected is what lets the new connection through. The clientTime sent here
// returns in Welcome and gives the first round trip.
void RoomClient::TransportConnected() {
    if (_state != ClientState::Connecting && !_redirected) return;
    // The player as it stands now: a redirected client may have changed it at the front.
    Send(Wire::Hello{.nickname = _localPlayer.NickName,
                     .properties = _localPlayer.CustomProperties,
                     .clientTime = LocalMs()});
}

// Acts only on the request now outstanding, and not while another redirect is under way. The state
// stays Joining throughout, so to the game a redirected request looks like a slow one.
void RoomClient::FollowRedirect(const Wire::Redirect& redirect) {
    if (_state != ClientState::Joining || redirect.requestId != _pendingRequest ||
        !_pendingMessage || _redirected)
        return;
    Log::Info("RoomClient: sent on to " + redirect.host + ":" + std::to_string(redirect.port));
    // Set before the transport is told to move, because TransportConnected and OnWelcome depend on
    // it to recognise the new connection.
    _redirected = _pendingMessage;
    if (RedirectTransport(redirect.host, static_cast<uint16_t>(redirect.port))) return;
    _redirected.reset();
    // Pending and state are settled before the failure callback, so a handler can issue another
    // CreateRoom or JoinRoom straight away.
    auto pending = std::exchange(_pending, Pending::None);
    _state = ClientState::ConnectedToMaster;
    const std::string why = "cannot follow the front to its room server";
    if (pending == Pending::Create)
        CreateRoomFailed.Invoke(ErrorCode::InvalidRequest, why);
    else
        JoinRoomFailed.Invoke(ErrorCode::InvalidRequest, why);
}

void RoomClient::OnWelcome(const Wire::Welcome& m) {
    bool redirected = _redirected.has_value();
    if (_state != ClientState::Connecting && !redirected) return;
    uint32_t now = LocalMs();
    double rtt = ServerTime::Difference(now, m.clientTime) / 1000.0;
    double local = LocalSeconds();
    // Another server keeps another clock.
    if (redirected) _clock.Reset();
    // The sample is the local send time, the server's time and the local receive time. If Hello
    // left at 5000 ms and it is now 5080 ms, rtt is 0.08 and the send time is 5.08 - 0.08 = 5.0 s.
    _clock.AddSample(local - rtt, m.serverTime, local);
    _fastPingsLeft = FastPings;
    // Due immediately, so the quick pings start with the current Service() call.
    _nextPingAt = LocalSeconds();
    if (redirected) {
        // The original request goes out again with its old number, so the new server's answer
        // still matches _pendingRequest. Clearing _redirected first allows this server to redirect
        // once more. ConnectedToMaster is not raised again.
        auto request = std::move(*_redirected);
        _redirected.reset();
        Send(request);
        return;
    }
    _state = ClientState::ConnectedToMaster;
    ConnectedToMaster.Invoke();
}

void RoomClient::TransportReceived(std::span<const uint8_t> packet) {
    std::string error;
    // A packet that cannot be decoded is logged and skipped; the connection carries on.
    auto message = Wire::Codec::DecodeServer(packet, error);
    if (!message) {
        Log::Warning("RoomClient: dropped a packet from the service: " + error);
        return;
    }
    Handle(*message);
}

void RoomClient::TransportClosed(DisconnectCause cause) {
    if (_state == ClientState::Disconnected) return;
    // Whatever the transport gives as its reason, a close the client asked for is reported as the
    // client's own.
    if (_state == ClientState::Disconnecting) cause = DisconnectCause::DisconnectByClientLogic;
    if (!_inService) {
        _deferredClose = cause;
        return;
    }
    Finish(cause);
}

// All state is settled before the callbacks, so handlers already see Disconnected and no room, and
// may call Connect. The room is still held while Leaving, so a connection lost at that point
// raises LeftRoom as well.
void RoomClient::Finish(DisconnectCause cause) {
    bool wasInRoom = _room.has_value();
    _room.reset();
    _pending = Pending::None;
    _redirected.reset();
    _pendingMessage.reset();
    _localPlayer.ActorNumber = 0;
    _state = ClientState::Disconnected;
    _lastCause = cause;
    if (wasInRoom) LeftRoom.Invoke();
    Disconnected.Invoke(cause);
}

// ---- messages from the service ----------------------------------------------------------

void RoomClient::Handle(const Wire::ServerMessage& message) {
    // Each message type has its own branch, chosen at compile time, and a type without a branch is
    // ignored. A return inside leaves only this lambda.
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Wire::Welcome>) {
                OnWelcome(m);
            } else if constexpr (std::is_same_v<M, Wire::Redirect>) {
                FollowRedirect(m);
            } else if constexpr (std::is_same_v<M, Wire::Pong>) {
                double rtt = ServerTime::Difference(LocalMs(), m.clientTime) / 1000.0;
                double local = LocalSeconds();
                // A round trip below zero or of 10 s and more is not used as a sample. A ping
                // stamped 20000 and answered at 20045 gives 0.045 and is accepted.
                if (rtt >= 0.0 && rtt < 10.0) _clock.AddSample(local - rtt, m.serverTime, local);
            } else if constexpr (std::is_same_v<M, Wire::JoinedRoom>) {
                // A reply to an earlier request, or one that comes after the client has stopped
                // waiting, must not put it in a room.
                if (_state != ClientState::Joining || m.requestId != _pendingRequest) return;
                EnterRoom(m);
            } else if constexpr (std::is_same_v<M, Wire::OperationFailed>) {
                Log::Warning(std::string("RoomClient: operation failed (") +
                             Wire::ErrorCodeName(m.code) + "): " + m.message);
                // Number 0 belongs to no request, so such a failure is only logged, as is one for
                // a request that is no longer the latest.
                if (m.requestId == 0 || m.requestId != _pendingRequest) return;
                auto pending = std::exchange(_pending, Pending::None);
                if (pending == Pending::Create) {
                    _state = ClientState::ConnectedToMaster;
                    CreateRoomFailed.Invoke(m.code, m.message);
                } else if (pending == Pending::Join) {
                    _state = ClientState::ConnectedToMaster;
                    JoinRoomFailed.Invoke(m.code, m.message);
                } else if (pending == Pending::Leave) {
                    // The room was never dropped while leaving, so going back to InRoom restores
                    // everything. No event is raised; the log line is the only notice.
                    _state = ClientState::InRoom;
                }
            } else if constexpr (std::is_same_v<M, Wire::LeftRoom>) {
                if (_state != ClientState::Leaving || m.requestId != _pendingRequest) return;
                _pending = Pending::None;
                _room.reset();
                _localPlayer.ActorNumber = 0;
                _state = ClientState::ConnectedToMaster;
                LeftRoom.Invoke();
            } else if constexpr (std::is_same_v<M, Wire::PlayerJoined>) {
                // An actor already listed is skipped, which keeps actor numbers unique in the list
                // and avoids a second PlayerEnteredRoom.
                if (!_room || FindPlayer(m.player.actor)) return;
                _room->Players.push_back(Player{.ActorNumber = m.player.actor,
                                                .NickName = m.player.nickname,
                                                .CustomProperties = m.player.properties});
                // Handlers get a copy: a callback may leave the room or disconnect, which destroys
                // the list a reference would point into.
                Player entered = _room->Players.back();
                PlayerEnteredRoom.Invoke(entered);
            } else if constexpr (std::is_same_v<M, Wire::PlayerLeft>) {
                if (!_room) return;
                Player* p = FindPlayer(m.actor);
                // The local player's entry goes only with the whole room, through LeftRoom or
                // Finish.
                if (!p || p->IsLocal) return;
                // Copied before the erase, which invalidates p.
                Player left = *p;
                std::erase_if(_room->Players,
                              [&](const Player& q) { return q.ActorNumber == m.actor; });
                PlayerLeftRoom.Invoke(left);
            } else if constexpr (std::is_same_v<M, Wire::PlayerChanged>) {
                Player* p = _room ? FindPlayer(m.actor) : nullptr;
                // Changes to the local player were already applied by SetNickName and
                // SetLocalPlayerProperties when they were sent.
                if (!p || p->IsLocal) return;
                p->NickName = m.nickname;
                Wire::MergeProperties(p->CustomProperties, m.changed);
                Player changed = *p;
                PlayerPropertiesUpdated.Invoke(changed, m.changed);
            } else if constexpr (std::is_same_v<M, Wire::RoomChanged>) {
                if (!_room) return;
                _room->IsOpen = m.isOpen;
                RoomOpenChanged.Invoke(m.isOpen);
            } else if constexpr (std::is_same_v<M, Wire::EventMessage>) {
                if (!_room) return;
                EventReceived.Invoke(
                    RoomEvent{.Code = m.code, .Payload = m.payload, .Sender = m.sender});
            } else if constexpr (std::is_same_v<M, Wire::RpcMessage>) {
                if (!_room) return;
                RpcReceived.Invoke(RpcCall{.Component = m.component,
                                           .Method = m.method,
                                           .Args = m.args,
                                           .Sender = m.sender,
                                           .Timestamp = m.timestamp});
            }
        },
        message);
}

void RoomClient::EnterRoom(const Wire::JoinedRoom& joined) {
    RoomInfo room{.Name = joined.roomName,
                  .MaxPlayers = joined.maxPlayers,
                  .IsVisible = joined.isVisible,
                  .IsOpen = joined.isOpen,
                  .CustomProperties = joined.roomProperties,
                  .Players = {}};
    // For the local player the client's own name and properties win over the service's list, so a
    // change made while the join was under way is not undone by an older copy.
    for (const auto& p : joined.players) {
        bool local = p.actor == joined.localActor;
        room.Players.push_back(
            Player{.ActorNumber = p.actor,
                   .NickName = local ? _localPlayer.NickName : p.nickname,
                   .CustomProperties = local ? _localPlayer.CustomProperties : p.properties,
                   .IsLocal = local});
    }
    _room = std::move(room);
    _localPlayer.ActorNumber = joined.localActor;
    _pending = Pending::None;
    // Room, actor number and state are all in place before either callback, so a handler can send
    // events at once. For a created room, CreatedRoom comes first and JoinedRoom second.
    _state = ClientState::InRoom;
    if (joined.created) CreatedRoom.Invoke(joined.roomName);
    // A callback above may have left or disconnected already.
    if (_state == ClientState::InRoom) JoinedRoom.Invoke();
}

// ---- helpers ----------------------------------------------------------------------------

bool RoomClient::Send(const Wire::ClientMessage& message, Channel channel) {
    // The one way out for client messages. Content rules are checked first, then the encoded size,
    // which is known only after encoding. True means the packet was handed to the transport, not
    // that it arrived.
    auto error = Wire::MessageRules::Check(message);
    auto packet = Wire::Codec::Encode(message);
    if (error.empty() && packet.size() > Wire::Limits::MaxClientPacketBytes)
        error = "packet of " + std::to_string(packet.size()) + " bytes is too large";
    if (!error.empty()) {
        Log::Error(std::string("RoomClient: not sending ") + Wire::MessageName(message) + ": " +
                   error);
        return false;
    }
    SendPacket(packet, channel);
    return true;
}

void RoomClient::SendPing() {
    // Sent unreliably because a resent ping would arrive late and make the round trip look longer;
    // a lost one is simply followed by the next.
    Send(Wire::Ping{.clientTime = LocalMs()}, Channel::Unreliable);
    double interval = _pingInterval;
    if (_fastPingsLeft > 0) {
        --_fastPingsLeft;
        interval = FastPingInterval;
    }
    // Counted from now rather than from the missed due time, so a long frame does not cause a
    // burst of pings. A ping from FetchServerTimestamp moves the schedule in the same way and uses
    // up a quick one if any are left.
    _nextPingAt = LocalSeconds() + interval;
}

// The pointer refers into the room's vector, so it holds only until the list changes or the room
// is reset; don't keep it across a callback.
Player* RoomClient::FindPlayer(int32_t actor) {
    if (!_room) return nullptr;
    for (auto& p : _room->Players)
        if (p.ActorNumber == actor) return &p;
    return nullptr;
}

uint32_t RoomClient::LocalMs() const {
    // Keeps the low 32 bits of the millisecond count, so it wraps after about 49.7 days: 4294967.5
    // s is 4294967500 ms, which becomes 204. The step through int64_t matters because converting a
    // double too large for uint32_t directly is undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(std::floor(LocalSeconds() * 1000.0)) &
                                 0xFFFFFFFFll);
}

}  // namespace Engine::Rooms
