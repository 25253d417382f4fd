/*
 * Tests the draw of a bot opponent's loadout from a room's creation stamp, and the start of a
 * match in which no second phone takes part. The loadout tests replay the expected draws on a
 * second SeededRandom with the same stamp, so they pin the order and number of draws as well as
 * the results. The match tests wire a whole scene by hand, give it a fixed clock and text
 * properties, then step the runtime and read the outcome from the manager, the scene and the
 * spawner.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/net/GamePhotonManager.h"

namespace {

using namespace Corvane::Gameplay;
using Corvane::Core::CharacterType;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::Scene::GameScene;

class BotLoadoutTest : public ::testing::Test {
  protected:
    // Built anew for each test. The first test expects an empty name and drawn values, so names
    // stored by another test must not reach it.
    Engine::TemporarySettings settings;
};

// With nothing stored, weapon, character and level are the fourth, fifth and sixth draws. Each
// draw moves the generator on, so adding, dropping or swapping one changes the bot that a given
// stamp yields.
TEST_F(BotLoadoutTest, DrawnFromTheCreationStampInTheGivenOrder) {
    const int stamp = 424242;
    Engine::SeededRandom g(stamp);
    g.Next(0, 100);
    g.Next(0, 9);
    g.Next(0, 8);
    auto weapon = static_cast<WeaponType>(g.Next(0, 9));
    auto character = static_cast<CharacterType>(g.Next(0, 8));
    // The level is the draw plus the player's level minus 2, held within 1 to 5. For player level
    // 3, a draw of 1 gives 2 and a draw of 4 gives 5.
    int level = std::clamp(g.Next(1, 5) + 3 - 2, 1, 5);

    PlayerLoadout bot = GamePhotonManager::DrawBotLoadout(stamp, 3);
    EXPECT_EQ(bot.weaponType, weapon);
    EXPECT_EQ(bot.characterType, character);
    EXPECT_EQ(bot.weaponLevel, level);
    EXPECT_EQ(bot.name, "");
    // The same stamp always gives the same bot.
    PlayerLoadout again = GamePhotonManager::DrawBotLoadout(stamp, 3);
    EXPECT_EQ(again.weaponType, bot.weaponType);
    EXPECT_EQ(again.weaponLevel, bot.weaponLevel);
}

// A stored weapon and character replace their own draws, so the level becomes the fourth draw,
// right after the three whose results are thrown away. The stamps include a negative one and the
// largest 32-bit integer.
TEST_F(BotLoadoutTest, StoredWeaponAndCharacterWinAndTheDiscardedDrawsStillHappen) {
    Engine::PlayerPrefs::SetString("CachedBotWeaponType", "LaserBeam");
    Engine::PlayerPrefs::SetString("CachedBotCharacter", "Executor");
    Engine::PlayerPrefs::SetString("CachedBotName", "Gus");
    for (int stamp : {1, 77, -5000, 2147483647}) {
        SCOPED_TRACE(stamp);
        Engine::SeededRandom g(stamp);
        g.Next(0, 100);
        g.Next(0, 9);
        g.Next(0, 8);
        // For player level 1 a draw of 1 gives 0, which the lower bound lifts to 1; a draw of 4
        // gives 3.
        int level = std::clamp(g.Next(1, 5) + 1 - 2, 1, 5);
        PlayerLoadout bot = GamePhotonManager::DrawBotLoadout(stamp, 1);
        EXPECT_EQ(bot.weaponType, WeaponType::LaserBeam);
        EXPECT_EQ(bot.characterType, CharacterType::Executor);
        EXPECT_EQ(bot.weaponLevel, level);
        EXPECT_EQ(bot.name, "Gus");
        EXPECT_GE(bot.weaponLevel, 1);
        EXPECT_LE(bot.weaponLevel, 5);
    }
}

// The tutorial bot has a fixed weapon and character and discards one draw instead of three, so its
// level is the second draw.
TEST_F(BotLoadoutTest, TutorialBotAndUnreadableStoredNames) {
    Engine::PlayerPrefs::SetString("PhotonId", "Tutorial match");
    PlayerLoadout tutorial = GamePhotonManager::DrawBotLoadout(9, 5);
    EXPECT_EQ(tutorial.weaponType, WeaponType::Default);
    EXPECT_EQ(tutorial.characterType, CharacterType::WizKid);
    Engine::SeededRandom g(9);
    g.Next(0, 100);
    // The 3 is the player level 5 less 2: a draw of 1 gives 4, and from 2 upwards the result is 5.
    EXPECT_EQ(tutorial.weaponLevel, std::clamp(g.Next(1, 5) + 3, 1, 5));

    // The tutorial key has to go first, or the tutorial's fixed loadout would hide the fallbacks
    // tested next.
    Engine::PlayerPrefs::DeleteKey("PhotonId");
    // Stored names are matched with their case, so this is not LaserBeam. Unreadable text falls
    // back to Default for the weapon and Teddy for the character.
    Engine::PlayerPrefs::SetString("CachedBotWeaponType", "laserbeam");
    Engine::PlayerPrefs::SetString("CachedBotCharacter", "nobody");
    Engine::LogCapture log;
    PlayerLoadout bot = GamePhotonManager::DrawBotLoadout(9, 1);
    EXPECT_EQ(bot.weaponType, WeaponType::Default);
    EXPECT_EQ(bot.characterType, CharacterType::Teddy);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "is no weapon type"));
}

class BotMatchStartTest : public ::testing::Test {
  protected:
    // The flag is static and outlives the fixture, so it is cleared on both sides of each test. A
    // test that wants it set does so before Build.
    void SetUp() override { GameScene::B = false; }
    void TearDown() override { GameScene::B = false; }

    void Build() {
        Engine::EngineRandom::InitState(3);
        rt.BeginBatch();
        GameSceneOptions options;
        // The scene must not start by itself; the second test relies on it standing still until an
        // opponent is ready.
        options.startLocally = false;
        options.networkTime = &clock;
        LanePatternCatalogue catalogue;
        for (int i = 0; i < 6; ++i)
            catalogue.allPatternsInfos.push_back({"P" + std::to_string(i), "", 0, 1});
        // The catalogue is captured by value because the local one is gone once Build returns.
        options.patternCatalogue = [catalogue] { return catalogue; };
        root = GameSceneBuilder::Build(options, BoardData{});
        MatchPlayOptions play;
        play.networkTime = &clock;
        links = MatchPlayBuilder::AddTo(root, play);
        photon = root->AddComponent<GamePhotonManager>();
        // The session belongs to the links, so the manager can be wired only after AddTo. Scene,
        // match play and manager share one clock, which makes their ready times comparable.
        photon->session = &links->session;
        photon->networkTime = &clock;
        photon->roomProperties = {{"creationTimestamp", "31337"}};
        // No character is given here, which is why the local loadout is expected to be ShrineMaid,
        // the value for a missing entry.
        photon->localPlayerProperties = {{"weaponType", "TimeLag"}, {"weaponLevel", "2"}};
        rt.EndBatch();
        scene = root->GetComponent<GameScene>();
        spawner = root->GetComponent<GhostSpawner>();
    }

    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    LocalNetworkTime clock{1000.0};
    Engine::GameObject* root = nullptr;
    MatchPlayLinks* links = nullptr;
    GamePhotonManager* photon = nullptr;
    GameScene* scene = nullptr;
    GhostSpawner* spawner = nullptr;
};

TEST_F(BotMatchStartTest, BotMatchStartsOnceTheSceneIsReady) {
    GameScene::B = true;
    Build();
    rt.Simulate(0.2, 0.02);  // the scene's start-up wait
    ASSERT_TRUE(photon->SelfReadyAtScene());
    EXPECT_TRUE(photon->OpponentReadyAtScene());
    EXPECT_TRUE(scene->GameOngoing());
    // The bot counts as ready one, two or three whole seconds before the local player.
    double gap = spawner->LocalPlayerReadyTime - spawner->OpponentReadyTime;
    EXPECT_TRUE(gap == 1.0 || gap == 2.0 || gap == 3.0) << gap;
    EXPECT_EQ(photon->LocalLoadout().weaponType, WeaponType::TimeLag);
    EXPECT_EQ(photon->LocalLoadout().weaponLevel, 2);
    EXPECT_EQ(photon->LocalLoadout().characterType, CharacterType::ShrineMaid);
    EXPECT_EQ(links->players->GetLocalPlayerHp(), 3);
    EXPECT_EQ(links->players->GetOpponentPlayerHp(), 3);
    // The gates are laid out: each holds one stunner and one black hole.
    EXPECT_NE(links->gates->localPlayerOccultGate->LeftMachine(), nullptr);
    EXPECT_NE(links->gates->opponentPlayerOccultGate->RightMachine(), nullptr);
    // The local player is the later of the two, so the spawn start is counted from that time.
    EXPECT_DOUBLE_EQ(spawner->SpawnStartTime(), spawner->LocalPlayerReadyTime + 3.0);
}

TEST_F(BotMatchStartTest, WithoutABotOrARoomTheSceneKeepsWaiting) {
    Build();
    // Capturing starts after Build, so the waiting message has to come from the simulated second.
    Engine::LogCapture log;
    rt.Simulate(1.0, 0.02);
    EXPECT_TRUE(photon->SelfReadyAtScene());
    EXPECT_FALSE(photon->OpponentReadyAtScene());
    EXPECT_FALSE(scene->GameOngoing());
    EXPECT_TRUE(log.Contains("waiting for the opponent"));
}

}  // namespace
