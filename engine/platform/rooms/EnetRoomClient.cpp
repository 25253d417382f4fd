/*
 * Carries the room client's traffic over a single ENet peer. OpenTransport and RedirectTransport
 * both go through OpenTo, which replaces any earlier host; the connection counts as open only once
 * PollTransport sees the connect event. PollTransport must run regularly, since it delivers
 * packets, notices disconnects and ends an unanswered close. CloseTransport starts a polite
 * disconnect that PollTransport later completes, and Destroy is the common release of host, peer
 * and flags.
 */
#include "engine/platform/rooms/EnetRoomClient.h"

#include <enet/enet.h>

#include <random>

#include "engine/core/Log.h"

namespace Engine::Rooms {

namespace Wire = Services::Rooms;

namespace {

bool EnsureEnet() {
    // The static runs initialisation once per process, and a failure is remembered rather than
    // retried.
    static const bool ok = enet_initialize() == 0;
    return ok;
}

// What the service's disconnect data means to the game.
DisconnectCause CauseOf(enet_uint32 data) {
    switch (static_cast<Wire::DisconnectReason>(data)) {
        case Wire::DisconnectReason::TransportTimeout:
            return DisconnectCause::ClientTimeout;
        case Wire::DisconnectReason::ClientLogic:
            return DisconnectCause::DisconnectByClientLogic;
        case Wire::DisconnectReason::ServerLogic:
        case Wire::DisconnectReason::ServerShutdown:
        case Wire::DisconnectReason::IdleTimeout:
            return DisconnectCause::DisconnectByServerLogic;
        case Wire::DisconnectReason::ServerFull:
            return DisconnectCause::ServerFull;
        case Wire::DisconnectReason::ServerTimeout:
            return DisconnectCause::ServerTimeout;
        case Wire::DisconnectReason::ProtocolViolation:
            return DisconnectCause::DisconnectByProtocolViolation;
        case Wire::DisconnectReason::ProtocolMismatch:
            return DisconnectCause::ProtocolMismatch;
    }
    // Reached for values that match no case, since the data is a raw number from the other side.
    return DisconnectCause::DisconnectByServerReasonUnknown;
}

// How long a polite disconnect may wait for the service's acknowledgement.
constexpr double CloseGraceSeconds = 1.0;

}  // namespace

// A clock passed in is kept by pointer and must outlive the client.
EnetRoomClient::EnetRoomClient(EnetEndpoint endpoint, const Clock* clock)
    : _endpoint(std::move(endpoint)), _clock(clock ? clock : &_ownClock) {}

EnetRoomClient::~EnetRoomClient() {
    if (_peer && _connected) {
        // Tell the service at once rather than leaving it to time out.
        enet_peer_disconnect_now(_peer,
                                 static_cast<enet_uint32>(Wire::DisconnectReason::ClientLogic));
    }
    Destroy();
}

double EnetRoomClient::LocalSeconds() const {
    return _clock->RealtimeSeconds();
}

// Index 0 stands for Port and the others for MorePorts shifted by one. With two further ports the
// index runs from 0 to 2, each equally likely, and 2 picks MorePorts[1].
uint16_t EnetEndpoint::PickPort() const {
    if (MorePorts.empty()) return Port;
    thread_local std::minstd_rand pick{std::random_device{}()};
    size_t index = std::uniform_int_distribution<size_t>(0, MorePorts.size())(pick);
    return index == 0 ? Port : MorePorts[index - 1];
}

bool EnetRoomClient::OpenTransport(DisconnectCause& failure) {
    return OpenTo(_endpoint.Host, _endpoint.PickPort(), failure);
}

// Leaves _endpoint alone, so the next OpenTransport starts from the configured endpoint again. The
// old service is told first because OpenTo destroys the host that would carry the message.
bool EnetRoomClient::RedirectTransport(const std::string& host, uint16_t port) {
    if (_peer && _connected)
        enet_peer_disconnect_now(_peer,
                                 static_cast<enet_uint32>(Wire::DisconnectReason::ClientLogic));
    DisconnectCause failure = DisconnectCause::None;
    return OpenTo(host, port, failure);
}

bool EnetRoomClient::OpenTo(const std::string& host, uint16_t port, DisconnectCause& failure) {
    Destroy();
    if (!EnsureEnet()) {
        failure = DisconnectCause::ExceptionOnConnect;
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        Log::Error("RoomClient: cannot resolve " + host);
        failure = DisconnectCause::ServerAddressInvalid;
        return false;
    }
    address.port = port;
    // No bind address and one peer slot: this host only makes an outgoing connection.
    _host = enet_host_create(nullptr, 1, Wire::ChannelCount, 0, 0);
    if (!_host) {
        failure = DisconnectCause::ExceptionOnConnect;
        return false;
    }
    _host->maximumPacketSize = Wire::Limits::MaxServerPacketBytes * 2;
    // ENet verifies this on arrival, so both ends must use the same checksum function or their
    // datagrams are dropped.
    _host->checksum = enet_crc32;
    // The connection's id keys every datagram's checksum; ENet would derive it from the time
    // and an address, which an attacker can guess.
    _host->randomSeed = std::random_device{}();
    _peer = enet_host_connect(_host, &address, Wire::ChannelCount, Wire::ConnectMagic);
    if (!_peer) {
        Destroy();
        failure = DisconnectCause::ExceptionOnConnect;
        return false;
    }
    // The 0 selects ENet's default retry limit; the minimum and maximum bound how long
    // unacknowledged reliable traffic is tolerated.
    enet_peer_timeout(_peer, 0, _endpoint.TimeoutMinimumMs, _endpoint.TimeoutMaximumMs);
    _connected = false;
    _closing = false;
    return true;
}

void EnetRoomClient::SendPacket(const Wire::Packet& packet, Channel channel) {
    if (!_peer || !_connected || _closing) return;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
    // freed here.
    if (enet_peer_send(_peer, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
    // Sends now instead of waiting for the next poll.
    enet_host_flush(_host);
}

void EnetRoomClient::PollTransport() {
    if (!_host) return;
    ENetEvent event;
    // _host is tested on each round because the Transport callbacks can lead to a close or
    // redirect that replaces or clears it.
    while (_host && enet_host_service(_host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                _connected = true;
                TransportConnected();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                TransportReceived({event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Both flags are read before Destroy resets them, as the cause depends on them.
                bool wasConnected = _connected;
                bool closing = _closing;
                _peer = nullptr;
                Destroy();
                DisconnectCause cause;
                // A close the client asked for wins over whatever reason arrived. Before the
                // connection was up, only a protocol mismatch or a full server is reported as
                // such; other reasons become ExceptionOnConnect.
                if (closing)
                    cause = DisconnectCause::DisconnectByClientLogic;
                else if (!wasConnected)
                    cause = event.data == static_cast<enet_uint32>(
                                              Wire::DisconnectReason::ProtocolMismatch) ||
                                    event.data ==
                                        static_cast<enet_uint32>(Wire::DisconnectReason::ServerFull)
                                ? CauseOf(event.data)
                                : DisconnectCause::ExceptionOnConnect;
                else
                    cause = CauseOf(event.data);
                // Called last, when the old host is already gone, so nothing after the callback
                // touches released state.
                TransportClosed(cause);
                return;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // Covers a lost acknowledgement, and also a close during connecting, where ENet resets the
    // peer without raising an event.
    if (_closing && LocalSeconds() >= _closeDeadline) {
        Destroy();
        TransportClosed(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    if (_host) enet_host_flush(_host);
}

void EnetRoomClient::CloseTransport() {
    // With no peer there is nobody to wait for, so the close is reported within this call.
    if (!_peer) {
        Destroy();
        TransportClosed(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    // From here SendPacket drops packets, while PollTransport keeps running until the event or the
    // deadline.
    _closing = true;
    _closeDeadline = LocalSeconds() + CloseGraceSeconds;
    enet_peer_disconnect(_peer, static_cast<enet_uint32>(Wire::DisconnectReason::ClientLogic));
    enet_host_flush(_host);
}

void EnetRoomClient::Destroy() {
    if (_host) enet_host_destroy(_host);
    _host = nullptr;
    _peer = nullptr;
    _connected = false;
    _closing = false;
}

}  // namespace Engine::Rooms
