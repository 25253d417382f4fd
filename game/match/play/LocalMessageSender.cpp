/*
 * Records each message and runs those addressed to all players through the router before Send
 * returns.
 */
#include "game/match/play/LocalMessageSender.h"

namespace Corvane::Gameplay {

void LocalMessageSender::Send(const MatchMessage& message, MessageTarget target) {
    // Recorded before dispatch, so anything a handler sends in turn is listed after the message
    // that caused it.
    _sent.push_back({message, target});
    if (target != MessageTarget::All) return;
    MessageInfo info;
    info.hasSender = true;
    info.senderIsLocal = true;
    info.serverTimestamp = _stamp ? _stamp() : 0;
    _router.Dispatch(message, info);
}

int LocalMessageSender::CountSent(const std::string& name) const {
    int n = 0;
    for (const auto& s : _sent)
        if (s.message.name == name) ++n;
    return n;
}

}  // namespace Corvane::Gameplay
