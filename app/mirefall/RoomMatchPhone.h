#pragma once
// One phone's road to a match against another phone, driven once per frame: connect to the
// room service with the nickname and the player properties, create a room (and wait for the
// opponent to join it) or join one by name, then assemble the match and play it to its end.
// A headless client runs one of these on the real clock over ENet; tests run two side by side
// in one process over the loopback service.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mirefall/HeadlessMatch.h"
#include "common/replay/MatchRecord.h"
#include "engine/core/Object.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/net/GlobalPun.h"

namespace Corvane::Gameplay {
class MatchTape;
class RoomTape;
}  // namespace Corvane::Gameplay

namespace Mirefall {

struct RoomMatchSettings {
    MatchOptions match;  // its room is this phone's connection
    std::string nickName = "Player";
    bool create = true;  // create a room, else join joinRoomName
    std::string joinRoomName;
    double waitSeconds = 60.0;  // for the connection, the room and the opponent, each
    // Named in messages about the connection.
    std::string serverHost = "127.0.0.1";
    uint16_t serverPort = 5055;
    std::vector<uint16_t> serverMorePorts;
    // Unset, the phone stops at RoomReady once both players are in the room and leaves the
    // match to the caller (a window builds it in the runtime of its own frame loop).
    bool buildMatch = true;
    double afterEndSeconds = 2.0;
    double longestAfterEndSeconds = 40.0;
    // Records the match (the runtime must run whole frames of the virtual clock).
    bool record = false;
};

class RoomMatchPhone {
  public:
    enum class Phase {
        Idle,
        Connecting,
        Creating,
        WaitingForOpponent,
        Joining,
        RoomReady,
        Playing,
        Done,
        Failed
    };

    // pun: this phone's readiness listener; null, the app's instance.
    RoomMatchPhone(Engine::Rooms::RoomClient& client, RoomMatchSettings settings,
                   Corvane::Gameplay::GlobalPun* pun = nullptr);
    ~RoomMatchPhone();
    RoomMatchPhone(const RoomMatchPhone&) = delete;
    RoomMatchPhone& operator=(const RoomMatchPhone&) = delete;

    void Start();
    // Once per frame, after the client has been serviced.
    void Step();
    // Removes the match from the scene and stops listening to the client.
    void TearDown();

    Phase phase() const { return _phase; }
    bool Finished() const { return _phase == Phase::Done || _phase == Phase::Failed; }
    // Nothing more to do this side of the match: finished, or the room is ready for a match
    // the caller builds.
    bool Settled() const { return Finished() || _phase == Phase::RoomReady; }
    const std::string& Error() const { return _error; }
    const std::string& RoomName() const { return _roomName; }
    // The assembled match (handles are null before Playing).
    const MatchScene& Match() const { return _match; }
    // The match's record, once it has ended (when recorded).
    std::optional<Replay::MatchRecord> Record() const;
    bool LeftToMenu() const { return _leftToMenu; }
    MatchReport Report();
    // Why a played match counts as not played out (empty when it ended by hit points or the
    // clock): what a player or a script must be told.
    static std::string EndProblem(const MatchReport& report,
                                  Engine::Rooms::DisconnectCause lastCause);

    // Told the service's name of the room this phone created.
    std::function<void(const std::string& roomName)> onRoomCreated;

  private:
    void Fail(const std::string& error);
    void OnDisconnected(Engine::Rooms::DisconnectCause cause);
    std::string DisconnectMessage(Engine::Rooms::DisconnectCause cause) const;
    std::string ServerName() const;
    void Connect();
    void EnterPhase(Phase phase);
    void RoomFilled();
    void BuildMatch();
    double Now() const;

    Engine::Rooms::RoomClient& _client;
    RoomMatchSettings _settings;
    Corvane::Gameplay::GlobalPun* _pun;
    Phase _phase = Phase::Idle;
    double _phaseSince = 0.0;
    std::string _error, _roomName;
    MatchScene _match;
    std::unique_ptr<Corvane::Gameplay::MatchObserver> _observer;
    std::shared_ptr<Corvane::Gameplay::RoomTape> _roomTape;
    Engine::Ref<Corvane::Gameplay::MatchTape> _tape;
    bool _leftToMenu = false;
    bool _reconnect = false;
    Engine::Ref<Corvane::Gameplay::GlobalPun> _listener;
    int _createdToken = 0, _createFailedToken = 0, _joinFailedToken = 0, _disconnectedToken = 0;
};

const char* PhaseName(RoomMatchPhone::Phase phase);

}  // namespace Mirefall
