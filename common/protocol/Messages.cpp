/*
 * Gives the type name of a message as text. One macro line per message type specialises NameOf,
 * and both MessageName overloads visit their variant to reach the specialisation for the type it
 * holds.
 */
#include "common/protocol/Messages.h"

namespace Services::Rooms {
namespace {

// The general template has no body, so a message type added to a variant needs its own line below
// or the build fails.
template <class T>
constexpr const char* NameOf();
#define MIREFALL_ROOMS_NAME(T)          \
    template <>                         \
    constexpr const char* NameOf<T>() { \
        return #T;                      \
    }
// The text is the type's spelling in this list, so renaming a type here changes the name that is
// returned.
MIREFALL_ROOMS_NAME(Hello)
MIREFALL_ROOMS_NAME(Ping)
MIREFALL_ROOMS_NAME(CreateRoom)
MIREFALL_ROOMS_NAME(JoinRoom)
MIREFALL_ROOMS_NAME(LeaveRoom)
MIREFALL_ROOMS_NAME(SetNickname)
MIREFALL_ROOMS_NAME(SetPlayerProperties)
MIREFALL_ROOMS_NAME(SetRoomOpen)
MIREFALL_ROOMS_NAME(RaiseEvent)
MIREFALL_ROOMS_NAME(SendRpc)
MIREFALL_ROOMS_NAME(Welcome)
MIREFALL_ROOMS_NAME(Pong)
MIREFALL_ROOMS_NAME(JoinedRoom)
MIREFALL_ROOMS_NAME(OperationFailed)
MIREFALL_ROOMS_NAME(LeftRoom)
MIREFALL_ROOMS_NAME(PlayerJoined)
MIREFALL_ROOMS_NAME(PlayerLeft)
MIREFALL_ROOMS_NAME(PlayerChanged)
MIREFALL_ROOMS_NAME(RoomChanged)
MIREFALL_ROOMS_NAME(EventMessage)
MIREFALL_ROOMS_NAME(RpcMessage)
MIREFALL_ROOMS_NAME(Redirect)
#undef MIREFALL_ROOMS_NAME

}  // namespace

// The result points to a string literal, so it stays valid after the message is gone and must not
// be freed.
const char* MessageName(const ClientMessage& message) {
    return std::visit([](const auto& m) { return NameOf<std::decay_t<decltype(m)>>(); }, message);
}

const char* MessageName(const ServerMessage& message) {
    return std::visit([](const auto& m) { return NameOf<std::decay_t<decltype(m)>>(); }, message);
}

}  // namespace Services::Rooms
