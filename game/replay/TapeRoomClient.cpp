/*
 * Plays the server's part for a room client without a network. Packets the client sends are
 * decoded and answered from the recorded room, and recorded inputs are encoded as server messages
 * and passed in as if they had arrived over a connection. Sending only queues answers;
 * PollTransport hands over the answers, then the inputs that are due, then a close that was asked
 * for. Enter must succeed first to connect and join, and StartAt then lets the inputs flow.
 */
#include "game/replay/TapeRoomClient.h"

#include <type_traits>

#include "common/protocol/Codec.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane::Gameplay {

namespace Wire = Services::Rooms;
using Engine::Rooms::Value;
using Mirefall::Replay::RoomInput;
using Mirefall::Replay::RoomValue;

// Both are kept by reference and must outlive the client.
TapeRoomClient::TapeRoomClient(const Mirefall::Replay::RoomSide& room, const Engine::Clock& clock)
    : _room(room), _clock(clock) {}

// The whole-number kinds share one wide field, so each is narrowed back to the exact type it had;
// a reader asking for a byte would not find an int.
Value TapeRoomClient::ToValue(const RoomValue& v) {
    switch (v.type) {
        case RoomValue::Type::Bool:
            return Value(v.integer != 0);
        case RoomValue::Type::Byte:
            return Value(static_cast<uint8_t>(v.integer));
        case RoomValue::Type::Short:
            return Value(static_cast<int16_t>(v.integer));
        case RoomValue::Type::Int:
            return Value(static_cast<int32_t>(v.integer));
        case RoomValue::Type::Long:
            return Value(v.integer);
        case RoomValue::Type::Float:
            return Value(static_cast<float>(v.real));
        case RoomValue::Type::Double:
            return Value(v.real);
        case RoomValue::Type::Text:
            return Value(v.text);
        case RoomValue::Type::None:
            break;
    }
    return Value();
}

// Get yields a pointer only for the type held, so the first match gives the tag. A value of a type
// not listed here becomes None and comes back from ToValue as an empty value.
RoomValue TapeRoomClient::FromValue(const Value& value) {
    using T = RoomValue::Type;
    if (const bool* b = value.Get<bool>()) return RoomValue::Of(T::Bool, *b ? 1 : 0);
    if (const uint8_t* u = value.Get<uint8_t>()) return RoomValue::Of(T::Byte, *u);
    if (const int16_t* s = value.Get<int16_t>()) return RoomValue::Of(T::Short, *s);
    if (const int32_t* i = value.Get<int32_t>()) return RoomValue::Of(T::Int, *i);
    if (const int64_t* l = value.Get<int64_t>()) return RoomValue::Of(T::Long, *l);
    if (const float* f = value.Get<float>()) return RoomValue::Real(T::Float, *f);
    if (const double* d = value.Get<double>()) return RoomValue::Real(T::Double, *d);
    if (const std::string* t = value.Get<std::string>()) return RoomValue::Of(*t);
    return {};
}

Engine::Rooms::Properties TapeRoomClient::ToProperties(const Mirefall::Replay::RoomProperties& p) {
    Engine::Rooms::Properties out;
    for (const auto& [key, value] : p)
        out[key] = ToValue(value);
    return out;
}

Mirefall::Replay::RoomProperties TapeRoomClient::FromProperties(
    const Engine::Rooms::Properties& p) {
    Mirefall::Replay::RoomProperties out;
    for (const auto& [key, value] : p)
        out.emplace_back(key, FromValue(value));
    return out;
}

// Connecting and joining each need a Service of their own, because answers wait for a poll and the
// join needs the welcome first. Recorded inputs stay held back meanwhile, as StartAt has not been
// called.
bool TapeRoomClient::Enter() {
    Engine::Rooms::ConnectSettings settings;
    settings.NickName = _room.local.nickname;
    settings.PlayerProperties = ToProperties(_room.local.properties);
    if (!Connect(settings)) return false;
    Service();  // connected, welcomed
    if (!JoinRoom(_room.roomName)) return false;
    Service();  // in the room
    return InRoom();
}

void TapeRoomClient::StartAt(uint64_t frame) {
    _started = true;
    _firstFrame = frame;
}

bool TapeRoomClient::OpenTransport(Engine::Rooms::DisconnectCause&) {
    _open = _connecting = true;
    _closing = false;
    return true;
}

