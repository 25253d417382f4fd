/*
 * Takes one player from connecting, through a two-player room, to a finished match as a state
 * machine. Start opens the connection, and Step moves the phase on by asking the client for its
 * state; the client's events only supply the room name, failures and the wish to reconnect. Waits
 * are limited per phase, so the phase and its start time are set together. Once two players are in
 * the room the match is either built here and watched to its end or left to the caller. TearDown
 * releases the match and the listener.
 */
#include "app/mirefall/RoomMatchPhone.h"

#include "common/records/SharedTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/GlobalPun.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/replay/RoomTape.h"

namespace Mirefall {

using Engine::Rooms::Value;

const char* PhaseName(RoomMatchPhone::Phase phase) {
    switch (phase) {
        case RoomMatchPhone::Phase::Idle:
            return "idle";
        case RoomMatchPhone::Phase::Connecting:
            return "connecting";
        case RoomMatchPhone::Phase::Creating:
            return "creating a room";
        case RoomMatchPhone::Phase::WaitingForOpponent:
            return "waiting for the opponent";
        case RoomMatchPhone::Phase::Joining:
            return "joining the room";
        case RoomMatchPhone::Phase::RoomReady:
            return "room ready";
        case RoomMatchPhone::Phase::Playing:
            return "playing";
        case RoomMatchPhone::Phase::Done:
            return "done";
        case RoomMatchPhone::Phase::Failed:
            return "failed";
    }
    return "?";
}

// The client is held by reference and must outlive the phone, as the destructor still calls it.
// The handlers capture this, and their tokens are kept so that they can be removed.
RoomMatchPhone::RoomMatchPhone(Engine::Rooms::RoomClient& client, RoomMatchSettings settings,
                               Corvane::Gameplay::GlobalPun* pun)
    : _client(client), _settings(std::move(settings)), _pun(pun) {
    _settings.match.room = &client;
    _settings.match.globalPun = pun;
    _createdToken = client.CreatedRoom.Add([this](const std::string& name) {
        _roomName = name;
        if (onRoomCreated) onRoomCreated(name);
    });
    _createFailedToken =
        client.CreateRoomFailed.Add([this](Engine::Rooms::ErrorCode, const std::string& why) {
            Fail("the room could not be created: " + why);
        });
    _joinFailedToken =
        client.JoinRoomFailed.Add([this](Engine::Rooms::ErrorCode, const std::string& why) {
            Fail("room '" + _settings.joinRoomName + "' could not be joined: " + why);
        });
    _disconnectedToken = client.Disconnected.Add(
        [this](Engine::Rooms::DisconnectCause cause) { OnDisconnected(cause); });
}

// TearDown leaves the four handlers on the client, so they are removed here; one called later
// would reach a destroyed phone.
RoomMatchPhone::~RoomMatchPhone() {
    TearDown();
    _client.CreatedRoom.Remove(_createdToken);
    _client.CreateRoomFailed.Remove(_createFailedToken);
    _client.JoinRoomFailed.Remove(_joinFailedToken);
    _client.Disconnected.Remove(_disconnectedToken);
}

double RoomMatchPhone::Now() const {
    return Engine::Time::realtimeSinceStartupAsDouble();
}

// Restarts the wait as well: with 60 s allowed, 50 s of connecting still leaves the room's
// creation a full 60.
void RoomMatchPhone::EnterPhase(Phase phase) {
    _phase = phase;
    _phaseSince = Now();
}

// The first failure stands: later ones, and those after Done, change neither the phase nor the
// message.
void RoomMatchPhone::Fail(const std::string& error) {
    if (Finished()) return;
    _error = error;
    Engine::Log::Error("Room match: " + error);
    EnterPhase(Phase::Failed);
}

std::string RoomMatchPhone::ServerName() const {
    std::string name = _settings.serverHost + ":" + std::to_string(_settings.serverPort);
    for (uint16_t port : _settings.serverMorePorts)
        name += "," + std::to_string(port);
    return name;
}

std::string RoomMatchPhone::DisconnectMessage(Engine::Rooms::DisconnectCause cause) const {
    using Engine::Rooms::DisconnectCause;
    switch (cause) {
        case DisconnectCause::ServerAddressInvalid:
            return "cannot resolve host '" + _settings.serverHost + "'";
        case DisconnectCause::ServerFull:
            return "the room server is full";
        case DisconnectCause::ProtocolMismatch:
            return "the room server at " + ServerName() + " speaks another protocol version";
        default:
            return std::string("the room service closed the connection (") +
                   Engine::Rooms::DisconnectCauseName(cause) + ")";
    }
}

// While playing, a lost connection is left to the match and the checks in Step. RoomReady is not a
// finished phase, so a disconnect there still turns it into Failed.
void RoomMatchPhone::OnDisconnected(Engine::Rooms::DisconnectCause cause) {
    using Engine::Rooms::DisconnectCause;
    if (_phase == Phase::Playing || Finished()) return;
    // ENet gives up on a silent server long before the wait is over: keep trying until it is.
    bool unanswered =
        cause == DisconnectCause::ExceptionOnConnect || cause == DisconnectCause::ClientTimeout;
    if (_phase == Phase::Connecting && unanswered) {
        // Only noted here; Step makes the new attempt once the client reports Disconnected.
        _reconnect = true;
        return;
    }
    Fail(DisconnectMessage(cause));
}

// Empty means the match was played out. A cause that is none of the four named here, an empty one
// included, counts as no end.
std::string RoomMatchPhone::EndProblem(const MatchReport& report,
                                       Engine::Rooms::DisconnectCause lastCause) {
    if (report.endCause == "hit points" || report.endCause == "time") return {};
    if (report.endCause == "opponent left") return "the opponent left the match";
    if (report.endCause == "disconnected")
        return std::string("the connection to the room server was lost (") +
               Engine::Rooms::DisconnectCauseName(lastCause) + ")";
    return "the match did not come to an end";
}

// Also run for each new attempt, so the properties are built again from the settings.
void RoomMatchPhone::Connect() {
    const MatchOptions& m = _settings.match;
    Engine::Rooms::ConnectSettings connect;
    connect.NickName = _settings.nickName;
    connect.PlayerProperties = {
        {"trophy", Value(int32_t{1})},
        {"characterType", Value(std::string("JonesJr"))},
        {"weaponType", Value(std::string(Corvane::Core::EnumName(m.localWeapon)))},
        {"weaponLevel", Value(static_cast<int32_t>(m.localWeaponLevel))},
    };
    if (!_client.Connect(connect)) Fail("could not start connecting to the room service");
}

void RoomMatchPhone::Start() {
    Corvane::Gameplay::GlobalPun* pun = _pun ? _pun : Corvane::Gameplay::GlobalPun::Instance();
    _listener = Engine::Ref<Corvane::Gameplay::GlobalPun>(pun);
    if (pun) {
        // Listening from the start: the opponent's readiness may come before our scene.
        pun->ResetAllGlobalVar();
        pun->SetRoomClient(&_client);
    }
    Connect();
    // Connect may have failed already, and entering Connecting would hide that failure.
    if (!Finished()) EnterPhase(Phase::Connecting);
}

// Makes at most one change of phase per call. The time waited is that of the current phase, not of
// the whole way.
void RoomMatchPhone::Step() {
    if (Finished()) return;
    double waited = Now() - _phaseSince;
    switch (_phase) {
        case Phase::Idle:
            return;
        case Phase::Connecting:
            // The room's creation stamp and the ready times need the synced clock.
            if (_client.IsConnectedAndReady() && _client.IsTimeSynced()) {
                if (_settings.create) {
                    Engine::Rooms::RoomOptions room;
                    room.MaxPlayers = 2;
                    room.IsVisible = false;
                    room.CustomRoomProperties = {
                        {"creationTimestamp", Value(_client.ServerTimestamp())}};
                    // A refused call fails at once. An accepted one is still only a request, whose
                    // answer comes through CreateRoomFailed or as InRoom in a later step.
                    if (!_client.CreateRoom(room)) return Fail("the room could not be created");
                    EnterPhase(Phase::Creating);
                } else {
                    if (!_client.JoinRoom(_settings.joinRoomName))
                        return Fail("room '" + _settings.joinRoomName + "' could not be joined");
                    EnterPhase(Phase::Joining);
                }
            } else if (waited > _settings.waitSeconds) {
                // Checked before the retry, and a retry does not restart the phase, so repeated
                // attempts share one limit.
                Fail("no room server answered at " + ServerName() + " within " +
                     std::to_string(static_cast<int>(_settings.waitSeconds)) + " s");
            } else if (_reconnect && _client.State() == Engine::Rooms::ClientState::Disconnected) {
                _reconnect = false;
                Connect();
            }
            return;
        case Phase::Creating:
            if (_client.InRoom()) {
                EnterPhase(Phase::WaitingForOpponent);
            } else if (waited > _settings.waitSeconds) {
                Fail("the room service did not create the room");
            }
            return;
        case Phase::WaitingForOpponent:
            if (_client.CurrentRoom() && _client.CurrentRoom()->PlayerCount() >= 2) {
                RoomFilled();
            } else if (waited > _settings.waitSeconds) {
                Fail("nobody joined room '" + _roomName + "'");
            }
            return;
        case Phase::Joining:
            if (_client.InRoom()) {
                _roomName = _client.CurrentRoom()->Name;
                RoomFilled();
            } else if (waited > _settings.waitSeconds) {
                Fail("the room service did not let us join '" + _settings.joinRoomName + "'");
            }
            return;
        case Phase::Playing: {
            _observer->Watch();
            if (!_observer->Ended()) {
                // A match whose opponent never turns up is no match.
                bool started =
                    _observer->Started() || (_match.photon && _match.photon->Commenced());
                // The wait counts from the build of the match. Once the match has asked for the
                // menu there is nothing left to wait for, so that case fails without the delay.
                if (!started && waited > _settings.waitSeconds && !_leftToMenu)
                    Fail("the opponent never became ready");
                else if (!started && _leftToMenu)
                    Fail("the connection was lost before the match began");
                return;
            }
            double since = _observer->SecondsSinceEnd();
            // A match stopped by a lost connection ran no end sequence to clear its board.
            bool lost = _match.end && _match.end->EndCount() == 0 && !_client.IsConnected();
            bool settled = _observer->BoardEmpty() || lost;
            // With 2 and 40 s: a board that empties after 1 s ends the phase at 2, one that
            // empties at 5 ends it at 5, and one that never empties ends it at 40.
            if (since >= _settings.longestAfterEndSeconds ||
                (since >= _settings.afterEndSeconds && settled))
                EnterPhase(Phase::Done);
            return;
        }
        case Phase::RoomReady:
        case Phase::Done:
        case Phase::Failed:
            return;
    }
}

// Both roads meet here: the creator's when the second player is in, the joiner's on entry.
void RoomMatchPhone::RoomFilled() {
    if (_settings.buildMatch)
        BuildMatch();
    else
        EnterPhase(Phase::RoomReady);
}

void RoomMatchPhone::BuildMatch() {
    if (_settings.record) {
        // A record replays the match's own draws from its seed, and the room from its tape.
        HeadlessMatch::SeedLocalRandom(_settings.match.seed);
        // The room tape has to exist before the build, because the match takes its network time
        // from the tape's clock. It can be attached only afterwards, when the match and its own
        // tape exist.
        _roomTape = Corvane::Gameplay::RoomTape::Recording(_client, _pun);
        Corvane::Gameplay::MatchContext context;
        context.options = _settings.match;
        context.networkTime = _roomTape->Clock();
        _match = MatchBuilder::Build(context);
        _tape = Corvane::Gameplay::MatchRecording::Begin(_match, _settings.match);
        _roomTape->Attach(_match, _tape.get());
    } else {
        _match = MatchBuilder::Build(_settings.match);
    }
    _observer = std::make_unique<Corvane::Gameplay::MatchObserver>(_match);
    // In place of opening a menu the phone only notes the request, which Step reads.
    _match.photon->loadMenuScene = [this] { _leftToMenu = true; };
    EnterPhase(Phase::Playing);
}

// Empty while the match still runs and when it was not recorded.
std::optional<Replay::MatchRecord> RoomMatchPhone::Record() const {
    if (!_tape || !_tape->Ended()) return std::nullopt;
    return _tape->record();
}

// Call this before TearDown, which drops the observer; without one only the seed and the opponent
// are filled in here.
MatchReport RoomMatchPhone::Report() {
    MatchReport report;
    report.seed = _settings.match.seed;
    report.opponent = Corvane::Gameplay::Scene::GameScene::B ? "bot" : "opponent";
    if (_observer) _observer->Finish(report);
    return report;
}

// Can be called twice, as by a caller and then by the destructor: the first call empties the
// handles the second one checks. The observer goes first because it was built on the match.
void RoomMatchPhone::TearDown() {
    _observer.reset();
    if (_match.root) {
        // The match is destroyed through the current runtime, so tear down while that runtime
        // still exists.
        if (Engine::Runtime* runtime = Engine::Runtime::Current())
            runtime->DestroyImmediate(_match.root);
        _match = MatchScene{};
        _roomTape.reset();
        // This phone's matchmaking set the bot-match flag; it ends with the match.
        Corvane::Gameplay::Scene::GameScene::B = false;
    }
    // Let go only when the listener still serves this client, so that another client set since
    // then stays.
    if (_listener && _listener->RoomClient() == &_client) _listener->SetRoomClient(nullptr);
    _listener = {};
}

}  // namespace Mirefall
