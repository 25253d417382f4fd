#pragma once
// The message sender of a match without a second phone (bot and tutorial matches, tests):
// messages to all players run here at once, stamped like the room service would stamp them;
// messages to the others reach nobody. Everything sent is kept for inspection.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class LocalMessageSender final : public IMatchMessageSender {
  public:
    using StampSource = std::function<int32_t()>;

    LocalMessageSender(MatchMessageRouter& router, StampSource stamp)
        : _router(router), _stamp(std::move(stamp)) {}

    void Send(const MatchMessage& message, MessageTarget target) override;

    struct Sent {
        MatchMessage message;
        MessageTarget target;
    };
    const std::vector<Sent>& SentMessages() const { return _sent; }
    int CountSent(const std::string& name) const;
    void ClearSent() { _sent.clear(); }

  private:
    MatchMessageRouter& _router;
    StampSource _stamp;
    std::vector<Sent> _sent;
};

}  // namespace Corvane::Gameplay
