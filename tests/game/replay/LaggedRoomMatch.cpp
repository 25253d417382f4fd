/*
 * Plays one room match between two loopback clients in a single runtime on a virtual clock and
 * returns the record made by the first. The phone creates the room; once its name is known, the
 * other client connects, joins, announces itself and sends shots until the phone has finished.
 * Both sides advance inside the conditions given to RunWhile, so everything happens on one thread
 * in frame order.
 */
#include "tests/game/replay/LaggedRoomMatch.h"

#include <memory>
#include <string>

#include "app/mirefall/RoomMatchPhone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/LoopbackRoomClient.h"
#include "game/net/GlobalPun.h"

namespace Mirefall::Testing {

using Engine::Rooms::ReceiverGroup;
using Engine::Rooms::Value;

std::optional<Replay::MatchRecord> RecordLaggedRoomMatch(const LaggedRoomMatchOptions& options) {
    std::optional<Replay::MatchRecord> record;
    Engine::Runtime rt(std::make_unique<Engine::VirtualClock>());
    Engine::Rooms::NetworkConditions net;
    net.LatencySeconds = options.latencySeconds;
    net.JitterSeconds = options.jitterSeconds;
    net.LossRate = options.lossRate;
    Engine::Rooms::LoopbackRoomService service(rt.clock(), net, 7);
    Engine::Rooms::LoopbackRoomClient own(service, rt.clock()), other(service, rt.clock());
    own.AttachTo(rt);
    other.AttachTo(rt);
    auto* pun =
        Engine::GameObject::Create("GlobalPun")
            ->AddComponent<Corvane::Gameplay::GlobalPun>(Corvane::Gameplay::GlobalPun::Detached{});
    {
        RoomMatchSettings settings;
        settings.nickName = "ana";
        settings.match.seed = options.seed;
        settings.match.skill = 0.6f;
        settings.match.matchSeconds = options.matchSeconds;
        settings.record = true;
        RoomMatchPhone phone(own, settings, pun);
        std::string roomName;
        phone.onRoomCreated = [&](const std::string& name) { roomName = name; };
        phone.Start();
        // The condition does the work as well: it steps the phone each frame and returns true to
        // keep going. Running out of the 20 seconds means no room was made, so there is nothing to
        // join.
        if (!rt.RunWhile(
                [&] {
                    phone.Step();
                    return roomName.empty() && !phone.Finished();
                },
                20.0))
            return std::nullopt;

        Engine::Rooms::ConnectSettings connect;
        connect.NickName = "bo";
        connect.PlayerProperties = {{"weaponType", Value(std::string("EctoBlast"))},
                                    {"weaponLevel", Value(int32_t{2})},
                                    {"characterType", Value(std::string("WizKid"))}};
        other.Connect(connect);
        bool joined = false, ready = false;
        // frame counts only once ready is set, because the test below stops at the first false
        // operand. Shots fall on counted frames 30, 60, 90 and so on, at lanes 0, 1, 2, 3 and then
        // 0 again.
        int frame = 0, lane = 0;
        rt.RunWhile(
            [&] {
                phone.Step();
                // Tried again each frame until JoinRoom returns true. It waits for the time sync
                // because the client's own Time() is sent as soon as it is in the room.
                if (!joined && other.IsConnectedAndReady() && other.IsTimeSynced())
                    joined = other.JoinRoom(roomName);
                if (other.InRoom() && !ready) {
                    ready = true;
                    other.RaiseEvent(0, Value(other.Time()), ReceiverGroup::Others);
                    other.SendRpc("OccultGateManager", "GetOpponentOccultGates", {Value(true)},
                                  ReceiverGroup::Others);
                }
                // A shot at one of its own lanes every half second, round the four.
                if (ready && ++frame % 30 == 0 && other.InRoom())
                    other.SendRpc("PlayerBehaviour", "OpponentAttackGhostRPC",
                                  {Value(int32_t{lane++ % 4})}, ReceiverGroup::Others);
                // Only the phone decides when the match is over; the other client's state doesn't
                // end the loop.
                return !phone.Finished();
            },
            options.matchSeconds + 90.0);
        // Taken before TearDown and kept outside the block, since the phone is destroyed at its
        // end.
        record = phone.Record();
        phone.TearDown();
    }
    other.Disconnect();
    own.Disconnect();
    return record;
}

}  // namespace Mirefall::Testing
