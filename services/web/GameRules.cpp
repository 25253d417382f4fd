/*
 * Computes names, prices, upgrade costs and random draws from the arguments alone. The functions
 * keep no state between calls: configuration and random generator come from the caller, so the
 * same generator state and input repeat a draw on one standard library. Levels and counts out of
 * range are clamped instead of reported.
 */
#include "services/web/GameRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "services/web/WebStatus.h"

namespace Services::Web {

using namespace Corvane::Core;

// Length is tested first, so "a!" reports NameLength. The unsigned char matters: isalnum is
// undefined for negative values.
int GameRules::CheckName(std::string_view name) {
    if (name.size() < NameMinLength || name.size() > NameMaxLength) return Status::NameLength;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return Status::NameCharacters;
    return Status::Success;
}

std::string GameRules::NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Rounds up: at 10 minutes per gem, 600 seconds cost 1 gem and 601 cost (601 + 599) / 600 = 2. The
// early return also keeps a zero rate out of the division.
int GameRules::ChestGemPrice(int64_t secondsLeft, int minutesPerGem) {
    if (minutesPerGem <= 0 || secondsLeft <= 0) return 1;
    int64_t perGem = int64_t{minutesPerGem} * 60;
    return static_cast<int>(std::max<int64_t>(1, (secondsLeft + perGem - 1) / perGem));
}

// The table is indexed by the current level, from 0 to 11. Levels beyond it pay the last entry, so
// level 15 costs 2000 cards.
int GameRules::CardsForUpgrade(int level) {
    static constexpr std::array<int, 12> cards = {1,   2,   4,   10,  20,   50,
                                                  100, 200, 400, 800, 1000, 2000};
    return cards[static_cast<size_t>(std::clamp(level, 0, 11))];
}

int GameRules::CoinsForUpgrade(int level) {
    static constexpr std::array<int, 12> coins = {0,    5,    20,   50,   150,   400,
                                                  1000, 2000, 4000, 8000, 20000, 50000};
    return coins[static_cast<size_t>(std::clamp(level, 0, 11))];
}

// Default asks again as Common, and Common without an entry yields 1, so the recursion goes one
// step at most.
int GameRules::MaxLevel(const GameConfiguration& config, Rarity rarity) {
    for (const auto& entry : config.weaponRarityMaxLevel)
        if (entry.rarity == rarity) return entry.max_level;
    // The starting weapon has no rarity entry of its own.
    return rarity == Rarity::Default ? MaxLevel(config, Rarity::Common) : 1;
}

OpenChestReward GameRules::DrawChest(const GameConfiguration& config, const ChestGameInfo& chest,
                                     std::mt19937_64& random) {
    OpenChestReward reward;
    // The distribution requires low <= high, so a range configured the wrong way round is put in
    // order.
    int low = std::min(chest.min_gold, chest.max_gold);
    int high = std::max(chest.min_gold, chest.max_gold);
    reward.goldAmount = std::uniform_int_distribution<int>(low, high)(random);
    std::map<Rarity, std::vector<const WeaponGameInfo*>> byRarity;
    std::vector<const WeaponGameInfo*> all;
    for (const auto& weapon : config.allWeaponDataInfo) {
        if (weapon.limited) continue;
        byRarity[weapon.weaponRarity].push_back(&weapon);
        all.push_back(&weapon);
    }
    // Without an unlimited weapon the chest gives gold only. This return also guarantees that the
    // fallback pool in give is never empty.
    if (all.empty()) return reward;
    std::map<WeaponType, ChestWeaponInfo> cards;
    auto give = [&](const std::vector<const WeaponGameInfo*>& pool) {
        const auto& from = pool.empty() ? all : pool;
        const WeaponGameInfo* weapon =
            from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
        // The first draw of a weapon creates its entry and later ones raise amountGet, so
        // duplicates become one grouped item.
        auto& entry = cards[weapon->weaponType];
        entry.weaponType = weapon->weaponType;
        entry.rarity = weapon->weaponRarity;
        entry.amountGet += 1;
    };
    int total = std::max(0, chest.total_items);
    // Guarantees never exceed the chest's size, and epics are served first: 5 items with 2 epic
    // and 4 rare guaranteed give 2 epics, 3 rares and no free draws.
    int epic = std::min(total, std::max(0, chest.guarantee_epic_num));
    int rare = std::min(total - epic, std::max(0, chest.guarantee_rare_num));
    for (int i = 0; i < epic; ++i)
        give(byRarity[Rarity::Epic]);
    for (int i = 0; i < rare; ++i)
        give(byRarity[Rarity::Rare]);
    for (int i = epic + rare; i < total; ++i)
        give(all);
    // The map is ordered by WeaponType, so the reward lists weapons in that order, not as drawn.
    for (auto& [type, entry] : cards)
        reward.weaponsGet.push_back(entry);
    return reward;
}

ChestType GameRules::DrawWinChest(std::mt19937_64& random) {
    // Rolls 0 to 59, 60 to 84, 85 to 94 and 95 to 99 give chances of 60, 25, 10 and 5 percent.
    int roll = std::uniform_int_distribution<int>(0, 99)(random);
    if (roll < 60) return ChestType::Wooden;
    if (roll < 85) return ChestType::Sealed;
    if (roll < 95) return ChestType::Ancient;
    return ChestType::Mystery;
}

// A room that has waited 10 seconds accepts a gap of 350 trophies; a negative wait counts as zero.
int64_t GameRules::MatchRange(int64_t secondsWaited) {
    return 100 + 25 * std::max<int64_t>(0, secondsWaited);
}

std::string GameRules::BotName(std::mt19937_64& random) {
    static constexpr std::array<const char*, 10> names = {
        "SPECTRA", "HOLLOWJACK", "MISTWALKER", "GRIMBLE", "NOCTIS",
        "WISPER",  "BANSHEE99",  "CRYPTKID",   "VESPER",  "DUSKRAY"};
    return names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(random)];
}

MedalEventRewardData GameRules::DrawMedalReward(const MedalEventWagerConfig& chances,
                                                const MedalEventRewardInfo& rewards,
                                                std::mt19937_64& random) {
    int total = 0;
    // The chances are weights and need not add up to 100. Negative ones count as zero here and in
    // the loop below; both must agree, or the roll would not match the total.
    for (const auto& chance : chances.rewardProbability)
        total += std::max(0, chance.categoryProbability);
    std::optional<MedalEventWagerCategory> category;
    if (total > 0) {
        int roll = std::uniform_int_distribution<int>(0, total - 1)(random);
        for (const auto& chance : chances.rewardProbability) {
            // With weights 50, 30 and 20, a roll of 65 drops to 15 and then to -15, which picks
            // the second category.
            roll -= std::max(0, chance.categoryProbability);
            if (roll < 0) {
                category = chance.rewardCategory;
                break;
            }
        }
    }
    std::vector<const MedalEventRewardData*> pool;
    // When all weights are zero no category was chosen, and every reward enters the pool.
    for (const auto& reward : rewards.rewardsInfo)
        if (!category || reward.rewardCategory == *category) pool.push_back(&reward);
    if (pool.empty())
        for (const auto& reward : rewards.rewardsInfo)
            pool.push_back(&reward);
    return *pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
}

}  // namespace Services::Web
