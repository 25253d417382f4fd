/*
 * Turns error codes and disconnect reasons into fixed text. Both functions return string literals,
 * so the caller owns nothing and the pointers stay valid.
 */
#include "common/protocol/Protocol.h"

namespace Services::Rooms {

const char* ErrorCodeName(ErrorCode code) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a code added without a name.
    switch (code) {
        case ErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ErrorCode::AlreadyInRoom:
            return "AlreadyInRoom";
        case ErrorCode::RoomNotFound:
            return "RoomNotFound";
        case ErrorCode::RoomFull:
            return "RoomFull";
        case ErrorCode::RoomClosed:
            return "RoomClosed";
        case ErrorCode::NotInRoom:
            return "NotInRoom";
    }
    // Reached when the number matches none of the cases, for example after a cast from an integer,
    // so the caller gets printable text and not null.
    return "Unknown";
}

const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::TransportTimeout:
            return "TransportTimeout";
        case DisconnectReason::ClientLogic:
            return "ClientLogic";
        case DisconnectReason::ServerLogic:
            return "ServerLogic";
        case DisconnectReason::ServerTimeout:
            return "ServerTimeout";
        case DisconnectReason::ProtocolViolation:
            return "ProtocolViolation";
        case DisconnectReason::ProtocolMismatch:
            return "ProtocolMismatch";
        case DisconnectReason::ServerShutdown:
            return "ServerShutdown";
        case DisconnectReason::ServerFull:
            return "ServerFull";
        case DisconnectReason::IdleTimeout:
            return "IdleTimeout";
    }
    // As in ErrorCodeName, a value outside the cases still yields usable text.
    return "Unknown";
}

}  // namespace Services::Rooms
