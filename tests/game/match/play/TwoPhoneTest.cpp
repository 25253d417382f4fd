// Two phones of one ordinary match in one process: each phone's messages reach the other
// between frames, stamped once by the sender, and its own copy of a message to all players
// runs at once. The play rules on both must agree on gates, hit points and the single end.

#include <gtest/gtest.h>

#include <deque>

#include "engine/core/EngineRandom.h"
#include "engine/core/Runtime.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "tests/game/match/play/PlayRig.h"

using namespace Corvane::Gameplay;
using Corvane::Gameplay::Scene::GameScene;

namespace {

// One phone's side of the room: delivers to the other phone at the start of the next frame.
class PairedSender final : public IMatchMessageSender {
  public:
    MatchMessageRouter* own = nullptr;
    MatchMessageRouter* other = nullptr;
    INetworkTime* clock = &LocalNetworkTime::Default();

    void Send(const MatchMessage& message, MessageTarget target) override {
        int32_t stamp = clock->ServerTimestamp();
        if (target == MessageTarget::All) own->Dispatch(message, {true, true, stamp});
        MatchMessageRouter* to = other;
        Engine::Runtime::Current()->Post([to, message, stamp] {
            to->Dispatch(message, {true, false, stamp});
        });
    }
};

struct Phone {
    GameScene* scene = nullptr;
    MatchPlayLinks* play = nullptr;
    PairedSender sender;
    PlayTest::FakeUploadClient client;
};

class TwoPhoneTest : public ::testing::Test {
  protected:
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    Phone a, b;

    void SetUp() override {
        GameScene::B = false;
        Engine::EngineRandom::InitState(3);
        for (Phone* phone : {&a, &b}) {
            GameSceneOptions board;
            board.startLocally = false;
            board.patternCatalogue = [] {
                LanePatternCatalogue catalogue;
                for (int i = 0; i < 8; ++i)
                    catalogue.allPatternsInfos.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
                return catalogue;
            };
            BoardData data;
            data.ghostSpawn.spawnWaves = {{2.0f, 1, 1}};
            Engine::GameObject* root = GameSceneBuilder::Build(board, data);
            MatchPlayOptions options;
            options.networkSender = &phone->sender;
            options.scoreUploadClient = &phone->client;
            phone->play = MatchPlayBuilder::AddTo(root, options);
            phone->scene = root->GetComponent<GameScene>();
        }
        a.sender.own = &a.play->Router();
        a.sender.other = &b.play->Router();
        b.sender.own = &b.play->Router();
        b.sender.other = &a.play->Router();
        rt.RunFrame(0.02);
        for (Phone* phone : {&a, &b}) {
            phone->play->CommencePlay(Corvane::Core::WeaponType::Default,
                                      Corvane::Core::WeaponType::Default, 1, 1);
            phone->scene->SetGameOngoing(true);
        }
        rt.RunFrame(0.02);
    }
};

TEST_F(TwoPhoneTest, EachPhoneSeesTheOthersGateAsItIs) {
    for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        OccultGate* mine = self->play->gates->localPlayerOccultGate;
        OccultGate* copy = other->play->gates->opponentPlayerOccultGate;
        ASSERT_NE(copy->RightMachine(), nullptr);
        EXPECT_EQ(copy->RightMachine()->Type(), mine->RightMachine()->Type());
        // The same columns: lane r on one phone is lane 3 - r on the other.
        std::vector<int> mirrored;
        for (int lane : mine->RightMachine()->AffectedLanes())
            mirrored.push_back(3 - lane);
        EXPECT_EQ(copy->RightMachine()->AffectedLanes(), mirrored);
    }
}

TEST_F(TwoPhoneTest, HitsCountOnTheOwnersPhoneAndReachTheOther) {
    a.play->players->OnLocalBarrierDamaged(true);
    EXPECT_EQ(b.play->players->GetOpponentPlayerHp(), 3);  // not before the next frame
    rt.RunFrame(0.02);
    EXPECT_EQ(a.play->players->GetLocalPlayerHp(), 2);
    EXPECT_EQ(b.play->players->GetOpponentPlayerHp(), 2);
    EXPECT_EQ(a.play->gates->DestroyedOccultMachine(true), 1);
    EXPECT_EQ(b.play->gates->DestroyedOccultMachine(false), 1);
    EXPECT_EQ(a.play->gates->localPlayerOccultGate->RightMachine()->Operational,
              b.play->gates->opponentPlayerOccultGate->RightMachine()->Operational);
    // B's copy of A's barrier is not counted on B.
    b.play->players->OnOpponentBarrierDamaged(true);
    EXPECT_EQ(b.play->players->GetOpponentPlayerHp(), 2);
}

TEST_F(TwoPhoneTest, TheLastHitEndsTheMatchOnceOnBothPhonesEvenWithTheClock) {
    for (int i = 0; i < 3; ++i) {
        a.play->players->OnLocalBarrierDamaged(i == 1);
        rt.RunFrame(0.02);
    }
    // Both clocks run out in the same moment as well.
    a.play->Sender().Send({"EndGameOnTimerEnd", {}}, MessageTarget::All);
    b.play->Sender().Send({"EndGameOnTimerEnd", {}}, MessageTarget::All);
    rt.Simulate(2.0, 0.02);
    for (Phone* phone : {&a, &b}) {
        EXPECT_FALSE(phone->scene->GameOngoing());
        EXPECT_EQ(phone->play->endSequence->EndCount(), 1);
        ASSERT_EQ(phone->client.requests.size(), 1u);
    }
    EXPECT_FALSE(a.client.requests[0].isWin);
    EXPECT_TRUE(b.client.requests[0].isWin);
    EXPECT_EQ(a.client.requests[0].myOccultBoom, 2);
    EXPECT_EQ(b.client.requests[0].oppOccultBoom, 2);
    EXPECT_EQ(b.play->players->GetOpponentPlayerHp(), 0);
}

}  // namespace
