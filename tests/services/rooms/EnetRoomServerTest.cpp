/*
 * Drives the room server over real ENet connections on loopback, both on a thread of the test
 * process and as separate executables started with fork and execv. A peer takes in events only
 * while a test polls it, so every wait loop has to poll the peers whose messages or disconnects it
 * checks. Tests first learn the port, from the server thread or from the line a child prints, then
 * connect with the magic number, say hello and judge by the decoded messages and the reason
 * carried in a disconnect. Slot and idle limits are tested with a crowd of such peers.
 */
#include "services/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>

#include "engine/core/Log.h"
#include "tests/services/rooms/ServerThread.h"

namespace Services::Rooms {
namespace {

using RoomsTesting::PollUntil;
using RoomsTesting::ServerThread;

// A bare ENet connection that speaks whatever the test tells it to.
class RawPeer {
  public:
    // The host has no address of its own and room for one peer, so a RawPeer makes a single
    // outgoing connection.
    RawPeer() {
        enet_initialize();
        _host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
        // Both ends must use a checksum, and the same one: ENet drops datagrams whose checksum
        // does not match.
        if (_host) _host->checksum = enet_crc32;
    }
    // Destroying the host resets its peer without telling the server, which notices only once its
    // own timeout runs out.
    ~RawPeer() {
        if (_host) enet_host_destroy(_host);
    }
    // True once the connection stands. A server that refuses the data may still let it come up
    // first and disconnect afterwards.
    bool Connect(uint16_t port, uint32_t data) {
        StartConnecting(port, data);
        return _peer && Wait(ENET_EVENT_TYPE_CONNECT);
    }
    // Without waiting, for many peers at once (Poll drives them).
    void StartConnecting(uint16_t port, uint32_t data = ConnectMagic) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        // The data travels with the connection request, so the server can judge it before any
        // packet arrives.
        _peer = enet_host_connect(_host, &address, ChannelCount, data);
    }
    void Send(const Packet& packet) {
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet takes over the packet only when the send succeeds; otherwise it is still ours to
        // free.
        if (enet_peer_send(_peer, 0, p) != 0) enet_packet_destroy(p);
        // Puts the packet on the wire now instead of at the next Poll.
        enet_host_flush(_host);
    }
    // Waits for an event of the type; received packets are kept, decoded.
    bool Wait(ENetEventType type, double seconds = 5.0) {
        bool seen = false;
        // Poll stands on the left so that it runs on every round, even after the event was seen.
        PollUntil([&] { seen = Poll(type) || seen; }, [&] { return seen; }, seconds);
        return seen;
    }
    // Handles what has arrived; true when an event of the type was among it.
    bool Poll(ENetEventType type = ENET_EVENT_TYPE_NONE) {
        bool seen = false;
        ENetEvent e;
        // Stops right after the first event of the wanted type and leaves later ones queued.
        // Without that, Connect could swallow a disconnect that a following Wait is meant to see.
        // With the default type nothing matches, so the queue is drained.
        while (!seen && enet_host_service(_host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // A message that does not decode is dropped silently; a test notices only that it
                // is missing from received.
                std::string error;
                if (auto m = Codec::DecodeServer({e.packet->data, e.packet->dataLength}, error))
                    received.push_back(*m);
                enet_packet_destroy(e.packet);
            }
            // Being optional, this tells a disconnect with data 0 from no disconnect at all.
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnectData = e.data;
            if (e.type == type) seen = true;
        }
        return seen;
    }
    // Searches everything received so far. Nothing is ever removed, so once true it stays true,
    // and a second message of the same type cannot be told from the first.
    template <class M>
    bool Got() const {
        for (const auto& m : received)
            if (std::holds_alternative<M>(m)) return true;
        return false;
    }
    // A disconnect as an attacker would forge it: from this peer's address and port, with the
    // right peer and session ids, but the checksum keyed by the given connection id.
    void SendForgedDisconnect(uint32_t connectId) {
        // The 14 bytes are a 2-byte header without a sent time, a 4-byte checksum and an 8-byte
        // disconnect command, whose sequence number and data stay zero.
        uint8_t datagram[14] = {};
        uint16_t header =
            static_cast<uint16_t>(_peer->outgoingPeerID |
                                  (_peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
        // The header goes out in network byte order, with the session id above the 12 bits of the
        // peer id: peer 5 in session 2 gives 0x2005, sent as 20 05.
        datagram[0] = static_cast<uint8_t>(header >> 8);
        datagram[1] = static_cast<uint8_t>(header & 0xFF);
        // ENet computes the checksum with the connection id standing in the checksum field, then
        // overwrites the field with the result. The receiver repeats this with the id it knows, so
        // a wrong id gives a mismatch. The field lies at an unaligned offset, hence memcpy.
        std::memcpy(datagram + 2, &connectId, 4);
        datagram[6] = ENET_PROTOCOL_COMMAND_DISCONNECT;
        datagram[7] = 0xFF;  // no channel
        ENetBuffer buffer{.data = datagram, .dataLength = sizeof datagram};
        uint32_t checksum = enet_crc32(&buffer, 1);
        std::memcpy(datagram + 2, &checksum, 4);
        enet_socket_send(_host->socket, &_peer->address, &buffer, 1);
    }
    // Needs a started connection, since it reads through _peer.
    uint32_t ConnectId() const { return _peer->connectID; }

    std::vector<ServerMessage> received;
    std::optional<uint32_t> disconnectData;
    bool connected = false;

  private:
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
};

// The welcomed creator opens a room, the joiner says hello and joins it; the room's name, or
// empty when either step did not happen in time.
std::string PairUp(RawPeer& creator, RawPeer& joiner) {
    // The creator must have said hello already, the joiner must not. Only the peer being waited
    // for is polled in each step.
    creator.Send(Codec::Encode(ClientMessage(CreateRoom{.requestId = 1})));
    if (!PollUntil([&] { creator.Poll(); }, [&] { return creator.Got<JoinedRoom>(); })) return {};
    std::string room;
    for (const auto& m : creator.received)
        if (auto j = std::get_if<JoinedRoom>(&m)) room = j->roomName;
    // Both messages are reliable and on the same channel, so ENet delivers the hello first and
    // there is no need to wait for the welcome.
    joiner.Send(Codec::Encode(ClientMessage(Hello{.nickname = "bo"})));
    joiner.Send(Codec::Encode(ClientMessage(JoinRoom{.requestId = 1, .roomName = room})));
    if (!PollUntil([&] { joiner.Poll(); }, [&] { return joiner.Got<JoinedRoom>(); })) return {};
    return room;
}

TEST(EnetRoomServerTest, RefusesConnectionsWithoutTheMagic) {
    ServerThread server;
    RawPeer peer;
    // The result is ignored because the connection may or may not be seen to come up; what counts
    // is the reason in the disconnect.
    peer.Connect(server.port(), 0x12345678);
    ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_EQ(peer.disconnectData, static_cast<uint32_t>(DisconnectReason::ProtocolMismatch));
}

TEST(EnetRoomServerTest, WelcomesAndThenCutsOffAPeerSendingGarbage) {
    Engine::LogCapture log;
    ServerThread server;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(server.port(), ConnectMagic));
    peer.Send(Codec::Encode(ClientMessage(Hello{.nickname = "x"})));
    ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_RECEIVE));
    ASSERT_EQ(peer.received.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Welcome>(peer.received[0]));
    // The test does not pin the number of bad packets the server puts up with, only that it is no
    // more than ten.
    for (int i = 0; i < 10; ++i)
        peer.Send(Packet{0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_EQ(peer.disconnectData, static_cast<uint32_t>(DisconnectReason::ProtocolViolation));
    server.Stop();
    EXPECT_TRUE(log.Contains("disconnecting peer"));
}

// Many peers at once, each saying hello as soon as it is connected; polls until every one has
// been welcomed or turned away.
struct Crowd {
    // Only starts the connections. They make progress when Settle polls them, each from a host and
    // UDP port of its own.
    explicit Crowd(size_t count, uint16_t port) {
        for (size_t i = 0; i < count; ++i) {
            peers.push_back(std::make_unique<RawPeer>());
            peers.back()->StartConnecting(port);
        }
    }
    bool Settle(double seconds = 10.0) {
        // Remembers who has said hello, so that each peer says it once however often the loop
        // runs.
        std::vector<bool> greeted(peers.size(), false);
        return PollUntil(
            [&] {
                for (size_t i = 0; i < peers.size(); ++i) {
                    peers[i]->Poll();
                    if (peers[i]->connected && !greeted[i] && !peers[i]->disconnectData) {
                        greeted[i] = true;
                        peers[i]->Send(Codec::Encode(ClientMessage(Hello{.nickname = "p"})));
                    }
                }
            },
            [&] {
                for (const auto& p : peers)
                    if (!p->disconnectData && !p->Got<Welcome>()) return false;
                return true;
            },
            seconds);
    }
    size_t Welcomed() const {
        // Peers welcomed and cut off later are left out, so this counts those still connected as
        // far as they have polled.
        size_t n = 0;
        for (const auto& p : peers)
            n += p->Got<Welcome>() && !p->disconnectData;
        return n;
    }
    size_t RefusedAs(DisconnectReason reason) const {
        size_t n = 0;
        // An empty optional equals no value, so peers without a disconnect do not count.
        for (const auto& p : peers)
            n += p->disconnectData == static_cast<uint32_t>(reason);
        return n;
    }
    std::vector<std::unique_ptr<RawPeer>> peers;
};

// Everything here comes from 127.0.0.1, so one address stands for one attacker.
TEST(EnetRoomServerTest, SlotsAreLimitedPerAddressAndInAllAndTheRestHearServerFull) {
    struct Case {
        const char* name;
        size_t maxPeers, perAddress, connecting, welcomed;
    };
    // In each case the other limit is 100 and out of reach of 20 peers. The address limit of 8
    // leaves 12 refused, the total limit of 12 leaves 8, and both are reported as ServerFull.
    for (const Case& c :
         {Case{"per address", 100, 8, 20, 8}, Case{"server full", 12, 100, 20, 12}}) {
        SCOPED_TRACE(c.name);
        EnetRoomServerOptions options;
        options.maxPeers = c.maxPeers;
        options.maxPeersPerAddress = c.perAddress;
        ServerThread server(options);
        Crowd crowd(c.connecting, server.port());
        ASSERT_TRUE(crowd.Settle());
        EXPECT_EQ(crowd.Welcomed(), c.welcomed);
        EXPECT_EQ(crowd.RefusedAs(DisconnectReason::ServerFull), c.connecting - c.welcomed);
    }
}

TEST(EnetRoomServerTest, PeersThatJoinNoRoomAreDroppedAfterTheIdleLimit) {
    EnetRoomServerOptions options;
    options.service.idleTimeoutMs = 300;
    // All 30 peers share one address, so the limit per address must not get in the way.
    options.maxPeersPerAddress = 100;
    ServerThread server(options);
    Crowd crowd(30, server.port());
    ASSERT_TRUE(crowd.Settle());
    ASSERT_EQ(crowd.Welcomed(), 30u);
    RawPeer& player = *crowd.peers[0];
    player.Send(Codec::Encode(ClientMessage(CreateRoom{.requestId = 1})));
    // The whole crowd is polled because a peer learns of its disconnect only then. One of the 30
    // is in a room, so 29 have to go.
    ASSERT_TRUE(PollUntil(
        [&] {
            for (auto& p : crowd.peers)
                p->Poll();
        },
        [&] { return crowd.RefusedAs(DisconnectReason::IdleTimeout) == 29; }));
    EXPECT_FALSE(player.disconnectData);
    EXPECT_TRUE(player.Got<JoinedRoom>());
}

// A guess that happens to equal the real id is moved up by 32, so an id of 7 sends 39 instead and
// the right one cannot slip in early.
TEST(EnetRoomServerTest, ForgedDisconnectsWithoutTheConnectionsIdAreIgnored) {
    ServerThread server;
    RawPeer ana, bo;
    ASSERT_TRUE(ana.Connect(server.port(), ConnectMagic));
    ASSERT_TRUE(bo.Connect(server.port(), ConnectMagic));
    ana.Send(Codec::Encode(ClientMessage(Hello{.nickname = "ana"})));
    ASSERT_FALSE(PairUp(ana, bo).empty());

    // 32 guesses of the connection id, then a ping that must still be answered.
    for (uint32_t guess = 0; guess < 32; ++guess)
        ana.SendForgedDisconnect(guess == ana.ConnectId() ? guess + 32 : guess);
    // The ping leaves the same socket after the forged datagrams, so its answer shows that the
    // connection outlived them.
    ana.Send(Codec::Encode(ClientMessage(Ping{.clientTime = 1})));
    ASSERT_TRUE(PollUntil(
        [&] {
            ana.Poll();
            bo.Poll();
        },
        [&] { return ana.Got<Pong>(); }));
    EXPECT_FALSE(bo.Got<PlayerLeft>());
    EXPECT_FALSE(ana.disconnectData);

    // The same datagram keyed by the right id is a real disconnect: the forgery was well made.
    ana.SendForgedDisconnect(ana.ConnectId());
    // Ana's own host knows nothing of the datagram, so the proof is that bo hears she left.
    EXPECT_TRUE(PollUntil([&] { bo.Poll(); }, [&] { return bo.Got<PlayerLeft>(); }));
}

// Runs an executable with its output on a pipe; stops it with SIGTERM.
class ChildProcess {
  public:
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        // On failure the members keep their defaults: ReadLine then gives an empty string and Stop
        // gives -1.
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            // Only standard output goes to the pipe; what the child writes to standard error does
            // not reach ReadLine.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv failed. _exit skips the exit handlers and stdio buffers this
            // child copied from the test process.
            _exit(127);
        }
        // While the parent held the write end open, reading would never see the end of output
        // after the child has exited.
        close(fds[1]);
        _out = fdopen(fds[0], "r");
    }
    ~ChildProcess() { Stop(); }
    // Blocks until a line is complete or the child closes its output. The newline is kept, and an
    // empty result means there was nothing more to read.
    std::string ReadLine() {
        char line[256];
        if (!_out || !std::fgets(line, sizeof(line), _out)) return {};
        return line;
    }
    // Gives the exit code, or -1 when a signal ended the child or there is none to stop.
    int Stop() {
        if (_pid <= 0) return -1;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        // Makes a second call, such as the one from the destructor, do nothing instead of
        // signalling a process id that may since belong to another process.
        _pid = -1;
        if (_out) std::fclose(_out);
        _out = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t _pid = -1;
    FILE* _out = nullptr;
};

TEST(EnetRoomServerTest, TheExecutablesServeOnTheNamedPortAndStopCleanly) {
    std::vector<std::vector<std::string>> commands = {
        {MIREFALL_ROOMS_EXECUTABLE, "--port", "0"},
        {MIREFALL_SERVER_EXECUTABLE, "--rooms-port", "0"},
        // The front welcomes clients too, before it sends them on.
        {MIREFALL_FRONT_EXECUTABLE, "--port", "0"},
        // A server on several ports names the first one first.
        {MIREFALL_ROOMS_EXECUTABLE, "--port", "0", "--hosts", "3"},
    };
    for (const auto& command : commands) {
        ChildProcess child(command);
        // Waiting for this line also waits for the server to be ready. With port 0 the system
        // picks a free port, so the line is the only way to learn it.
        std::string line = child.ReadLine();
        std::smatch match;
        ASSERT_TRUE(
            std::regex_search(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
            << command[0] << " said: " << line;
        auto port = static_cast<uint16_t>(std::stoi(match[1]));
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(port, ConnectMagic)) << command[0];
        peer.Send(Codec::Encode(ClientMessage(Hello{.nickname = "x"})));
        ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_RECEIVE)) << command[0];
        EXPECT_TRUE(std::holds_alternative<Welcome>(peer.received.at(0)));
        // The peer is still connected here; the farewell waits at its socket until the Wait below
        // polls for it.
        EXPECT_EQ(child.Stop(), 0) << command[0];
        // Stopping tells connected peers.
        ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_DISCONNECT)) << command[0];
        EXPECT_EQ(peer.disconnectData, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
    }
}

