/*
 * Holds at most one subscription on the current room client and turns an accepted readiness event
 * into a flag and a time. Enabling, disabling, destroying and changing the client all pass through
 * Listen and StopListening, which treat the client pointer and the token as a pair. Raising this
 * phone's own readiness goes straight out through the client and sets neither flag.
 */
#include "game/net/GlobalPun.h"

#include <string>

#include "engine/core/Log.h"
#include "game/net/PhotonEventCodes.h"

namespace Corvane::Gameplay {

void GlobalPun::Awake() {
    // A detached listener is not the app's instance: it neither claims nor yields the place.
    if (!_detached) Singleton<GlobalPun>::Awake();
}

void GlobalPun::OnEnable() {
    Listen();
}

void GlobalPun::OnDisable() {
    StopListening();
}

void GlobalPun::OnDestroy() {
    StopListening();
    _client = nullptr;
    if (!_detached) Singleton<GlobalPun>::OnDestroy();
}

void GlobalPun::SetRoomClient(Engine::Rooms::RoomClient* client) {
    if (client == _client) return;
    // The token belongs to the old client, so it is given back before the pointer changes.
    // Afterwards Remove would go to the wrong client and the old one would keep calling this
    // handler.
    StopListening();
    _client = client;
    if (isActiveAndEnabled() && !objectToBeDestroyed()) Listen();
}

void GlobalPun::Listen() {
    // A nonzero token means already subscribed, so a repeated call cannot make each event arrive
    // twice.
    if (!_client || _eventToken) return;
    _eventToken = _client->EventReceived.Add(
        [this](const Engine::Rooms::RoomEvent& roomEvent) { OnEvent(roomEvent); });
}

void GlobalPun::StopListening() {
    if (_client && _eventToken) _client->EventReceived.Remove(_eventToken);
    _eventToken = 0;
}

void GlobalPun::ResetAllGlobalVar() {
    // Both times keep their last values, so OpponentReadyTime counts only while OpponentReady is
    // true.
    OpponentReady = false;
    SelfReady = false;
}

void GlobalPun::RaiseOpponentReadyFlag(std::optional<double> networkNow) {
    if (!_client) {
        Engine::Log::Warning("GlobalPun: no room connection to raise the readiness event on");
        return;
    }
    LocalPlayerReadyTime = networkNow ? *networkNow : _client->Time();
    _client->RaiseEvent(static_cast<uint8_t>(PhotonEventCodes::OpponentReady),
                        Engine::Rooms::Value(LocalPlayerReadyTime),
                        Engine::Rooms::ReceiverGroup::Others, true);
}

void GlobalPun::OnEvent(const Engine::Rooms::RoomEvent& roomEvent) {
    if (roomEvent.Code != static_cast<uint8_t>(PhotonEventCodes::OpponentReady)) return;
    // Outside input: only a network time is a ready time.
    const double* time = roomEvent.Payload.Get<double>();
    if (!time) {
        Engine::Log::Warning(std::string("GlobalPun: readiness event without a time (") +
                             Services::Rooms::ValueTypeName(roomEvent.Payload.type()) +
                             ") ignored");
        return;
    }
    // The sender must be among the other players in the room at this moment. An event from an
    // actor who has already left changes neither the flag nor the time.
    bool fromOpponent = false;
    if (_client)
        for (const auto& player : _client->PlayerListOthers())
            if (player.ActorNumber == roomEvent.Sender) fromOpponent = true;
    if (!fromOpponent) {
        Engine::Log::Warning("GlobalPun: readiness event from actor " +
                             std::to_string(roomEvent.Sender) + ", who is no opponent, ignored");
        return;
    }
    OpponentReady = true;
    OpponentReadyTime = *time;
}

}  // namespace Corvane::Gameplay
