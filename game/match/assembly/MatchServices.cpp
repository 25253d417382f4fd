#include "game/match/assembly/MatchServices.h"

#include <algorithm>

#include "engine/platform/rooms/RoomClient.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/net/RoomNetworkTime.h"

namespace Corvane::Gameplay {

void MatchServices::SendOverCounter::SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer) {
    // The same count the spawner sends: the combo above the minimum, at least one.
    if (comboCounter > minimum)
        sent[isLocalPlayer ? 1 : 0] += std::max(1, std::min(comboCounter - minimum, 255));
    if (next) next->SpawnGhostAfterCombo(comboCounter, isLocalPlayer);
}

void MatchServices::SendOverCounter::GhostSendOverBehaviour(uint8_t ghostAmount,
                                                            const MessageInfo& info) {
    if (next) next->GhostSendOverBehaviour(ghostAmount, info);
}

MatchServices::MatchServices() : _counter(std::make_unique<SendOverCounter>()) {}
MatchServices::~MatchServices() = default;

INetworkTime& MatchServices::NetworkTime() {
    if (_roomTime) return *_roomTime;
    return _networkTime;
}

void MatchServices::UseRoom(Engine::Rooms::RoomClient& client) {
    _roomTime = std::make_unique<RoomNetworkTime>(client);
    _messenger = std::make_unique<RoomMatchMessenger>(client);
}

void MatchServices::OnDestroy() {
    // The room connection may outlive the scene: nothing of the match hears it any more.
    if (_messenger) _messenger->Detach();
}

int MatchServices::GhostsSent(bool byLocalPlayer) const {
    return _counter->sent[byLocalPlayer ? 1 : 0];
}

}  // namespace Corvane::Gameplay
