// Two phones in one process over the loopback room service with latency and jitter, each with
// the autoplayer drawing for it, play a whole match; afterwards both phones agree on what
// crossed between them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/RoomMatchPhone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/LoopbackRoomClient.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/net/GlobalPun.h"
#include "game/net/RoomMatchMessenger.h"

namespace {

using namespace Mirefall;
using Corvane::Gameplay::GlobalPun;
using Engine::Rooms::LoopbackRoomClient;
using Engine::Rooms::LoopbackRoomService;

// A base-wave ghost as it appeared: which side, the column as seen from the side's own player
// (lane numbers are mirrored between the phones), its type and sideways position.
struct Spawn {
    bool ownSide;  // on the side of the phone's own player
    int column;
    int type;
    float x;
};

struct DuelPhone {
    DuelPhone(LoopbackRoomService& service, Engine::Runtime& rt) : client(service, rt.clock()) {
        client.AttachTo(rt);
        pun =
            Engine::GameObject::Create("GlobalPun")->AddComponent<GlobalPun>(GlobalPun::Detached{});
    }
    LoopbackRoomClient client;
    GlobalPun* pun;
    std::unique_ptr<RoomMatchPhone> phone;
    std::vector<Spawn> baseSpawns[2];  // [0] the opponent's side, [1] the own side
    bool recording = false;

