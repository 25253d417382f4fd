/*
 * Plays one match between two phones that share a virtual clock and a lossy loopback service, and
 * offers checks that compare their reports. Play steps the creator until its room has a name,
 * which the joiner needs, and then steps both until both finish. Each report is written from its
 * own phone's side, so the checks cross over: the creator's local player is the joiner's opponent,
 * called bot in the fields.
 */
#include "tools/roomload/LossDuel.h"

#include <memory>

#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/RoomMatchPhone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/LoopbackRoomClient.h"
#include "game/net/GlobalPun.h"

namespace Mirefall {

using Corvane::Gameplay::GlobalPun;

// Creator "opponent" against joiner "draw" passes the first comparison, which is false on both
// sides; the draw comparison catches it.
bool LossDuelResult::WinnerDisagrees() const {
    return (creator.winner == "local") != (joiner.winner == "opponent") ||
           (creator.winner == "draw") != (joiner.winner == "draw");
}

bool LossDuelResult::HpDisagrees() const {
    return creator.localHp != joiner.botHp || creator.botHp != joiner.localHp;
}

bool LossDuelResult::EndCauseDisagrees() const {
    return creator.endCause != joiner.endCause;
}

bool LossDuelResult::GhostsSentDisagree() const {
    return creator.ghostsSentByLocal != joiner.ghostsSentByBot ||
           creator.ghostsSentByBot != joiner.ghostsSentByLocal;
}

bool LossDuelResult::Disagrees() const {
    return WinnerDisagrees() || HpDisagrees() || EndCauseDisagrees() || GhostsSentDisagree();
}

namespace {

struct Side {
    Side(Engine::Rooms::LoopbackRoomService& service, Engine::Runtime& runtime)
        : client(service, runtime.clock()) {
        client.AttachTo(runtime);
        pun =
            Engine::GameObject::Create("GlobalPun")->AddComponent<GlobalPun>(GlobalPun::Detached{});
    }
    Engine::Rooms::LoopbackRoomClient client;
    GlobalPun* pun;
    std::unique_ptr<RoomMatchPhone> phone;
};

}  // namespace

LossDuelResult LossDuel::Play(double lossRate, int32_t seed) {
    LossDuelResult result;
    HeadlessMatch::SeedLocalRandom(seed);
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    Engine::Rooms::NetworkConditions net;
    net.LatencySeconds = 0.05;
    net.JitterSeconds = 0.02;
    net.LossRate = lossRate;
    Engine::Rooms::LoopbackRoomService service(runtime.clock(), net, seed);
    // Both sides are built on the service and the runtime, so they are declared after them and
    // destroyed before them.
    Side creator(service, runtime), joiner(service, runtime);

    RoomMatchSettings settings;
    settings.nickName = "ana";
    settings.match.seed = seed;
    settings.match.skill = 0.6f;
    creator.phone = std::make_unique<RoomMatchPhone>(creator.client, settings, creator.pun);
    std::string roomName;
    creator.phone->onRoomCreated = [&](const std::string& name) { roomName = name; };
    creator.phone->Start();
    runtime.RunWhile(
        [&] {
            creator.phone->Step();
            return roomName.empty() && !creator.phone->Finished();
        },
        30.0);
    if (roomName.empty()) {
        // Both reports are still as constructed here, so check played before reading anything into
        // Disagrees.
        result.error = "no room: " + creator.phone->Error();
        return result;
    }

    settings.nickName = "bo";
    settings.create = false;
    settings.joinRoomName = roomName;
    settings.match.seed = seed + 1;
    joiner.phone = std::make_unique<RoomMatchPhone>(joiner.client, settings, joiner.pun);
    joiner.phone->Start();
    runtime.RunWhile(
        [&] {
            creator.phone->Step();
            joiner.phone->Step();
            return !(creator.phone->Finished() && joiner.phone->Finished());
        },
        600.0, HeadlessMatch::FrameSeconds);
    // The creator is looked at first and the first error stays. "no end" stands for a phone that
    // isn't Done and names no cause.
    for (Side* side : {&creator, &joiner})
        if (side->phone->phase() != RoomMatchPhone::Phase::Done && result.error.empty())
            result.error = side->phone->Error().empty() ? "no end" : side->phone->Error();
    result.played = result.error.empty();
    // Taken before TearDown, and after a failed match as well.
    result.creator = creator.phone->Report();
    result.joiner = joiner.phone->Report();
    creator.phone->TearDown();
    joiner.phone->TearDown();
    return result;
}

}  // namespace Mirefall