// Only greeting, joining and leaving get an answer. Other packets are dropped, since what the room
// delivered during the match is already among the inputs; so is a packet that cannot be decoded.
void TapeRoomClient::SendPacket(const Services::Rooms::Packet& packet, Channel) {
    std::string error;
    auto message = Wire::Codec::DecodeClient(packet, error);
    if (!message) return;
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Wire::Hello>) {
                _answers.push_back(Wire::Welcome{.clientTime = m.clientTime});
            } else if constexpr (std::is_same_v<M, Wire::JoinRoom>) {
                // The request's id goes back with the answer, so the client can tell which request
                // it belongs to.
                Wire::JoinedRoom joined{.requestId = m.requestId,
                                        .roomName = _room.roomName,
                                        .roomProperties = ToProperties(_room.roomProperties),
                                        .localActor = _room.local.actor};
                joined.players.push_back({_room.local.actor, _room.local.nickname,
                                          ToProperties(_room.local.properties)});
                for (const auto& other : _room.others)
                    joined.players.push_back(
                        {other.actor, other.nickname, ToProperties(other.properties)});
                _answers.push_back(std::move(joined));
            } else if constexpr (std::is_same_v<M, Wire::LeaveRoom>) {
                _answers.push_back(Wire::LeftRoom{.requestId = m.requestId});
            }
        },
        *message);
}

void TapeRoomClient::Receive(const Services::Rooms::ServerMessage& message) {
    // Going through the encoded form takes the client's ordinary receiving path. Once the
    // connection is closed the message is dropped.
    if (_open) TransportReceived(Wire::Codec::Encode(message));
}

void TapeRoomClient::Deliver(const RoomInput& in) {
    switch (in.kind) {
        case RoomInput::Kind::Message: {
            Wire::RpcMessage rpc{.sender = in.sender,
                                 .timestamp = in.stamp,
                                 .component = in.component,
                                 .method = in.method};
            for (const RoomValue& v : in.args)
                rpc.args.push_back(ToValue(v));
            Receive(rpc);
            break;
        }
        case RoomInput::Kind::Event:
            // An event recorded without arguments is delivered with an empty payload.
            Receive(Wire::EventMessage{
                .sender = in.sender,
                .code = in.code,
                .payload = in.args.empty() ? Value() : ToValue(in.args.front())});
            break;
        case RoomInput::Kind::PlayerLeft:
            Receive(Wire::PlayerLeft{.actor = in.sender});
            break;
        case RoomInput::Kind::Closed:
            // The recording phone lost its connection here, unless it had closed it itself.
            if (_open && !_closing) {
                // Cleared before the client is told, so the loops in PollTransport stop and the
                // close at its end does not report a second time.
                _open = false;
                TransportClosed(static_cast<Engine::Rooms::DisconnectCause>(in.code));
            }
            break;
    }
}

void TapeRoomClient::PollTransport() {
    if (_connecting) {
        // Cleared first, so the connection is announced once even if the call leads to another
        // poll.
        _connecting = false;
        TransportConnected();
    }
    // The queue is looked at anew each round: handling an answer may send a packet that queues
    // another, or close the connection.
    while (_open && !_answers.empty()) {
        Wire::ServerMessage answer = std::move(_answers.front());
        _answers.pop_front();
        Receive(answer);
    }
    if (_started) {
        // With a first frame of 500, engine frame 512 is 12: inputs at 10 and 12 are delivered in
        // recorded order and one at 13 waits.
        const uint64_t frame = static_cast<uint64_t>(Engine::Time::frameCount()) - _firstFrame;
        while (_open && _next < _room.inputs.size() && _room.inputs[_next].frame <= frame)
            Deliver(_room.inputs[_next++]);
    }
    // Last, so inputs due in this frame still arrive before a close the client asked for itself.
    if (_open && _closing) {
        _open = false;
        TransportClosed(Engine::Rooms::DisconnectCause::DisconnectByClientLogic);
    }
}

void TapeRoomClient::CloseTransport() {
    // Only noted here; the next poll to reach its end reports it, so the client is not called back
    // from inside its own request.
    _closing = true;
}

double TapeRoomClient::LocalSeconds() const {
    // The clock is the one handed in, so in a replay the client's timing follows the virtual
    // clock, not the device's.
    return _clock.RealtimeSeconds();
}

}  // namespace Corvane::Gameplay
