#pragma once
// Told by GameScene once the scene transition is over; the room handshake (or, without a
// room, LocalMatchStarter) takes the match from there to its set-up.

namespace Corvane::Gameplay {

class ISceneSwitchedHandler {
  public:
    virtual ~ISceneSwitchedHandler() = default;
    virtual void SignalSceneSwitched() = 0;
};

}  // namespace Corvane::Gameplay