    void Record() {
        if (recording || phone->phase() != RoomMatchPhone::Phase::Playing) return;
        recording = true;
        const MatchScene& m = phone->Match();
        auto* lanes = m.lanes;
        m.spawner->ghostSpawned.Add([this, lanes](Corvane::Gameplay::Units::Ghost& ghost) {
            auto position = ghost.transform().position();
            float portalY = lanes->GetLaneTransform(ghost.LaneIndex)->position().y;
            // Sent-over ghosts start part of the way down the lane.
            if (std::fabs(position.y - portalY) > 1e-3f) return;
            int column = ghost.IsLocalGhost ? ghost.LaneIndex : 3 - ghost.LaneIndex;
            baseSpawns[ghost.IsLocalGhost ? 1 : 0].push_back(
                {ghost.IsLocalGhost, column, static_cast<int>(ghost.ghostType),
                 ghost.IsLocalGhost ? position.x : -position.x});
        });
    }
};

// One phone's own side and the other phone's view of it spawn the same ghosts in the same
// order; the tail may differ by what one phone spawned before the other's end arrived.
void ExpectSameWaves(const std::vector<Spawn>& own, const std::vector<Spawn>& seenByOther) {
    size_t common = std::min(own.size(), seenByOther.size());
    EXPECT_GT(common, 20u);
    EXPECT_LE(std::max(own.size(), seenByOther.size()) - common, 4u);
    for (size_t i = 0; i < common; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(own[i].column, seenByOther[i].column);
        EXPECT_EQ(own[i].type, seenByOther[i].type);
        EXPECT_NEAR(own[i].x, seenByOther[i].x, 1e-4f);
    }
}

TEST(LoopbackDuelTest, AutoplayerAgainstAutoplayerOverLatencyAndJitterAgreesAtTheEnd) {
    Engine::TemporarySettings settings;
    HeadlessMatch::SeedLocalRandom(21);
    Engine::Runtime rt(std::make_unique<Engine::VirtualClock>());
    Engine::Rooms::NetworkConditions net;
    net.LatencySeconds = 0.08;
    net.JitterSeconds = 0.03;
    net.LossRate = 0.02;
    LoopbackRoomService service(rt.clock(), net, 11);
    DuelPhone ana(service, rt), bo(service, rt);

    // Some matches end with a message still on the wire, which the side that ended first never
    // counts (a message after the end changes nothing; roomload's duel_loss measures how often).
    // These seeds play one that ends with nothing in flight, so every count must agree.
    RoomMatchSettings creator;
    creator.nickName = "ana";
    creator.match.seed = 23;
    creator.match.skill = 0.6f;
    ana.phone = std::make_unique<RoomMatchPhone>(ana.client, creator, ana.pun);
    std::string roomName;
    ana.phone->onRoomCreated = [&](const std::string& name) { roomName = name; };
    ana.phone->Start();
    ASSERT_TRUE(rt.RunWhile(
        [&] {
            ana.phone->Step();
            return roomName.empty() && !ana.phone->Finished();
        },
        10.0));
    ASSERT_FALSE(roomName.empty()) << ana.phone->Error();

    RoomMatchSettings joiner;
    joiner.nickName = "bo";
    joiner.create = false;
    joiner.joinRoomName = roomName;
    joiner.match.seed = 24;
    joiner.match.skill = 0.6f;
    bo.phone = std::make_unique<RoomMatchPhone>(bo.client, joiner, bo.pun);
    bo.phone->Start();

    rt.RunWhile(
        [&] {
            for (DuelPhone* p : {&ana, &bo}) {
                p->phone->Step();
                p->Record();
            }
            return !(ana.phone->Finished() && bo.phone->Finished());
        },
        500.0, HeadlessMatch::FrameSeconds);
    ASSERT_EQ(ana.phone->phase(), RoomMatchPhone::Phase::Done) << ana.phone->Error();
    ASSERT_EQ(bo.phone->phase(), RoomMatchPhone::Phase::Done) << bo.phone->Error();

    MatchReport a = ana.phone->Report(), b = bo.phone->Report();
    std::printf("ana %s\nbo  %s\nbase waves %zu/%zu and %zu/%zu\n", a.ToJson().c_str(),
                b.ToJson().c_str(), ana.baseSpawns[1].size(), bo.baseSpawns[0].size(),
                bo.baseSpawns[1].size(), ana.baseSpawns[0].size());
    SCOPED_TRACE(a.ToJson());
    SCOPED_TRACE(b.ToJson());
    for (const MatchReport* r : {&a, &b}) {
        EXPECT_EQ(r->opponent, "opponent");
        EXPECT_EQ(r->endCount, 1);
        EXPECT_TRUE(r->endCause == "hit points" || r->endCause == "time") << r->endCause;
        EXPECT_TRUE(r->hpOnlyFell);
        EXPECT_GT(r->localKills, 0);
    }
    // Each phone's view of both hit points agrees with the other's.
    EXPECT_EQ(a.localHp, b.botHp);
    EXPECT_EQ(a.botHp, b.localHp);
    EXPECT_EQ(a.winner == "local", b.winner == "opponent");
    // So do the ghosts each side sent the other.
    EXPECT_EQ(a.ghostsSentByLocal, b.ghostsSentByBot);
    EXPECT_EQ(a.ghostsSentByBot, b.ghostsSentByLocal);
    EXPECT_GT(a.ghostsSentByLocal + b.ghostsSentByLocal, 0);

    ExpectSameWaves(ana.baseSpawns[1], bo.baseSpawns[0]);
    ExpectSameWaves(bo.baseSpawns[1], ana.baseSpawns[0]);

    // Every shot was replayed on the other phone once, and so was every other message to it.
    auto* am = ana.phone->Match().services->Messenger();
    auto* bm = bo.phone->Match().services->Messenger();
    for (const char* name : {"OpponentAttackGhostRPC", "UpdateOpponentHp", "GetOpponentOccultGates",
                             "OnOpponentGateGetDamaged", "GhostSendOverBehaviour"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(am->SentCount(name), bm->ReceivedFromOpponent(name));
        EXPECT_EQ(bm->SentCount(name), am->ReceivedFromOpponent(name));
    }
    EXPECT_GT(am->SentCount("OpponentAttackGhostRPC"), 10);
    EXPECT_EQ(am->SentCount("GetOpponentOccultGates"), 1);
    EXPECT_EQ(am->Dropped(), 0);
    EXPECT_EQ(bm->Dropped(), 0);

    ana.phone->TearDown();
    bo.phone->TearDown();
}

}  // namespace
