/*
 * Holds plain value records that JsonRecord.h fills from an answer and can write back through the
 * same Fields. Nested records are held by value, so a type is declared before the one that
 * contains it, as BotDetails is before MatchmakingDetails. No key is marked required or as a list
 * key, so absent members keep their defaults silently and a list drops only entries that are not
 * objects.
 */
#pragma once
// The payloads of the menu's answers: leaderboard, news, matchmaking, shop packages, location,
// maintenance and beta checks, and the medal event's draw. Date-times stay ISO 8601 texts.

#include <string>
#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct LeaderboardPlayerDetails {
    std::string name;
    int rank = 0;
    int currentTrophy = 0;
    CharacterType equippedCharacterType = CharacterType::JonesJr;
    WeaponType equippedWeaponType = WeaponType::Default;
    bool operator==(const LeaderboardPlayerDetails&) const = default;
    // R is the plain record when reading and the const record when writing, so the body must
    // compile for both. nlohmann::json keeps object keys sorted, so the order of the calls does
    // not show in the written text.
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("name", r.name);
        a("rank", r.rank);
        a("currentTrophy", r.currentTrophy);
        a("equippedCharacterType", r.equippedCharacterType);
        a("equippedWeaponType", r.equippedWeaponType);
    }
};

struct LeaderboardData {
    std::vector<LeaderboardPlayerDetails> topPlayersLeaderboardDetails;
    // Held by value, so an answer without the current player reads as an empty name at rank 0, not
    // as absent.
    LeaderboardPlayerDetails currentPlayerLeaderboardDetails;
    std::vector<LeaderboardPlayerDetails> bottomPlayersLeaderboardDetails;
    bool operator==(const LeaderboardData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("topPlayersLeaderboardDetails", r.topPlayersLeaderboardDetails);
        a("currentPlayerLeaderboardDetails", r.currentPlayerLeaderboardDetails);
        a("bottomPlayersLeaderboardDetails", r.bottomPlayersLeaderboardDetails);
    }
};

struct NewsDataDetails {
    int id = 0;
    // Case is ignored when keys are matched but underscores are not, so imgUrl would not fill
    // img_url.
    std::string title, content, img_url, click_action, date_created;
    bool operator==(const NewsDataDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("id", r.id);
        a("title", r.title);
        a("content", r.content);
        a("img_url", r.img_url);
        a("click_action", r.click_action);
        a("date_created", r.date_created);
    }
};

struct NewsData {
    std::vector<NewsDataDetails> allAvailableNews;
    bool operator==(const NewsData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("allAvailableNews", r.allAvailableNews);
    }
};

struct BotDetails {
    int botTrophy = 0;
    std::string botName;
    // The bot match's seed, drawn by the web service so the player cannot pick it; 0 from a
    // service that draws none, where the room's creation stamp stays the seed.
    int seed = 0;
    bool operator==(const BotDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("botTrophy", r.botTrophy);
        a("botName", r.botName);
        // A seed that does not fit int, such as 3000000000, is refused with a warning and the
        // member stays 0.
        a("seed", r.seed);
    }
};

struct MatchmakingDetails {
    std::string photonId;
    std::string opponentName;
    int opponentTrophy = 0;
    // Not optional: without a botDetails object the bot has trophy 0, no name and seed 0. When one
    // is present, a bad member keeps its own default and the others are still read.
    BotDetails botDetails;
    bool operator==(const MatchmakingDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("photonId", r.photonId);
        a("opponentName", r.opponentName);
        a("opponentTrophy", r.opponentTrophy);
        a("botDetails", r.botDetails);
    }
};

struct ShopItem {
    // ShopItemType has no None, so an entry without a type reads as Coins.
    ShopItemType type = ShopItemType::Coins;
    int quantity = 0;
    bool operator==(const ShopItem&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("type", r.type);
        a("quantity", r.quantity);
    }
};

struct GameShopPackagesData {
    int id = 0;
    std::string name, description;
    IapType type = IapType::Bundle;
    std::vector<ShopItem> increments;
    CurrencyType costType = CurrencyType::None;
    std::string imageUrl;
    int costValue = 0;
    bool operator==(const GameShopPackagesData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("id", r.id);
        a("name", r.name);
        a("description", r.description);
        a("type", r.type);
        // A list that is present replaces the old one whole. From [{"quantity":5}, 7] one entry
        // remains, Coins with quantity 5, and the warnings name increments[1].
        a("increments", r.increments);
        a("costType", r.costType);
        a("imageUrl", r.imageUrl);
        a("costValue", r.costValue);
    }
};

struct LocationReturnInfo {
    // An answer without a status reads as false.
    bool status = false;
    bool operator==(const LocationReturnInfo&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("status", r.status);
    }
};

struct MaintenanceDetailsData {
    // Nothing here parses these texts; an absent time is an empty string, which a caller must
    // handle before converting it.
    std::string startDt, endDt;
    bool operator==(const MaintenanceDetailsData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("startDt", r.startDt);
        a("endDt", r.endDt);
    }
};

struct BetaTestEndDateTimeJSONData {
    std::string betaTestEndDateTime;
    // Taken from the answer as sent, not worked out from betaTestEndDateTime; false when the key
    // is absent.
    bool isBetaTestOver = false;
    bool operator==(const BetaTestEndDateTimeJSONData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("betaTestEndDateTime", r.betaTestEndDateTime);
        a("isBetaTestOver", r.isBetaTestOver);
    }
};

struct MedalEventData {
    int medalCount = 0;
    bool operator==(const MedalEventData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("medalCount", r.medalCount);
    }
};

struct MedalEventRewardData {
    // NONE has to be named here: a value-initialised ItemType is 0, which is WEAPONS.
    ItemType itemType = ItemType::NONE;
    MedalEventWagerCategory rewardCategory = MedalEventWagerCategory::Currencies;
    std::string itemGet, itemName;
    int amountGet = 0;
    MedalEventData eventData;
    bool operator==(const MedalEventRewardData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("itemType", r.itemType);
        a("rewardCategory", r.rewardCategory);
        a("itemGet", r.itemGet);
        a("itemName", r.itemName);
        a("amountGet", r.amountGet);
        a("eventData", r.eventData);
    }
};

}  // namespace Corvane::Core
