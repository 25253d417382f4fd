#pragma once
// A room connection that plays a room match's record back: it answers the connection and the
// join itself with the room as the recording phone found it, and then delivers, at the frames
// they came in, what the room delivered to that phone. Whatever the match sends goes nowhere,
// except what the room client itself runs here at once (a message to All). No network.

#include <cstdint>
#include <deque>
#include <functional>

#include "common/replay/MatchRecord.h"
#include "engine/platform/rooms/RoomClient.h"

namespace Engine {
class Clock;
}

namespace Corvane::Gameplay {

class TapeRoomClient final : public Engine::Rooms::RoomClient {
  public:
    // `room` must outlive the client.
    TapeRoomClient(const Mirefall::Replay::RoomSide& room, const Engine::Clock& clock);

    // Connects and joins the recorded room at once; false if the client will not.
    bool Enter();
    // From now on the recorded inputs are delivered, counted from this frame.
    void StartAt(uint64_t frame);

    // Converts between the record's values and the room service's.
    static Engine::Rooms::Value ToValue(const Mirefall::Replay::RoomValue& value);
    static Mirefall::Replay::RoomValue FromValue(const Engine::Rooms::Value& value);
    static Engine::Rooms::Properties ToProperties(const Mirefall::Replay::RoomProperties& p);
    static Mirefall::Replay::RoomProperties FromProperties(const Engine::Rooms::Properties& p);

  protected:
    bool OpenTransport(Engine::Rooms::DisconnectCause& failure) override;
    void SendPacket(const Services::Rooms::Packet& packet, Channel channel) override;
    void PollTransport() override;
    void CloseTransport() override;
    double LocalSeconds() const override;

  private:
    void Receive(const Services::Rooms::ServerMessage& message);
    void Deliver(const Mirefall::Replay::RoomInput& input);

    const Mirefall::Replay::RoomSide& _room;
    const Engine::Clock& _clock;
    std::deque<Services::Rooms::ServerMessage> _answers;
    bool _open = false, _connecting = false, _closing = false;
    bool _started = false;
    uint64_t _firstFrame = 0;
    size_t _next = 0;
};

}  // namespace Corvane::Gameplay
