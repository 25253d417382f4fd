// The bot attached to a real board through its entry point: it shoots the opponent side's
// ghosts with ordinary bullets, learns from the local player's combo and saves at the end.

#include "engine/platform/settings/PrefsFacade.h"
#include "game/bot/BotAttachment.h"
#include "game/bot/BotBehaviour.h"
#include "game/bot/FakeAiLearnStore.h"
#include "game/match/play/MatchEndSequence.h"
#include "tests/game/match/shooting/ShootingRig.h"

namespace BotTest {

using ShootingTest::ShootingRig;
using namespace Corvane::Gameplay;
using Corvane::Gameplay::Units::Ghost;

class BotOnBoard : public ShootingRig {
  protected:
    BotBehaviour* Attach() {
        BotLinks links;
        links.parent = root;
        links.laneManager = lanes;
        links.playerBehaviour = shooting;
        links.session = &this->links->session;
        links.learnFrom = this->links->localCombo;
        links.endSequence = this->links->endSequence;
        links.settings = BotSettings{0.5f, 0.6f};
        BotBehaviour* bot = BotAttachment::AttachToOpponentSide(links);
        bot->configuredMissRate = [] { return 0.0f; };
        Steps(2);
        return bot;
    }
};

TEST_F(BotOnBoard, ShootsTheOpponentSidesGhostsNearestTheBarrierFirst) {
    BotBehaviour* bot = Attach();
    EXPECT_EQ(bot->minReactionTime, 0.5f);
    Ghost* near = Place(1, false, 15.0f);
    Ghost* far = Place(3, false, 5.0f);
    Ghost* mine = Place(0, true, -10.0f);
    Steps(45);  // one delay and a bullet's flight
    EXPECT_FALSE(near->gameObject().activeSelf());
    EXPECT_TRUE(far->gameObject().activeSelf());
    EXPECT_TRUE(mine->gameObject().activeSelf());
    Steps(200);
    EXPECT_FALSE(far->gameObject().activeSelf());
    EXPECT_TRUE(mine->gameObject().activeSelf());
    EXPECT_EQ(shooting->Stats(false).kills, 2);
    EXPECT_EQ(shooting->Stats(true).kills, 0);
}

TEST_F(BotOnBoard, LearnsFromTheLocalCombosAndSavesWhenTheMatchEnds) {
    Attach();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(FakeAiLearnStore::Key));
    for (int i = 0; i < 3; ++i) {
        KillOnLane(i, true);
        Steps(15);
    }
    links->endSequence->EndGame(nullptr, 0.0f);
    auto stored = FakeAiLearnStore::Parse(Engine::PlayerPrefs::GetString(FakeAiLearnStore::Key));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].size(), 3u);  // the combo's first kill came soon after the set-up
}

}  // namespace BotTest
