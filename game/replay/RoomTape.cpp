#include "game/replay/RoomTape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/match/assembly/MatchServices.h"
#include "game/net/GlobalPun.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/replay/MatchTape.h"
#include "game/replay/TapeRoomClient.h"
#include "game/replay/TapedNetworkTime.h"

namespace Corvane::Gameplay {

using Mirefall::Replay::RoomInput;
using Mirefall::Replay::RoomPlayerEntry;
using Mirefall::Replay::RoomSide;

namespace {

RoomPlayerEntry EntryOf(const Engine::Rooms::Player& player) {
    return {player.ActorNumber, player.NickName,
            TapeRoomClient::FromProperties(player.CustomProperties)};
}

}  // namespace

std::shared_ptr<RoomTape> RoomTape::Recording(Engine::Rooms::RoomClient& client, GlobalPun* pun) {
    std::shared_ptr<RoomTape> tape(new RoomTape());
    tape->_firstFrame = static_cast<uint64_t>(Engine::Time::frameCount());
    tape->_side = std::make_shared<RoomSide>();
    tape->_client = &client;
    tape->_pun = pun ? pun : GlobalPun::Instance();
    // The clock is built over the side's own clock data, so the side has to outlive it; the order
    // of the members sees to that.
    tape->_clock = std::make_unique<TapedNetworkTime>(client, tape->_side->clock);
    tape->_clock->StartAt(tape->_firstFrame);
    return tape;
}

std::shared_ptr<RoomTape> RoomTape::Playing(const Mirefall::Replay::MatchRecord& record,
                                            const Engine::Clock& clock, std::string& error) {
    if (!record.room) {
        error = "the record holds no room side";
        return nullptr;
    }
    std::shared_ptr<RoomTape> tape(new RoomTape());
    tape->_firstFrame = static_cast<uint64_t>(Engine::Time::frameCount());
    tape->_side = std::make_shared<RoomSide>(*record.room);
    tape->_clock = std::make_unique<TapedNetworkTime>(tape->_side->clock);
    tape->_clock->StartAt(tape->_firstFrame);
    // The client refers to the tape's copy of the side rather than to the record.
    tape->_tapeClient = std::make_unique<TapeRoomClient>(*tape->_side, clock);
    tape->_client = tape->_tapeClient.get();
    auto* pun =
        Engine::GameObject::Create("GlobalPun")->AddComponent<GlobalPun>(GlobalPun::Detached{});
    // The readiness was heard before the inputs begin, so no recorded input brings it and it is
    // set by hand.
    pun->OpponentReady = tape->_side->opponentReady;
    pun->OpponentReadyTime = tape->_side->opponentReadyTime;
    pun->SelfReady = tape->_side->selfReady;
    // Set before Enter, so the listener already has its client while the room is being joined.
    pun->SetRoomClient(tape->_client);
    tape->_pun = pun;
    if (!tape->_tapeClient->Enter()) {
        error = "the recorded room cannot be entered";
        return nullptr;
    }
    return tape;
}

RoomTape::~RoomTape() {
    StopListening();
    // The last test matters for a recording tape: its client pointer is null and would otherwise
    // equal that of a listener without a client.
    if (_pun && _pun->RoomClient() == _tapeClient.get() && _tapeClient)
        _pun->SetRoomClient(nullptr);
    if (_tapeClient) _tapeClient->DetachFromRuntime();
}

void RoomTape::Release() {
    // This also clears the token, so the destructor later leaves the room connection alone, which
    // may be gone by then.
    StopListening();
    if (_clock) _clock->Detach();
}

INetworkTime* RoomTape::Clock() {
    return _clock.get();
}

GlobalPun* RoomTape::Pun() {
    return _pun.get();
}

// Not the count MatchTape keeps. With a first frame of 300, a message arriving in engine frame 345
// is noted at 45, and the replay's client delivers it 45 frames after its own first frame.
uint32_t RoomTape::Frame() const {
    return static_cast<uint32_t>(static_cast<uint64_t>(Engine::Time::frameCount()) - _firstFrame);
}

// Called just before Listen, so the picture holds the state up to that point and the inputs carry
// what changes afterwards.
void RoomTape::Snapshot() {
    RoomSide& side = *_side;
    if (const Engine::Rooms::RoomInfo* room = _client->CurrentRoom()) {
        side.roomName = room->Name;
        side.roomProperties = TapeRoomClient::FromProperties(room->CustomProperties);
    }
    side.local = EntryOf(_client->LocalPlayer());
    for (const auto& player : _client->PlayerListOthers())
        side.others.push_back(EntryOf(player));
    if (_pun) {
        side.opponentReady = _pun->OpponentReady;
        side.opponentReadyTime = _pun->OpponentReadyTime;
        side.selfReady = _pun->SelfReady;
    }
}

void RoomTape::Note(RoomInput input) {
    // What comes after the end changes nothing a replay reaches.
    if (!_tape || _tape->Ended()) return;
    input.frame = Frame();
    _side->inputs.push_back(std::move(input));
}

void RoomTape::Listen() {
    // The handlers hold the tape weakly: a subscription does not keep it alive, and a call that
    // comes after it has gone does nothing.
    std::weak_ptr<RoomTape> weak = weak_from_this();
    _rpcToken = _client->RpcReceived.Add([weak](const Engine::Rooms::RpcCall& call) {
        auto self = weak.lock();
        // This phone's own messages run again when the replay sends them.
        if (!self || call.Sender == self->_client->LocalPlayer().ActorNumber) return;
        RoomInput in;
        in.kind = RoomInput::Kind::Message;
        in.sender = call.Sender;
        // The sender's stamp is kept as it came, so the replayed message carries the same one.
        in.stamp = call.Timestamp;
        in.component = call.Component;
        in.method = call.Method;
        for (const auto& value : call.Args)
            in.args.push_back(TapeRoomClient::FromValue(value));
        self->Note(std::move(in));
    });
    _eventToken = _client->EventReceived.Add([weak](const Engine::Rooms::RoomEvent& e) {
        auto self = weak.lock();
        if (!self) return;
        RoomInput in;
        in.kind = RoomInput::Kind::Event;
        in.sender = e.Sender;
        in.code = e.Code;
        in.args.push_back(TapeRoomClient::FromValue(e.Payload));
        self->Note(std::move(in));
    });
    _leftToken = _client->PlayerLeftRoom.Add([weak](const Engine::Rooms::Player& player) {
        auto self = weak.lock();
        if (!self) return;
        RoomInput in;
        in.kind = RoomInput::Kind::PlayerLeft;
        in.sender = player.ActorNumber;
        self->Note(std::move(in));
    });
    _closedToken = _client->Disconnected.Add([weak](Engine::Rooms::DisconnectCause cause) {
        auto self = weak.lock();
        // A replay closes the connection itself where this phone did.
        if (!self || cause == Engine::Rooms::DisconnectCause::DisconnectByClientLogic) return;
        RoomInput in;
        in.kind = RoomInput::Kind::Closed;
        in.code = static_cast<uint8_t>(cause);
        self->Note(std::move(in));
    });
}

void RoomTape::StopListening() {
    // The one token stands for all four, which Listen adds together; zero means not yet listening
    // or already stopped. A playing tape has added none.
    if (!_client || !Recording() || !_rpcToken) return;
    _client->RpcReceived.Remove(_rpcToken);
    _client->EventReceived.Remove(_eventToken);
    _client->PlayerLeftRoom.Remove(_leftToken);
    _client->Disconnected.Remove(_closedToken);
    _rpcToken = 0;
}

void RoomTape::Attach(const MatchScene& match, MatchTape* tape) {
    _tape = tape;
    if (RoomMatchMessenger* messenger = match.services ? match.services->Messenger() : nullptr) {
        std::weak_ptr<RoomTape> weak = weak_from_this();
        // Own messages are not among the inputs, as the replay sends them again itself. Only their
        // stamps are kept, in sending order, so the replay has to send the same messages in the
        // same order for each to meet its stamp.
        messenger->restampOwn = [weak](MessageInfo& info) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<int32_t>& stamps = self->_side->ownStamps;
            const int32_t now = self->_clock->ServerTimestamp();
            if (self->Recording()) {
                if (!self->_tape || self->_tape->Ended()) return;
                // Kept as the distance from the room clock: a stamp of 5020 read at 5000 is noted
                // as 20. The subtraction is unsigned because the clock may wrap: from 2147483647
                // to -2147483648 is a distance of 1, where signed arithmetic would overflow.
                stamps.push_back(static_cast<int32_t>(static_cast<uint32_t>(info.serverTimestamp) -
                                                      static_cast<uint32_t>(now)));
            } else if (self->_nextOwnStamp < stamps.size()) {
                // The distance is added back to the replay's clock, 5000 + 20 giving 5020. Once
                // the noted stamps run out, a message keeps the stamp it has.
                info.serverTimestamp =
                    static_cast<int32_t>(static_cast<uint32_t>(now) +
                                         static_cast<uint32_t>(stamps[self->_nextOwnStamp++]));
            }
        };
    }
    if (Recording()) {
        Snapshot();
        Listen();
        // The side is shared, not copied, so inputs noted later still reach the record.
        if (tape) tape->WriteRoomFrom(_side);
    } else {
        // The first frame is set before the runtime can poll the client, so its first poll already
        // counts from the right place.
        _tapeClient->StartAt(_firstFrame);
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) _tapeClient->AttachTo(*runtime);
    }
}

}  // namespace Corvane::Gameplay
