/*
 * Turns ENet events into peer records and answers them with redirects, failure replies,
 * registrations or disconnects. Service pumps the hosts and OnEvent hands each event on; a peer's
 * kind is fixed at connect, so OnReceive sends clients through the codec to OnClient and room
 * servers to OnServer, which feeds the directory that OnClient's redirects come from. ENet peers
 * carry just a number, the key into _peers, so a record can go while ENet still holds its peer.
 * Strike and Drop may erase the record they are called for, so callers return without touching it
 * again. Start must succeed before Service does anything.
 */
#include "services/rooms/RoomFront.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <vector>

#include "common/protocol/ServerTime.h"
#include "common/rooms/FrontCodec.h"
#include "engine/core/Log.h"
#include "services/rooms/EnetLibrary.h"
#include "services/rooms/FrontSecret.h"

namespace Services::Rooms {
namespace {

// "a.b.c.d/n" into a network and mask in host byte order.
bool ParseNetwork(const std::string& text, uint32_t& net, uint32_t& mask) {
    // Without a slash, find gives npos, substr takes the whole text and bits stays 32, so a plain
    // address matches that one host alone.
    auto slash = text.find('/');
    std::string address = text.substr(0, slash);
    int bits = 32;
    if (slash != std::string::npos) {
        std::string rest = text.substr(slash + 1);
        // At most two digits reach stoi, so it can neither throw nor overflow; "/", "/-1" and
        // "/008" are refused here and "/33" by the check below.
        if (rest.empty() || rest.size() > 2 || rest.find_first_not_of("0123456789") != rest.npos)
            return false;
        bits = std::stoi(rest);
        if (bits > 32) return false;
    }
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
    mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    net = ntohl(parsed.s_addr) & mask;
    return true;
}

}  // namespace

// Members are initialised in the order the class declares them: _options comes before _directory,
// which reads staleAfterMs from it, and _start before _lastTick, which copies it.
RoomFront::RoomFront(RoomFrontOptions options)
    : _options(std::move(options)),
      _start(std::chrono::steady_clock::now()),
      _lastTick(_start),
      _directory(_options.staleAfterMs) {}

RoomFront::~RoomFront() {
    Stop();
}

// Milliseconds since construction, from the steady clock, so changes to the system time move no
// deadline. The cast keeps the low 32 bits, so the value starts over at 0 after about 49.7 days.
uint32_t RoomFront::NowMs() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - _start);
    return static_cast<uint32_t>(elapsed.count());
}

// Checks the options first and opens the hosts last; each failure returns false before the
// listening line is logged. On a front that is already open it returns true and changes nothing.
bool RoomFront::Start(std::string& error) {
    if (!_hosts.empty()) return true;
    if (!ParseNetwork(_options.serverAddress, _serverNet, _serverMask)) {
        error = "not an IPv4 network: " + _options.serverAddress;
        return false;
    }
    if (_options.maxPeers == 0 ||
        _options.maxPeers > EnetHostSet::PeersPerHost * EnetHostSet::MostHosts) {
        error = "maxPeers must be 1 to " +
                std::to_string(EnetHostSet::PeersPerHost * EnetHostSet::MostHosts);
        return false;
    }
    size_t count = EnetHostSet::CountFor(_options.maxPeers, _options.hosts, _options.port, error);
    if (count == 0) return false;
    // Every host keeps room for all servers, since a server may register on any port.
    size_t share = (_options.maxPeers + count - 1) / count;
    // The client share rounds up, so 5001 clients on 2 hosts need 2501 slots each. With 4000
    // clients on one host and 64 servers the sum is 4000 + 64 + 16 = 4080, below ENet's highest
    // peer id of 4095; 100 servers would make it 4116 and fail here.
    size_t slots = share + _options.maxServers + 16;
    if (slots > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        error = "too many peers per port: " + std::to_string(slots);
        return false;
    }
    // ENet ignores a connect beyond duplicatePeers without raising an event, so that limit is set
    // above both of the front's own. With the defaults it is max(16, 64) + 16 = 80 for one
    // address, and OnConnect does the refusing, with a reason the peer can read.
    EnetHostSetOptions hosts{
        .bindAddress = _options.bindAddress,
        .port = _options.port,
        .hosts = count,
        .slotsPerHost = slots,
        .duplicatePeers = std::max(_options.maxPeersPerAddress, _options.maxServers) + 16,
        .socketBufferBytes = _options.socketBufferBytes};
    if (!_hosts.Open(hosts, error)) return false;
    _clientsPerHost.assign(count, 0);
    Engine::Log::Info(
        "rooms front: listening on " + _hosts.Describe(_options.bindAddress) +
        "; room servers from " + _options.serverAddress +
        (_options.secret.empty() ? ", asked for no secret" : ", proving the shared secret"));
    return true;
}