// An accepted command would print its listening line, so an empty read stands for a refusal. Ports
// end at 65535, which rules out 70000 and also three ports counted up from 65534. One ENet host
// holds at most 4095 peers, too few for 5000.
TEST(EnetRoomServerTest, RefusesBadValuesOnTheCommandLine) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{MIREFALL_ROOMS_EXECUTABLE, "--port", "70000"},
          {MIREFALL_ROOMS_EXECUTABLE, "--port", "0", "--hosts", "0"},
          {MIREFALL_ROOMS_EXECUTABLE, "--port", "0", "--front", "127.0.0.1"},
          {MIREFALL_ROOMS_EXECUTABLE, "--port", "0", "--secret-file", "/nonexistent/secret"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "70000"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "0", "--servers", "not-a-network"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "0", "--max-peers", "5000", "--hosts", "1"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "65534", "--hosts", "3"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "0", "--secret-file", "/nonexistent/secret"}}) {
        ChildProcess child(command);
        EXPECT_EQ(child.ReadLine(), "") << command.back();
    }
}

TEST(EnetRoomServerTest, BothExecutablesOnSeveralPortsListThemAndWelcomeOnEach) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{MIREFALL_ROOMS_EXECUTABLE, "--port", "0", "--hosts", "3"},
          {MIREFALL_FRONT_EXECUTABLE, "--port", "0", "--hosts", "3"}}) {
        ChildProcess child(command);
        std::string first = child.ReadLine();
        std::string list = child.ReadLine();
        std::smatch match;
        ASSERT_TRUE(std::regex_search(list, match, std::regex(R"(ports: (\d+) (\d+) (\d+)\n)")))
            << command[0] << " said: " << first << list;
        // The colon before and the newline after make this match the whole number; otherwise port
        // 4000 would also be found in 40001.
        EXPECT_NE(first.find(":" + match[1].str() + "\n"), std::string::npos) << first;
        // Counts from 1 because match[0] is the whole matched text. Each port gets a new RawPeer,
        // as one can hold only a single connection.
        for (size_t i = 1; i <= 3; ++i) {
            RawPeer peer;
            ASSERT_TRUE(peer.Connect(static_cast<uint16_t>(std::stoi(match[i])), ConnectMagic));
            peer.Send(Codec::Encode(ClientMessage(Hello{.nickname = "x"})));
            ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_RECEIVE)) << command[0] << " port " << i;
            EXPECT_TRUE(std::holds_alternative<Welcome>(peer.received.at(0)));
        }
        EXPECT_EQ(child.Stop(), 0) << command[0];
    }
}

