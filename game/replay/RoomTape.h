#pragma once
// The room side of a recorded room match. Recording, it is made just before the match is built
// over a room connection: the match reads the room clock through its taped clock, and once
// built the tape notes the room as this phone found it (the players and their properties, the
// readiness heard of so far), then everything the room delivers (the opponent's messages and
// events, players leaving, a lost connection) at the frame it comes in, and the stamps this
// phone's own messages run with here. Playing, it stands in for the room: a room connection
// that delivers the same at the same frames, a readiness listener of its own and the same
// clock, so the match code plays the record as it played on the phone.

#include <cstdint>
#include <memory>
#include <optional>

#include "common/replay/MatchRecord.h"
#include "engine/core/Object.h"
#include "game/match/assembly/MatchBuilder.h"

namespace Engine {
class Clock;
}
namespace Engine::Rooms {
class RoomClient;
}

namespace Corvane::Gameplay {

class GlobalPun;
class INetworkTime;
class MatchTape;
class TapeRoomClient;
class TapedNetworkTime;

class RoomTape : public std::enable_shared_from_this<RoomTape> {
  public:
    // Recording a match about to be built over `client`; `pun` is its readiness listener
    // (null: the app's).
    static std::shared_ptr<RoomTape> Recording(Engine::Rooms::RoomClient& client, GlobalPun* pun);
    // Playing back a record's room side; null (with the reason) when the room cannot be
    // entered. The record must outlive the tape.
    static std::shared_ptr<RoomTape> Playing(const Mirefall::Replay::MatchRecord& record,
                                             const Engine::Clock& clock, std::string& error);
    ~RoomTape();
    RoomTape(const RoomTape&) = delete;
    RoomTape& operator=(const RoomTape&) = delete;

    // What the match is built with: its clock, its room connection and readiness listener.
    INetworkTime* Clock();
    Engine::Rooms::RoomClient* Client() { return _client; }
    GlobalPun* Pun();

    // Once the match is built. Recording, its tape receives the room side.
    void Attach(const MatchScene& match, MatchTape* tape);

    const Mirefall::Replay::RoomSide& Side() const { return *_side; }

    // Recording: lets go of the room connection before it goes; the clock runs on by itself.
    void Release();

  private:
    RoomTape() = default;
    uint32_t Frame() const;
    bool Recording() const { return _tapeClient == nullptr; }
    void Snapshot();
    void Listen();
    void StopListening();
    void Note(Mirefall::Replay::RoomInput input);

    std::shared_ptr<Mirefall::Replay::RoomSide> _side;
    Engine::Rooms::RoomClient* _client = nullptr;
    std::unique_ptr<TapeRoomClient> _tapeClient;
    std::unique_ptr<TapedNetworkTime> _clock;
    Engine::Ref<GlobalPun> _pun;
    Engine::Ref<MatchTape> _tape;
    uint64_t _firstFrame = 0;
    size_t _nextOwnStamp = 0;
    int _rpcToken = 0, _eventToken = 0, _leftToken = 0, _closedToken = 0;
};

}  // namespace Corvane::Gameplay
