#pragma once
// Carries the match's named messages over the room connection. Each message goes out addressed
// to the component type that handles it on the other phone ("PlayerBehaviour",
// "GhostSpawner", ...); what arrives is checked before it reaches the match's router: the name
// must be one of the match's messages, addressed to its own component, sent by this phone or
// by the opponent in this room, with arguments of the wire types the match uses. Anything else
// is dropped and logged.
//
// The room client runs the sender's own copy of a message to All at once with the stamp the
// other phone sees; when the client cannot send (no room any more), a message to All still
// runs here, so a phone left alone keeps a coherent match.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/platform/rooms/RoomClient.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class RoomMatchMessenger final : public IMatchMessageSender {
  public:
    explicit RoomMatchMessenger(Engine::Rooms::RoomClient& client,
                                MatchMessageRouter* router = nullptr);
    ~RoomMatchMessenger() override;
    RoomMatchMessenger(const RoomMatchMessenger&) = delete;
    RoomMatchMessenger& operator=(const RoomMatchMessenger&) = delete;

    void SetRouter(MatchMessageRouter* router) { _router = router; }
    // Stops listening; needed before the client goes if this outlives it.
    void Detach();

    void Send(const MatchMessage& message, MessageTarget target) override;

    // Told of each of this phone's own messages just before it runs here, stamp and all; a
    // record notes the stamp and its replay puts the noted one back.
    std::function<void(MessageInfo&)> restampOwn;

    // The component type that handles a message of the match; null for any other name.
    static const char* ComponentOf(const std::string& messageName);

    // What went out, what came in from the opponent and was handed on, and what was dropped.
    int SentCount(const std::string& name) const { return CountOf(_sent, name); }
    int ReceivedFromOpponent(const std::string& name) const { return CountOf(_received, name); }
    int Dropped() const { return _dropped; }

  private:
    void OnRpc(const Engine::Rooms::RpcCall& call);
    void Drop(const Engine::Rooms::RpcCall& call, const std::string& why);
    static int CountOf(const std::map<std::string, int>& counts, const std::string& name);

    Engine::Rooms::RoomClient* _client;
    MatchMessageRouter* _router;
    int _rpcToken = 0;
    std::map<std::string, int> _sent, _received;
    int _dropped = 0;
};

}  // namespace Corvane::Gameplay