// One pass of the loop: take events, run the deadlines at most every 250 ms, then flush. Deadlines
// are therefore noticed up to a tick and a pass late. The flush stays last so that it also carries
// the disconnects Tick queued.
void RoomFront::Service(int timeoutMs) {
    if (_hosts.empty()) return;
    _hosts.Serve(timeoutMs, [this](ENetEvent& event) { OnEvent(event); });
    auto now = std::chrono::steady_clock::now();
    if (now - _lastTick >= std::chrono::milliseconds(250)) {
        _lastTick = now;
        Tick();
    }
    // Answers go out now; ENet's own timers and acknowledgements run inside its service calls.
    _hosts.FlushDirty();
}

void RoomFront::OnEvent(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            uint64_t id = EnetLibrary::PeerNumber(event.peer);
            // Numbers start at 1, so 0 means a peer that was never admitted or that Drop has let
            // go of; its late packets are ignored. The span points into the ENet packet, so
            // nothing may keep it past this call.
            if (id != 0)
                OnReceive(id, {event.packet->data, event.packet->dataLength}, event.channelID);
            // ENet hands a received packet over to the application, so it is destroyed here
            // whether or not it was handled.
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            uint64_t id = EnetLibrary::PeerNumber(event.peer);
            // ENet reuses peer slots, so the number is wiped before the slot can serve another
            // connection.
            event.peer->data = nullptr;
            if (id != 0) OnDisconnect(id);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

// Blocks the calling thread until the flag is set. The flag is read between passes, so stopping
// waits for the current Service call to finish.
void RoomFront::RunUntil(const std::atomic<bool>& stop) {
    while (!stop.load())
        Service(20);
    Stop();
}

void RoomFront::Stop() {
    if (_hosts.empty()) return;
    // enet_peer_disconnect_now raises no local disconnect event, so OnDisconnect will not run for
    // these peers; that is why both maps are cleared by hand below. The peers belong to the hosts,
    // so this has to come before Close.
    for (auto& [id, peer] : _peers)
        enet_peer_disconnect_now(peer.peer,
                                 static_cast<enet_uint32>(DisconnectReason::ServerShutdown));
    _hosts.FlushAll();
    _hosts.Close();
    _peers.clear();
    _peersPerAddress.clear();
}

bool RoomFront::FromServerAddress(uint32_t host) const {
    return (ntohl(host) & _serverMask) == _serverNet;
}

// Decides kind and admission, and creates the record only for a peer that passes. Refused peers
// get enet_peer_disconnect_now, which frees the slot at once and leaves no event to handle later.
// A server's magic from outside the server network is answered like an unknown magic.
void RoomFront::OnConnect(ENetPeer* peer, uint32_t data) {
    peer->data = nullptr;
    Kind kind;
    if (data == ConnectMagic) {
        kind = Kind::Client;
    } else if (data == FrontServerMagic && FromServerAddress(peer->address.host)) {
        kind = Kind::Server;
    } else {
        enet_peer_disconnect_now(peer,
                                 static_cast<enet_uint32>(DisconnectReason::ProtocolMismatch));
        return;
    }
    // A full front turns no client away: its clients leave within moments, and ENet lets a
    // connect that finds no free slot wait for one (it resends the connect for seconds).
    // Servers are bounded by their own count, so they take no client's share of an address.
    bool full = kind == Kind::Server
                    ? _servers >= _options.maxServers
                    : _peersPerAddress[peer->address.host] >= _options.maxPeersPerAddress;
    if (full) {
        ++_stats.refused;
        // Reading the count with [] creates an entry for a new address. If it is still 0, as with
        // a limit of 0, it is removed so that refused addresses do not pile up in the map.
        if (kind == Kind::Client && _peersPerAddress[peer->address.host] == 0)
            _peersPerAddress.erase(peer->address.host);
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectReason::ServerFull));
        return;
    }
    if (kind == Kind::Server) {
        ++_servers;
    } else {
        ++_peersPerAddress[peer->address.host];
        size_t host = _hosts.IndexOf(peer->host);
        if (host < _clientsPerHost.size()) ++_clientsPerHost[host];
    }
    // The 0 keeps ENet's default timeout limit; the other two bound how long reliable data may go
    // unacknowledged, 2 to 4 seconds, before ENet gives the peer up and reports a disconnect.
    enet_peer_timeout(peer, 0, 2000, 4000);
    // Numbers are counted up and not reused for later peers, so an old one finds no record rather
    // than a newcomer's.
    uint64_t id = _nextId++;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    auto& added = _peers
                      .emplace(id, Peer{.peer = peer,
                                        .kind = kind,
                                        .connectedAtMs = NowMs(),
                                        .guard = PeerGuard(_options.guard, NowMs())})
                      .first->second;
    if (kind == Kind::Server) {
        // The challenge is stored before it is sent, because OnServer checks the proof against
        // this copy.
        added.challenge = FrontSecret::Challenge();
        SendRaw(added, FrontCodec::Encode(ServerChallenge{.nonce = added.challenge}));
    }
}

