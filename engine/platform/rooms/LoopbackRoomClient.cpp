/*
 * Connects the room client to an in-process service through a peer id instead of a socket.
 * OpenTransport obtains the id, SendPacket queues on it, and PollTransport pumps the service and
 * turns its arrivals into the Transport callbacks. A close is finished by a Closed arrival during
 * a later poll. The service and clock are held by reference and must outlive the client.
 */
#include "engine/platform/rooms/LoopbackRoomClient.h"

namespace Engine::Rooms {

namespace Wire = Services::Rooms;

LoopbackRoomClient::LoopbackRoomClient(LoopbackRoomService& service, const Clock& clock)
    : _service(service), _clock(clock) {}

LoopbackRoomClient::~LoopbackRoomClient() {
    if (_peer) _service.Abandon(_peer);
}

bool LoopbackRoomClient::OpenTransport(DisconnectCause&) {
    // Drops an earlier connection without a callback, so its late arrivals cannot reach the new
    // one.
    if (_peer) _service.Abandon(_peer);
    _peer = _service.Open();
    _closing = false;
    return true;
}

void LoopbackRoomClient::SendPacket(const Wire::Packet& packet, Channel channel) {
    if (_peer && !_closing) _service.SendFromClient(_peer, packet, channel);
}

void LoopbackRoomClient::PollTransport() {
    if (!_peer) return;
    // Pumps the whole service, not just this peer, so one client's poll also moves the other
    // clients' packets along.
    _service.Pump();
    LoopbackRoomService::Arrival arrival;
    // _peer is tested again because a callback may have changed it.
    while (_peer && _service.Receive(_peer, arrival)) {
        switch (arrival.kind) {
            case LoopbackRoomService::ArrivalKind::Connected:
                TransportConnected();
                break;
            case LoopbackRoomService::ArrivalKind::Data:
                TransportReceived(arrival.packet);
                break;
            case LoopbackRoomService::ArrivalKind::Closed: {
                DisconnectCause cause;
                // Tested first, so a connection that was cut while closing still counts as the
                // client's own close.
                if (_closing)
                    cause = DisconnectCause::DisconnectByClientLogic;
                else if (arrival.timedOut)
                    cause = DisconnectCause::ClientTimeout;
                else
                    switch (arrival.reason) {
                        case Wire::DisconnectReason::ServerTimeout:
                            cause = DisconnectCause::ServerTimeout;
                            break;
                        case Wire::DisconnectReason::ProtocolViolation:
                            cause = DisconnectCause::DisconnectByProtocolViolation;
                            break;
                        case Wire::DisconnectReason::ProtocolMismatch:
                            cause = DisconnectCause::ProtocolMismatch;
                            break;
                        default:
                            cause = DisconnectCause::DisconnectByServerLogic;
                            break;
                    }
                // The service keeps the record until it is abandoned. Id and flag are cleared
                // before TransportClosed, so a handler finds the client already disconnected.
                _service.Abandon(_peer);
                _peer = 0;
                _closing = false;
                TransportClosed(cause);
                return;
            }
        }
    }
}

void LoopbackRoomClient::CloseTransport() {
    if (!_peer) {
        TransportClosed(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    _service.CloseFromClient(_peer);
    _closing = true;
}

}  // namespace Engine::Rooms
