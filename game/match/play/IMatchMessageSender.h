#pragma once
// Where the play rules hand the messages meant for the other phone. The room client implements
// it for ordinary matches; LocalMessageSender serves bot matches, where nobody else is there.

#include "game/match/play/MatchMessage.h"

namespace Corvane::Gameplay {

class IMatchMessageSender {
  public:
    virtual ~IMatchMessageSender() = default;
    virtual void Send(const MatchMessage& message, MessageTarget target) = 0;
};

}  // namespace Corvane::Gameplay
