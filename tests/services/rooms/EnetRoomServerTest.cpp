#include "services/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
    RawPeer() {
        enet_initialize();
        _host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    }
    ~RawPeer() {
        if (_host) enet_host_destroy(_host);
    }
    bool Connect(uint16_t port, uint32_t data) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        _peer = enet_host_connect(_host, &address, ChannelCount, data);
        return _peer && Wait(ENET_EVENT_TYPE_CONNECT);
    }
    void Send(const Packet& packet) {
        enet_peer_send(_peer, 0,
                       enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(_host);
    }
    // Waits for an event of the type; received packets are kept, decoded.
    bool Wait(ENetEventType type, double seconds = 5.0) {
        bool seen = false;
        PollUntil(
            [&] {
                ENetEvent e;
                while (!seen && enet_host_service(_host, &e, 0) > 0) {
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                        std::string error;
                        if (auto m =
                                Codec::DecodeServer({e.packet->data, e.packet->dataLength}, error))
                            received.push_back(*m);
                        enet_packet_destroy(e.packet);
                    }
                    if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnectData = e.data;
                    if (e.type == type) seen = true;
                }
            },
            [&] { return seen; }, seconds);
        return seen;
    }

    std::vector<ServerMessage> received;
    std::optional<uint32_t> disconnectData;

  private:
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
};

TEST(EnetRoomServerTest, RefusesConnectionsWithoutTheMagic) {
    ServerThread server;
    RawPeer peer;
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
    for (int i = 0; i < 10; ++i)
        peer.Send(Packet{0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_EQ(peer.disconnectData, static_cast<uint32_t>(DisconnectReason::ProtocolViolation));
    server.Stop();
    EXPECT_TRUE(log.Contains("disconnecting peer"));
}

// Runs an executable with its output on a pipe; stops it with SIGTERM.
class ChildProcess {
  public:
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        _out = fdopen(fds[0], "r");
    }
    ~ChildProcess() { Stop(); }
    std::string ReadLine() {
        char line[256];
        if (!_out || !std::fgets(line, sizeof(line), _out)) return {};
        return line;
    }
    int Stop() {
        if (_pid <= 0) return -1;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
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
    };
    for (const auto& command : commands) {
        ChildProcess child(command);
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
        EXPECT_EQ(child.Stop(), 0) << command[0];
        // Stopping tells connected peers.
        ASSERT_TRUE(peer.Wait(ENET_EVENT_TYPE_DISCONNECT)) << command[0];
        EXPECT_EQ(peer.disconnectData, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
    }
}

TEST(EnetRoomServerTest, RefusesABadPortOnTheCommandLine) {
    ChildProcess child({MIREFALL_ROOMS_EXECUTABLE, "--port", "70000"});
    EXPECT_EQ(child.ReadLine(), "");
}

}  // namespace
}  // namespace Services::Rooms