void RoomFront::OnReceive(uint64_t id, std::span<const uint8_t> packet, uint8_t channel) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    Peer& peer = it->second;
    // Servers branch off before the packet budget, the client codec and the strikes; for them
    // OnServer drops the connection on the first bad packet.
    if (peer.kind == Kind::Server) {
        OnServer(id, peer, packet);
        return;
    }
    // The budget is charged before decoding, so a flood costs no parsing, and malformed packets
    // use it up too.
    if (!peer.guard.TakePacket(NowMs())) {
        Strike(id, peer, "packet rate over the limit");
        return;
    }
    std::string error;
    auto message = Codec::DecodeClient(packet, error);
    if (!message) {
        Strike(id, peer, error);
        return;
    }
    // Channel 0 is the reliable, ordered one. A ping may come on any channel, since a lost one
    // does no harm, but other messages must not be lost or overtaken.
    if (channel != 0 && !std::holds_alternative<Ping>(*message)) {
        Strike(id, peer, "only pings travel unreliably");
        return;
    }
    OnClient(id, peer, *message);
}

// Answers one decoded message. Hello must come first and just once; breaking that order costs a
// strike, while a wrong protocol version ends the connection at once.
void RoomFront::OnClient(uint64_t id, Peer& peer, const ClientMessage& message) {
    if (!peer.welcomed && !std::holds_alternative<Hello>(message)) {
        Strike(id, peer, std::string(MessageName(message)) + " before Hello");
        return;
    }
    if (auto* hello = std::get_if<Hello>(&message)) {
        if (peer.welcomed) {
            Strike(id, peer, "second Hello");
            return;
        }
        if (hello->protocolVersion != ProtocolVersion) {
            Drop(id, DisconnectReason::ProtocolMismatch);
            return;
        }
        peer.welcomed = true;
        // Restarts the clock, so the idle limit in Tick counts from the welcome and not from the
        // connect. Later messages do not renew it.
        peer.connectedAtMs = NowMs();
        Send(peer, Welcome{.clientTime = hello->clientTime, .serverTime = NowMs()});
    } else if (auto* ping = std::get_if<Ping>(&message)) {
        // The pong goes out unreliably on channel 1: a resent one would arrive late and spoil the
        // client's clock estimate.
        Send(peer, Pong{.clientTime = ping->clientTime, .serverTime = NowMs()}, 1);
    } else if (auto* create = std::get_if<CreateRoom>(&message)) {
        auto to = _directory.PickForNewRoom(NowMs());
        if (!to) {
            ++_stats.refused;
            Send(peer, OperationFailed{.requestId = create->requestId,
                                       .code = ErrorCode::InvalidRequest,
                                       .message = "no room server is available"});
            return;
        }
        ++_stats.redirects;
        // The client is not dropped after a redirect. It leaves by itself, or Tick ends the
        // connection at the idle limit.
        Send(peer, Redirect{.requestId = create->requestId, .host = to->host, .port = to->port});
    } else if (auto* join = std::get_if<JoinRoom>(&message)) {
        auto to = _directory.Locate(join->roomName, NowMs());
        if (!to) {
            ++_stats.refused;
            Send(peer, OperationFailed{.requestId = join->requestId,
                                       .code = ErrorCode::RoomNotFound,
                                       .message = "no room named " + join->roomName});
            return;
        }
        ++_stats.redirects;
        Send(peer, Redirect{.requestId = join->requestId, .host = to->host, .port = to->port});
    } else if (auto* leave = std::get_if<LeaveRoom>(&message)) {
        Send(peer, OperationFailed{.requestId = leave->requestId,
                                   .code = ErrorCode::NotInRoom,
                                   .message = "not in a room"});
    } else if (std::holds_alternative<SetNickname>(message) ||
               std::holds_alternative<SetPlayerProperties>(message)) {
        // The client carries them to the room server in its next Hello.
    } else {
        Strike(id, peer, std::string(MessageName(message)) + " outside a room");
    }
}

