#pragma once
// The game's rules that the service decides, written without storage or HTTP so that they
// can be read and tested on their own: names, chest prices and rewards, weapon upgrade costs,
// match rewards and the matchmaking range.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/AnswerRecords.h"
#include "common/records/GameConfiguration.h"
#include "common/records/MedalEventConfig.h"

namespace Services::Web {

struct StartingAccount {
    int gems = 50;  // coins come from the configuration's initialCoins
};

class GameRules {
  public:
    static constexpr int ChestSlots = 4;
    static constexpr int MachinesPerGate = 2;
    static constexpr int NameMinLength = 3;
    static constexpr int NameMaxLength = 12;

    // 200 when the name may be taken; 410 for its length, 412 for its characters.
    static int CheckName(std::string_view name);
    // Names are unique without regard to case.
    static std::string NameKey(std::string_view name);

    // Gems to open an unlocking chest now: one per started chestMinutesPerGem of the time left,
    // at least one.
    static int ChestGemPrice(int64_t secondsLeft, int minutesPerGem);

    // Cards and coins to go from `level` to the next one.
    static int CardsForUpgrade(int level);
    static int CoinsForUpgrade(int level);
    static int MaxLevel(const Corvane::Core::GameConfiguration& config,
                        Corvane::Core::Rarity rarity);

    // Coins in the chest's range and its total_items cards: the guaranteed epic and rare cards
    // first, the rest from every weapon that chests give; cards of one weapon are grouped.
    static Corvane::Core::OpenChestReward DrawChest(const Corvane::Core::GameConfiguration& config,
                                                    const Corvane::Core::ChestGameInfo& chest,
                                                    std::mt19937_64& random);
    // The chest a win gives.
    static Corvane::Core::ChestType DrawWinChest(std::mt19937_64& random);

    static int TrophiesForWin(bool againstBot) { return againstBot ? 20 : 30; }
    static int TrophiesForLoss() { return 15; }
    static int CoinsForMatch(bool won) { return won ? 50 : 10; }
    static int MedalsForMatch(bool won) { return won ? 3 : 1; }
    static int DisconnectionPenalty() { return 20; }

    // How far in trophies a waiting room may be from the seeker, widening as the room waits.
    static int64_t MatchRange(int64_t secondsWaited);

    static std::string BotName(std::mt19937_64& random);

    // A category by the wager's chances, then one of the wager's rewards of that category
    // (any of its rewards when the category offers none).
    static Corvane::Core::MedalEventRewardData DrawMedalReward(
        const Corvane::Core::MedalEventWagerConfig& chances,
        const Corvane::Core::MedalEventRewardInfo& rewards, std::mt19937_64& random);
};

}  // namespace Services::Web
