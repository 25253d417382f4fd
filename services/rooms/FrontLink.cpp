/*
 * Holds one ENet connection to the front and drives it entirely from Service, which never waits
 * for traffic. Start checks the addresses and begins the first attempt; once connected, the
 * front's challenge triggers Register, and its grant supplies the tag and starts the load reports.
 * _connected and _registered record how far the exchange has come, and a disconnect resets both
 * and clears _peer, after which Service calls Connect again when the retry time is reached. _tag
 * outlives the connection and goes into the next registration.
 */
#include "services/rooms/FrontLink.h"

#include <enet/enet.h>

#include <random>

#include "common/rooms/FrontCodec.h"
#include "engine/core/Log.h"
#include "services/rooms/EnetLibrary.h"
#include "services/rooms/FrontSecret.h"

namespace Services::Rooms {

FrontLink::FrontLink(FrontLinkOptions options) : _options(std::move(options)) {}

// The immediate form of disconnect sends its notice itself, since nobody services the host
// afterwards. Destroying the host also frees the peer.
FrontLink::~FrontLink() {
    if (_peer && _connected) {
        enet_peer_disconnect_now(_peer, static_cast<enet_uint32>(DisconnectReason::ServerShutdown));
    }
    if (_host) enet_host_destroy(_host);
}

// True means only that an attempt has begun, not that the front answered; registered() tells that
// later.
bool FrontLink::Start(std::string& error) {
    if (!EnetLibrary::Ensure()) {
        error = "ENet could not be initialised";
        return false;
    }
    // Parsed only to reject bad addresses early, so that Connect need not check the front's
    // address on every attempt.
    ENetAddress probe{};
    if (enet_address_set_host_ip(&probe, _options.frontHost.c_str()) != 0 ||
        _options.frontPort == 0) {
        error = "the front needs an IPv4 address and a port";
        return false;
    }
    if (enet_address_set_host_ip(&probe, _options.advertisedHost.c_str()) != 0) {
        error = "not an IPv4 address to advertise: " + _options.advertisedHost;
        return false;
    }
    // No address to bind and a single peer slot: this host only calls out, and holds one
    // connection at a time. The two zeros leave the bandwidth unlimited.
    _host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (!_host) {
        error = "cannot open a socket for the front";
        return false;
    }
    // Both ends must use the same checksum, or ENet drops the datagrams. The seed feeds the
    // connection id that keys it, so both are set before Connect.
    _host->checksum = enet_crc32;
    _host->randomSeed = std::random_device{}();
    Connect();
    return true;
}

void FrontLink::Connect() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, _options.frontHost.c_str());
    address.port = _options.frontPort;
    _peer = enet_host_connect(_host, &address, ChannelCount, FrontServerMagic);
    // The front notices a dead server by its missing reports; this only bounds the link's own
    // wait for a front gone silent.
    if (_peer) enet_peer_timeout(_peer, 0, 2000, 4000);
    _connected = false;
    _registered = false;
    // Counted from the start of the attempt: with a 1000 ms interval, a link lost after 300 ms is
    // retried 700 ms later, and one that took 4 s to time out is retried in the same pass. A null
    // _peer from a failed call is retried the same way.
    _nextAttempt =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(_options.retryIntervalMs);
}

void FrontLink::SendMessage(const std::vector<uint8_t>& packet) {
    if (!_peer || !_connected) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(_peer, 0, p) != 0) enet_packet_destroy(p);
}

// The tag is empty at the first registration. The proof covers the other fields, so it is computed
// after they are all filled in; without a secret it stays empty.
void FrontLink::Register(const std::string& challenge) {
    ServerRegister request{
        .tag = _tag, .host = _options.advertisedHost, .maxPeers = _options.maxPeers};
    for (uint16_t p : _options.ports)
        request.ports.push_back(p);
    if (!_options.secret.empty())
        request.proof = FrontSecret::Prove(_options.secret, challenge, request);
    SendMessage(FrontCodec::Encode(request));
}

void FrontLink::Service(const EnetRoomServerLoad& load,
                        const std::function<void(const std::string&)>& onTag) {
    if (!_host) return;
    ENetEvent event;
    while (_host && enet_host_service(_host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // The registration waits for the front's challenge.
                _connected = true;
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                std::string error;
                auto message =
                    FrontCodec::Decode({event.packet->data, event.packet->dataLength}, error);
                enet_packet_destroy(event.packet);
                if (auto* challenge = message ? std::get_if<ServerChallenge>(&*message) : nullptr) {
                    Register(challenge->nonce);
                } else if (auto* granted =
                               message ? std::get_if<ServerRegistered>(&*message) : nullptr) {
                    if (granted->tag != _tag)
                        Engine::Log::Info("rooms: registered with the front as '" + granted->tag +
                                          "'");
                    _tag = granted->tag;
                    _registered = true;
                    _refusalLogged = false;
                    // Makes the first report due at once, so it leaves in this same call. The log
                    // line above appears only when the tag changes, but onTag runs at every grant.
                    _nextReport = std::chrono::steady_clock::now();
                    onTag(_tag);
                } else {
                    Engine::Log::Warning("rooms: dropped a packet from the front: " +
                                         (error.empty() ? std::string("unexpected") : error));
                }
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                // The front closing a connected but unregistered link with this reason is taken as
                // a refusal. An attempt that never connected logs nothing in either branch.
                if (_connected && !_registered &&
                    event.data == static_cast<enet_uint32>(DisconnectReason::ProtocolViolation)) {
                    // Said once, not at every retry.
                    if (!_refusalLogged)
                        Engine::Log::Warning(
                            "rooms: the front refused the registration; check that both hold "
                            "the same secret; trying again");
                    _refusalLogged = true;
                } else if (_registered || _connected) {
                    Engine::Log::Warning("rooms: lost the front; trying to reach it again");
                }
                // ENet has released the slot by now, and a null pointer is what lets the code
                // below connect again.
                _peer = nullptr;
                _connected = false;
                _registered = false;
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    auto now = std::chrono::steady_clock::now();
    if (!_peer && now >= _nextAttempt) Connect();
    if (_registered && now >= _nextReport) {
        // Counted from now rather than from the missed time, so a long pause is followed by one
        // report and not a burst.
        _nextReport = now + std::chrono::milliseconds(_options.reportIntervalMs);
        ServerLoad report{.peers = static_cast<uint32_t>(load.peers),
                          .rooms = static_cast<uint32_t>(load.rooms)};
        for (size_t n : load.peersPerHost)
            report.peersPerPort.push_back(static_cast<uint32_t>(n));
        SendMessage(FrontCodec::Encode(report));
    }
    // Sends what was queued above now instead of at the next pass.
    enet_host_flush(_host);
}

}  // namespace Services::Rooms
