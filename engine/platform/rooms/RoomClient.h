#pragma once
// The game's connection to the room service. One class holds everything the service means to
// the game (state, the current room and its players, the synced clock, callbacks); the
// transport underneath is what differs: EnetRoomClient talks to a real server over UDP,
// LoopbackRoomClient to an in-process service on a virtual clock for tests.
//
// Nothing happens behind the game's back: callbacks run only inside Service(), which the
// frame loop calls once per frame (AttachTo), with one exception the game relies on: the
// sender's own copy of a named message sent to All runs at once inside SendRpc, stamped with
// the same server time the other players will see.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/protocol/Codec.h"
#include "engine/core/Event.h"
#include "engine/platform/rooms/ClockSync.h"
#include "engine/platform/rooms/RoomTypes.h"

namespace Engine {
class Runtime;
}

namespace Engine::Rooms {

struct ConnectSettings {
    std::string NickName{};
    Properties PlayerProperties{};
};

class RoomClient {
  public:
    using Channel = Services::Rooms::Channel;

    RoomClient();
    virtual ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // ---- operations: false (and a log line) when not possible in the current state ----
    bool Connect(const ConnectSettings& settings);
    void Disconnect();
    bool CreateRoom(const RoomOptions& options);
    bool JoinRoom(const std::string& roomName);
    bool LeaveRoom();
    bool SetNickName(const std::string& nickName);
    // Merged into the local player's properties (a nil value removes its key).
    bool SetLocalPlayerProperties(const Properties& properties);
    bool SetRoomOpen(bool isOpen);
    bool RaiseEvent(uint8_t code, const Value& payload, ReceiverGroup receivers,
                    bool reliable = true);
    bool SendRpc(const std::string& component, const std::string& method, std::vector<Value> args,
                 ReceiverGroup target);
    // Asks the service for a fresh clock reading now rather than at the next ping.
    void FetchServerTimestamp();

    // Polls the transport, keeps the clock in sync and runs the callbacks.
    void Service();
    // Calls Service() at the start of every frame until detached or destroyed.
    void AttachTo(Runtime& runtime);
    void DetachFromRuntime();

    // ---- state ----
    ClientState State() const { return _state; }
    bool IsConnected() const;
    // Welcomed and no room operation outstanding.
    bool IsConnectedAndReady() const;
    bool InRoom() const { return _state == ClientState::InRoom; }
    const Player& LocalPlayer() const { return _localPlayer; }
    const RoomInfo* CurrentRoom() const { return _room ? &*_room : nullptr; }
    std::vector<Player> PlayerListOthers() const;
    DisconnectCause LastDisconnectCause() const { return _lastCause; }

    // The service clock: a signed 32-bit millisecond stamp that wraps, and the same as
    // network time in seconds (the unsigned stamp over 1000). Zero until synced.
    int32_t ServerTimestamp();
    double Time();
    bool IsTimeSynced() const { return _clock.IsSynced(); }
    double RoundTripTime() const { return _clock.RoundTrip(); }

    // ---- callbacks, run inside Service() ----
    Event<> ConnectedToMaster;
    Event<DisconnectCause> Disconnected;
    Event<const std::string&> CreatedRoom;  // the name the service gave; JoinedRoom follows
    Event<ErrorCode, const std::string&> CreateRoomFailed;
    Event<> JoinedRoom;
    Event<ErrorCode, const std::string&> JoinRoomFailed;
    // Also raised, before Disconnected, when the connection ends while in a room.
    Event<> LeftRoom;
    Event<const Player&> PlayerEnteredRoom;
    Event<const Player&> PlayerLeftRoom;
    Event<const Player&, const Properties&> PlayerPropertiesUpdated;
    Event<bool> RoomOpenChanged;
    Event<const RoomEvent&> EventReceived;
    Event<const RpcCall&> RpcReceived;

    // Seconds between clock pings once synced (the first few go faster).
    void SetPingInterval(double seconds) { _pingInterval = seconds; }

  protected:
    // ---- the transport's side ----
    // Starts connecting; false with the cause when it cannot even start.
    virtual bool OpenTransport(DisconnectCause& failure) = 0;
    virtual void SendPacket(const Services::Rooms::Packet& packet, Channel channel) = 0;
    // Reports what arrived through TransportConnected / TransportReceived / TransportClosed.
    virtual void PollTransport() = 0;
    // Asks the transport to close; it reports TransportClosed once it has.
    virtual void CloseTransport() = 0;
    // A monotonic local clock, seconds.
    virtual double LocalSeconds() const = 0;
    // Leaves the current server for the one a front named and starts connecting there; it
    // reports TransportConnected once connected. False when this transport cannot.
    virtual bool RedirectTransport(const std::string& host, uint16_t port);

    void TransportConnected();
    void TransportReceived(std::span<const uint8_t> packet);
    void TransportClosed(DisconnectCause cause);

  private:
    enum class Pending { None, Create, Join, Leave };

    bool Require(bool condition, const char* operation, const char* why) const;
    bool Send(const Services::Rooms::ClientMessage& message, Channel channel = Channel::Reliable);
    void SendPing();
    void Handle(const Services::Rooms::ServerMessage& message);
    void EnterRoom(const Services::Rooms::JoinedRoom& joined);
    void FollowRedirect(const Services::Rooms::Redirect& redirect);
    void OnWelcome(const Services::Rooms::Welcome& welcome);
    Player* FindPlayer(int32_t actor);
    uint32_t LocalMs() const;
    void Finish(DisconnectCause cause);

    ClientState _state = ClientState::Disconnected;
    ConnectSettings _settings;
    Player _localPlayer;
    std::optional<RoomInfo> _room;
    Pending _pending = Pending::None;
    uint32_t _nextRequest = 1;
    uint32_t _pendingRequest = 0;
    DisconnectCause _lastCause = DisconnectCause::None;
    // A close that happened outside Service() is reported at the next Service().
    std::optional<DisconnectCause> _deferredClose;
    bool _inService = false;

    // A front's redirect is being followed: the request to send again once welcomed there.
    std::optional<Services::Rooms::ClientMessage> _redirected;
    std::optional<Services::Rooms::ClientMessage> _pendingMessage;

    ClockSync _clock;
    double _pingInterval = 1.0;
    double _nextPingAt = 0.0;
    int _fastPingsLeft = 0;

    Runtime* _runtime = nullptr;
    int _pollerToken = 0;
};

}  // namespace Engine::Rooms
