// libFuzzer target for what the room service does with a packet from the network: decoding
// and checking it, and then acting on it as a welcomed peer in a room would. Anything that
// decodes must encode back to a packet that decodes again.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/protocol/Codec.h"
#include "common/rooms/RoomService.h"
#include "engine/core/Log.h"

using namespace Services::Rooms;

namespace {

class NullHost : public RoomServiceHost {
  public:
    void Send(PeerId, const Packet& packet, Channel) override {
        std::string error;
        if (!Codec::DecodeServer(packet, error)) std::abort();  // the service sent garbage
    }
    void Disconnect(PeerId, DisconnectReason) override {}
};

void WriteSeeds(const std::string& dir) {
    std::vector<ClientMessage> seeds = {
        Hello{.nickname = "ana", .properties = {{"trophy", Value(int32_t{3})}}},
        Ping{.clientTime = 5},
        CreateRoom{.properties = {{"creationTimestamp", Value(int32_t{9})}}},
        JoinRoom{.requestId = 2, .roomName = "abcdef"},
        LeaveRoom{.requestId = 3},
        SetPlayerProperties{.properties = {{"weaponType", Value("Default")}, {"x", Value()}}},
        RaiseEvent{.code = 0, .payload = Value(1.5)},
        SendRpc{
            .component = "PlayerBehaviour",
            .method = "OpponentAttackGhostRPC",
            .args = {Value(int32_t{2}), Value(uint8_t{1}), Value(int16_t{-1}), Value(int64_t{5}),
                     Value(0.5f), Value(Value::Bytes{1}), Value(Value::Array{Value(true)})}},
    };
    int n = 0;
    for (const auto& m : seeds) {
        auto packet = Codec::Encode(m);
        std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary)
            .write(reinterpret_cast<const char*>(packet.data()),
                   static_cast<std::streamsize>(packet.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    if (const char* dir = std::getenv("MIREFALL_FUZZ_SEEDS")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> packet(data, size);
    std::string error;
    if (auto message = Codec::DecodeClient(packet, error)) {
        auto again = Codec::Encode(*message);
        if (!Codec::DecodeClient(again, error)) std::abort();
    }
    Codec::DecodeServer(packet, error);

    // The same bytes arriving from a welcomed peer in a room with another player.
    NullHost host;
    uint32_t now = 0xFFFFFF00u;
    RoomService service(host, [&] { return now; });
    service.OnConnected(1);
    service.OnConnected(2);
    service.OnPacket(1, Codec::Encode(ClientMessage(Hello{.nickname = "a"})), Channel::Reliable);
    service.OnPacket(2, Codec::Encode(ClientMessage(Hello{.nickname = "b"})), Channel::Reliable);
    service.OnPacket(1, Codec::Encode(ClientMessage(CreateRoom{})), Channel::Reliable);
    service.OnPacket(2, packet, Channel::Reliable);
    now += 1000;
    service.OnPacket(1, packet, Channel::Unreliable);
    service.Tick();
    service.OnDisconnected(1);
    service.OnDisconnected(2);
    return 0;
}