void RoomFront::OnServer(uint64_t id, Peer& peer, std::span<const uint8_t> packet) {
    std::string error;
    auto message = FrontCodec::Decode(packet, error);
    uint32_t now = NowMs();
    // A packet that failed to decode makes both pointers null and ends in the last branch, where
    // error holds the reason.
    if (auto* reg = message ? std::get_if<ServerRegister>(&*message) : nullptr) {
        // Each challenge answers one registration: a proof is worth nothing a second time.
        std::string challenge = std::move(peer.challenge);
        // A moved-from string has no guaranteed content, so it is cleared; the empty challenge is
        // what marks a second registration.
        peer.challenge.clear();
        if (challenge.empty()) {
            Engine::Log::Warning("rooms front: a room server registered twice on one connection");
            Drop(id, DisconnectReason::ProtocolViolation);
            return;
        }
        if (!_options.secret.empty() && !FrontSecret::Verify(_options.secret, challenge, *reg)) {
            char ip[64] = "?";
            enet_address_get_host_ip(&peer.peer->address, ip, sizeof ip);
            Engine::Log::Warning(std::string("rooms front: refused a room server from ") + ip +
                                 ": its proof of the shared secret is " +
                                 (reg->proof.empty() ? "missing" : "wrong"));
            ++_stats.refusedServers;
            Drop(id, DisconnectReason::ProtocolViolation);
            return;
        }
        std::string tag = _directory.Register(id, *reg, now);
        // An empty tag is the directory's refusal. Otherwise the tag goes back to the server.
        if (tag.empty()) {
            Engine::Log::Warning("rooms front: refused a room server's registration");
            Drop(id, DisconnectReason::ProtocolViolation);
            return;
        }
        Engine::Log::Info("rooms front: room server '" + tag + "' at " + reg->host + " registered");
        SendRaw(peer, FrontCodec::Encode(ServerRegistered{.tag = tag}));
    } else if (auto* load = message ? std::get_if<ServerLoad>(&*message) : nullptr) {
        if (!_directory.Report(id, *load, now)) Drop(id, DisconnectReason::ProtocolViolation);
    } else {
        Engine::Log::Warning("rooms front: bad packet from a room server: " +
                             (error.empty() ? std::string("unexpected") : error));
        Drop(id, DisconnectReason::ProtocolViolation);
    }
}