TEST(EnetRoomServerTest, ManyPeersSpreadOverSeveralHostsShareTheRooms) {
    // Twenty slots over two hosts make ten each, so of the twelve peers on the first port two are
    // refused although the second host is still empty.
    EnetRoomServerOptions options;
    options.maxPeers = 20;
    options.hosts = 2;
    options.maxPeersPerAddress = 100;
    ServerThread server(options);
    ASSERT_EQ(server.ports().size(), 2u);
    // Each host holds half of the slots; the two players of a room sit on different ones.
    Crowd first(12, server.ports()[0]);
    ASSERT_TRUE(first.Settle());
    EXPECT_EQ(first.Welcomed(), 10u);
    EXPECT_EQ(first.RefusedAs(DisconnectReason::ServerFull), 2u);
    RawPeer bo;
    ASSERT_TRUE(bo.Connect(server.ports()[1], ConnectMagic));
    RawPeer& ana = *first.peers[0];
    // Ana said hello while the crowd settled and bo has not yet, which is what PairUp expects of
    // its two peers.
    ASSERT_FALSE(PairUp(ana, bo).empty());
    // Shows that a message caused by a peer on one host reaches a peer on the other.
    EXPECT_TRUE(PollUntil([&] { ana.Poll(); }, [&] { return ana.Got<PlayerJoined>(); }));
}

}  // namespace
}  // namespace Services::Rooms
