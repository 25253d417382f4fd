/*
 * Checks the rules for pricing and drawing chests, and the loader of the configuration they read,
 * by direct calls without a server or database. A configuration is loaded first and its chests are
 * passed to the draw; a failed load returns an empty result and leaves its message in the caller's
 * string.
 */
#include "services/web/GameRules.h"

#include <gtest/gtest.h>

#include "services/web/GameConfigFile.h"

namespace Services::Web {
namespace {

// At 10 minutes per gem a period is 600 s: 600 s left costs 1 gem, while 601 s has started a
// second period and costs 2. The price stays at 1 with 0 s left and with a period of 0 minutes.
TEST(GameRulesTest, ChestGemPriceIsOnePerStartedPeriod) {
    struct Case {
        int64_t secondsLeft;
        int minutesPerGem;
        int gems;
    } cases[] = {{601, 10, 2}, {600, 10, 1}, {1, 10, 1}, {3600, 10, 6}, {5000, 0, 1}, {0, 10, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GameRules::ChestGemPrice(c.secondsLeft, c.minutesPerGem), c.gems)
            << c.secondsLeft << " s at " << c.minutesPerGem;
}

TEST(GameRulesTest, ChestDrawsHonourTheGuarantees) {
    std::string error;
    auto file = GameConfigFile::Load(GameConfigFile::DefaultPath(), error);
    ASSERT_TRUE(file) << error;
    // The fixed seed gives each run the same random sequence, so a failing round can be repeated.
    std::mt19937_64 random(7);
    for (const auto& chest : file->config().allChestDataInfo) {
        for (int round = 0; round < 50; ++round) {
            auto reward = GameRules::DrawChest(file->config(), chest, random);
            EXPECT_GE(reward.goldAmount, chest.min_gold);
            EXPECT_LE(reward.goldAmount, chest.max_gold);
            int total = 0, rare = 0, epic = 0;
            for (const auto& cards : reward.weaponsGet) {
                total += cards.amountGet;
                rare += cards.rarity == Corvane::Core::Rarity::Rare ? cards.amountGet : 0;
                epic += cards.rarity == Corvane::Core::Rarity::Epic ? cards.amountGet : 0;
                EXPECT_FALSE(file->Weapon(cards.weaponType)->limited);
            }
            EXPECT_EQ(total, chest.total_items) << chest.chest_name;
            EXPECT_GE(rare, chest.guarantee_rare_num) << chest.chest_name;
            EXPECT_GE(epic, chest.guarantee_epic_num) << chest.chest_name;
        }
    }
}

TEST(GameRulesTest, AShippedConfigurationThatBreaksIsRefusedAtStart) {
    std::string error;
    EXPECT_FALSE(GameConfigFile::FromText("[1, 2]", error));
    EXPECT_FALSE(GameConfigFile::FromText("{\"maxLives\": \"many\"}", error));
    EXPECT_NE(error.find("maxLives"), std::string::npos) << error;
    EXPECT_FALSE(GameConfigFile::FromText("{\"maxLives\": 3", error));
}

}  // namespace
}  // namespace Services::Web
