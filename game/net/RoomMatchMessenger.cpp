/*
 * Sends the match's messages as remote calls and turns incoming calls back into messages for the
 * router. One table of names addresses what goes out and checks what comes in, so both directions
 * accept the same set. An incoming call passes the name, component, sender and argument checks in
 * turn, and the first failure drops it. The client and router are borrowed pointers and either may
 * be null while the object lives.
 */
#include "game/net/RoomMatchMessenger.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

namespace {

using Engine::Rooms::Value;

struct Route {
    const char* message;
    const char* component;
};

// A new match message needs a row here; without one Send logs an error and OnRpc drops the call.
constexpr Route Routes[] = {
    {"OpponentAttackGhostRPC", "PlayerBehaviour"},
    {"GhostSendOverBehaviour", "GhostSpawner"},
    {"UpdateOpponentHp", "PlayersManager"},
    {"EndGameOnPlayerBehaviour", "PlayersManager"},
    {"EndGameOnTimerEnd", "InGameTimer"},
    {"GetOpponentOccultGates", "OccultGateManager"},
    {"OnOpponentGateGetDamaged", "OccultGateManager"},
};

Value ToValue(const MessageArg& arg) {
    // The generic lambda passes on the exact type held, so a uint8_t is not widened to int before
    // Value sees it. ToArg tells the types apart on the way back.
    return std::visit([](auto v) { return Value(v); }, arg);
}

bool ToArg(const Value& value, MessageArg& out) {
    if (const bool* b = value.Get<bool>()) {
        out = *b;
    } else if (const uint8_t* u = value.Get<uint8_t>()) {
        out = *u;
    } else if (const int16_t* s = value.Get<int16_t>()) {
        out = *s;
    } else if (const int32_t* i = value.Get<int32_t>()) {
        out = *i;
    } else {
        // Any other wire type is refused and out stays untouched.
        return false;
    }
    return true;
}

}  // namespace

RoomMatchMessenger::RoomMatchMessenger(Engine::Rooms::RoomClient& client,
                                       MatchMessageRouter* router)
    : _client(&client), _router(router) {
    // The handler captures this, so it must be removed before the object goes; the destructor does
    // so through Detach.
    _rpcToken = client.RpcReceived.Add([this](const Engine::Rooms::RpcCall& call) { OnRpc(call); });
}

RoomMatchMessenger::~RoomMatchMessenger() {
    Detach();
}

void RoomMatchMessenger::Detach() {
    // Clearing the token and the pointer makes a second call harmless: after an explicit Detach
    // the destructor no longer touches a client that may be gone.
    if (_client && _rpcToken) _client->RpcReceived.Remove(_rpcToken);
    _rpcToken = 0;
    _client = nullptr;
}

const char* RoomMatchMessenger::ComponentOf(const std::string& messageName) {
    for (const Route& route : Routes)
        if (messageName == route.message) return route.component;
    return nullptr;
}

int RoomMatchMessenger::CountOf(const std::map<std::string, int>& counts, const std::string& name) {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void RoomMatchMessenger::Send(const MatchMessage& message, MessageTarget target) {
    const char* component = ComponentOf(message.name);
    if (!component) {
        Engine::Log::Error("RoomMatchMessenger: '" + message.name + "' is no match message");
        return;
    }
    // Counted before the attempt, so a known message that then cannot be sent is counted too.
    ++_sent[message.name];
    std::vector<Value> args;
    args.reserve(message.args.size());
    for (const MessageArg& arg : message.args)
        args.push_back(ToValue(arg));
    bool toAll = target == MessageTarget::All;
    // A successful send ends here even for All, because the client delivers this phone's own copy
    // through OnRpc. Dispatching here as well would run the message twice.
    if (_client && _client->SendRpc(component, message.name, std::move(args),
                                    toAll ? Engine::Rooms::ReceiverGroup::All
                                          : Engine::Rooms::ReceiverGroup::Others))
        return;
    // Only a message to All has a copy to run on this phone; one meant for the others is given up
    // when it cannot be sent.
    if (!toAll || !_router) return;
    MessageInfo info;
    info.hasSender = true;
    info.senderIsLocal = true;
    // Without a client there is no shared clock to ask, so the stamp is 0 unless restampOwn puts
    // in another.
    info.serverTimestamp = _client ? _client->ServerTimestamp() : 0;
    if (restampOwn) restampOwn(info);
    _router->Dispatch(message, info);
}

void RoomMatchMessenger::Drop(const Engine::Rooms::RpcCall& call, const std::string& why) {
    ++_dropped;
    Engine::Log::Warning("RoomMatchMessenger: message " + call.Component + "." + call.Method +
                         " from actor " + std::to_string(call.Sender) + " dropped: " + why);
}

void RoomMatchMessenger::OnRpc(const Engine::Rooms::RpcCall& call) {
    const char* component = ComponentOf(call.Method);
    if (!component) {
        Drop(call, "not a match message");
        return;
    }
    if (call.Component != component) {
        Drop(call, std::string("it belongs to ") + component);
        return;
    }
    // After Detach there is no client to compare with, so no sender can be recognised and the call
    // is dropped below.
    bool fromLocal = _client && call.Sender == _client->LocalPlayer().ActorNumber;
    if (!fromLocal) {
        bool fromOpponent = false;
        if (_client)
            for (const auto& player : _client->PlayerListOthers())
                if (player.ActorNumber == call.Sender) fromOpponent = true;
        if (!fromOpponent) {
            Drop(call, "the sender is not in this room");
            return;
        }
    }
    MatchMessage message{call.Method, {}};
    message.args.reserve(call.Args.size());
    // All arguments are converted before anything is dispatched. One bad argument drops the whole
    // message, so a handler never gets a shortened list.
    for (const Value& value : call.Args) {
        MessageArg arg;
        if (!ToArg(value, arg)) {
            Drop(call,
                 std::string("argument of type ") + Services::Rooms::ValueTypeName(value.type()));
            return;
        }
        message.args.push_back(arg);
    }
    // This phone's own copies are left out of the count. It comes before the router test, so a
    // checked message is counted even while no router is set.
    if (!fromLocal) ++_received[call.Method];
    if (!_router) return;
    MessageInfo info;
    info.hasSender = true;
    info.senderIsLocal = fromLocal;
    info.serverTimestamp = call.Timestamp;
    // Only own messages may be restamped; the opponent's keep the stamp they arrived with.
    if (fromLocal && restampOwn) restampOwn(info);
    _router->Dispatch(message, info);
}

}  // namespace Corvane::Gameplay