// Undoes what OnConnect counted, by kind, and erases the record. It runs for ENet's disconnect
// events and from Drop; a number already gone returns early, so nothing is counted down twice.
void RoomFront::OnDisconnect(uint64_t id) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    if (it->second.kind == Kind::Server) {
        // Find comes before Remove because the log line needs the tag; a server that never
        // registered has no entry and leaves without a line.
        if (const auto* server = _directory.Find(id))
            Engine::Log::Warning("rooms front: room server '" + server->tag + "' left");
        _directory.Remove(id);
        --_servers;
    } else {
        auto address = _peersPerAddress.find(it->second.peer->address.host);
        if (address != _peersPerAddress.end() && --address->second == 0)
            _peersPerAddress.erase(address);
        size_t host = _hosts.IndexOf(it->second.peer->host);
        if (host < _clientsPerHost.size() && _clientsPerHost[host] > 0) --_clientsPerHost[host];
    }
    _peers.erase(it);
}

void RoomFront::Tick() {
    uint32_t now = NowMs();
    // Late peers are collected first, since Drop erases from _peers and would invalidate the
    // running loop. With a hello limit of 10000, a client connected at 1000 and still silent is
    // dropped by the first tick at 11000 or later.
    std::vector<std::pair<uint64_t, DisconnectReason>> late;
    for (const auto& [id, peer] : _peers) {
        if (peer.kind != Kind::Client) continue;
        int32_t age = ServerTime::Difference(now, peer.connectedAtMs);
        if (!peer.welcomed && age >= static_cast<int32_t>(_options.helloTimeoutMs))
            late.emplace_back(id, DisconnectReason::ServerTimeout);
        else if (peer.welcomed && _options.idleTimeoutMs > 0 &&
                 age >= static_cast<int32_t>(_options.idleTimeoutMs))
            late.emplace_back(id, DisconnectReason::IdleTimeout);
    }
    for (auto [id, reason] : late)
        Drop(id, reason);
}

void RoomFront::Strike(uint64_t id, Peer& peer, const std::string& why) {
    Engine::Log::Warning("rooms front: dropped a packet from peer " + std::to_string(id) + ": " +
                         why);
    // The guard counts strikes and tells when there are too many; until then the peer stays and
    // loses just this packet.
    if (peer.guard.Strike(NowMs())) Drop(id, DisconnectReason::ProtocolViolation);
}

void RoomFront::Drop(uint64_t id, DisconnectReason reason) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    ENetPeer* peer = it->second.peer;
    // The ENet pointer was copied out above because this call erases the record. Clearing data
    // then makes the later disconnect event read as number 0, so it is not handled again. The
    // disconnect is only queued, so the host is marked for the flush at the end of Service.
    OnDisconnect(id);
    peer->data = nullptr;
    enet_peer_disconnect(peer, static_cast<enet_uint32>(reason));
    _hosts.MarkDirty(peer->host);
}

void RoomFront::Send(Peer& peer, const ServerMessage& message, uint8_t channel) {
    Packet packet = Codec::Encode(message);
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                       channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once the send succeeds; on failure it still belongs to the caller and
    // would leak without the destroy.
    if (enet_peer_send(peer.peer, channel, p) != 0) enet_packet_destroy(p);
    _hosts.MarkDirty(peer.peer->host);
}

// Takes bytes already encoded by FrontCodec, since room servers speak a different message set from
// clients. They always go reliably on channel 0.
void RoomFront::SendRaw(Peer& peer, const std::vector<uint8_t>& packet) {
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer.peer, 0, p) != 0) enet_packet_destroy(p);
    _hosts.MarkDirty(peer.peer->host);
}

}  // namespace Services::Rooms
