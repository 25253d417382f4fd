// Routes of things the account holds and buys: chests and their rewards, shop packages, the
// medal event's gacha, and the service's open notices (news, maintenance, location, beta).

#include <ctime>

#include "common/records/DataJson.h"
#include "services/web/AccountRow.h"
#include "services/web/FormValues.h"
#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using namespace Corvane::Core;
using Store::Connection;
using Answer = WebService::Answer;

namespace {

// Turns Unix seconds into UTC text: 86400 becomes "1970-01-02T00:00:00Z". gmtime_r fills the local
// utc, so concurrent requests share no static buffer as they would with gmtime.
std::string IsoTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // A four-digit year takes 20 characters and the terminator, which fits in 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Text that does not parse, or is not an array, gives an empty list, and an entry that cannot be
// read is skipped while the rest are kept. ShopPackages and PurchaseShopPackage both read through
// here, so what is listed and what is granted follow the same entries.
std::vector<ShopItem> ReadIncrements(const std::string& text) {
    std::vector<ShopItem> items;
    std::string error;
    auto json = ParseJsonText(text, error);
    if (!json || !json->is_array()) return items;
    for (const auto& entry : *json)
        if (auto item = ReadRecord<ShopItem>(entry); item.ok()) items.push_back(*item.value);
    return items;
}

// Nullopt tells the caller that the item is no chest. PurchaseShopPackage asks only after it has
// ruled out coins and gems.
std::optional<ChestType> ChestOfShopItem(ShopItemType type) {
    switch (type) {
        case ShopItemType::Wooden:
            return ChestType::Wooden;
        case ShopItemType::Ancient:
            return ChestType::Ancient;
        case ShopItemType::Mystery:
            return ChestType::Mystery;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Starts a countdown by storing its end time in unlock_ends_at, where null means not started. No
// timer runs: OpenChest later compares the stored time with the time of its own request.
Answer WebService::UnlockChest(Call& call) {
    auto slot = FormInt(call.form, "at_slot", 0, GameRules::ChestSlots - 1);
    if (!slot)
        return Answer::Refuse(Status::InvalidParams,
                              "at_slot takes 0 to " + std::to_string(GameRules::ChestSlots - 1));
    Answer answer;
    // The checks and the update share one transaction, and LockAccount comes before the reads they
    // rest on. A refusal fills answer through the captured reference and returns before anything
    // is written.
    _db->Transact([&](Connection& c) {
        LockAccount(c, call.accountId);
        auto chest = c.Execute(
            "SELECT chest_type, unlock_ends_at FROM chests WHERE account_id = ? AND slot = ?",
            {call.accountId, *slot});
        if (chest.Empty()) {
            answer = Answer::Refuse(Status::NotFound, "no chest in that slot");
            return;
        }
        // A chest whose time has run out still holds its end time, so it is refused here too. It
        // is waiting for OpenChest, not for a second countdown.
        if (!chest.rows[0].IsNull(1)) {
            answer =
                Answer::Refuse(Status::NotAllowed, "that chest is unlocking or unlocked already");
            return;
        }
        // Only end times still ahead count. At 1000, a chest ending at 1001 blocks another unlock,
        // while one that ended at 1000 and was not opened yet does not.
        auto running =
            c.Execute("SELECT COUNT(*) FROM chests WHERE account_id = ? AND unlock_ends_at > ?",
                      {call.accountId, call.now});
        if (running.rows[0].Int(0) > 0) {
            answer = Answer::Refuse(Status::NotAllowed, "another chest is unlocking");
            return;
        }
        const ChestGameInfo* info = _config->Chest(static_cast<ChestType>(chest.rows[0].Int(0)));
        // The unlock time is in seconds: 3600 started at 1000 stores 4600. A type without a
        // catalogue entry gets 0 and so ends at the current time.
        int64_t seconds = info ? info->unlock_time : 0;
        c.Execute("UPDATE chests SET unlock_ends_at = ? WHERE account_id = ? AND slot = ?",
                  {call.now + seconds, call.accountId, *slot});
        answer = Answer::Ok();
    });
    return answer;
}

// gem_deduct is the most the client agrees to pay, not the amount taken. The price is worked out
// here: an offer of 50 against a price of 12 takes 12.
Answer WebService::OpenChest(Call& call) {
    auto slot = FormInt(call.form, "at_slot", 0, GameRules::ChestSlots - 1);
    auto offer = FormInt(call.form, "gem_deduct", 0, 1'000'000);
    if (!slot || !offer)
        return Answer::Refuse(Status::InvalidParams, "at_slot or gem_deduct is not a valid number");
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow me = LockAccount(c, call.accountId);
        auto chest = c.Execute(
            "SELECT chest_type, unlock_ends_at, tutorial FROM chests WHERE account_id = ? AND "
            "slot = ?",
            {call.accountId, *slot});
        if (chest.Empty()) {
            answer = Answer::Refuse(Status::NotFound, "no chest in that slot");
            return;
        }
        // Null has to be ruled out before the end time is read as a number below. It also means
        // that gems shorten a countdown already started and do not replace starting it.
        if (chest.rows[0].IsNull(1)) {
            answer = Answer::Refuse(Status::NotAllowed, "start unlocking the chest first");
            return;
        }
        ChestType type = static_cast<ChestType>(chest.rows[0].Int(0));
        const ChestGameInfo* info = _config->Chest(type);
        // The draw below dereferences info, so a type the catalogue does not know is turned away
        // before any gems or cards move.
        if (!info) {
            answer = Answer::Refuse(Status::NotFound, "chest type not in the catalogue");
            return;
        }
        // Zero or less means the countdown is over. With an end of 4600, a request at 4000 has 600
        // seconds left and one at 5000 has -400, which opens without a price.
        int64_t left = chest.rows[0].Int(1) - call.now;
        // The first-run match's chest is the one the first run teaches opening with: once its
        // unlock has started it opens at once for nothing, whatever gems the account holds.
        bool firstRunChest = chest.rows[0].Int(2) != 0;
        // Stays 0 when the chest opens for nothing, so the reward and the account update below
        // need no separate case.
        int price = 0;
        if (left > 0 && !firstRunChest) {
            // The price follows from the seconds left at this request and the configured rate. An
            // offer below it is refused, so the player is not charged more than was agreed to.
            price = GameRules::ChestGemPrice(left, _config->config().chestMinutesPerGem);
            if (*offer < price) {
                answer = Answer::Refuse(Status::Insufficient, "the offer is below the price of " +
                                                                  std::to_string(price) + " gems");
                return;
            }
            if (me.gems < price) {
                answer = Answer::Refuse(Status::Insufficient, "not enough gems");
                return;
            }
        }
        // The draw comes after the last refusal, so each drawn reward is also granted. The gems
        // actually taken are then put into the reply.
        OpenChestReward reward = GameRules::DrawChest(_config->config(), *info, Random());
        reward.gemsDeducted = price;
        // Coins and gems change relative to the stored values. The gems cannot fall below zero
        // here, as me.gems was compared with the price in this same transaction.
        c.Execute("UPDATE accounts SET coins = coins + ?, gems = gems - ? WHERE id = ?",
                  {int64_t{reward.goldAmount}, int64_t{price}, call.accountId});
        for (const auto& cards : reward.weaponsGet)
            AddCards(c, call.accountId, cards.weaponType, cards.amountGet);
        // Removing the row frees the slot and ends the chest: a repeated request finds no row and
        // gets NotFound. Rewards and removal share the transaction, so one is not kept without the
        // other.
        c.Execute("DELETE FROM chests WHERE account_id = ? AND slot = ?", {call.accountId, *slot});
        answer = Answer::Ok(WriteRecord(reward));
    });
    return answer;
}

// The list is the same for each account. Columns are read by position, so a change to the SELECT
// list has to be matched in the row indexes below. An empty table gives an empty array, not a
// refusal.
Answer WebService::ShopPackages(Call&) {
    Json list = Json::array();
    auto rows = _db->Query(
        "SELECT id, name, description, type, increments, cost_type, cost_value, image_url FROM "
        "shop_packages ORDER BY id");
    for (const auto& row : rows.rows) {
        GameShopPackagesData package;
        package.id = static_cast<int>(row.Int(0));
        package.name = row.Text(1);
        package.description = row.Text(2);
        package.type = static_cast<IapType>(row.Int(3));
        package.increments = ReadIncrements(row.Text(4));
        package.costType = static_cast<CurrencyType>(row.Int(5));
        package.costValue = static_cast<int>(row.Int(6));
        package.imageUrl = row.Text(7);
        list.push_back(WriteRecord(package));
    }
    return Answer::Ok(list);
}

// The client names only the package; price and contents come from the table. Price and contents
// are summed into one net change per currency, chests are placed, and the account is updated once
// at the end.
Answer WebService::PurchaseShopPackage(Call& call) {
    auto id = FormInt(call.form, "package_id", 1, INT32_MAX);
    if (!id) return Answer::Refuse(Status::InvalidParams, "package_id is not a valid number");
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow me = LockAccount(c, call.accountId);
        auto found = c.Execute(
            "SELECT increments, cost_type, cost_value FROM shop_packages WHERE id = ?", {*id});
        if (found.Empty()) {
            answer = Answer::Refuse(Status::NotFound, "no such package");
            return;
        }
        auto costType = static_cast<CurrencyType>(found.rows[0].Int(1));
        int64_t cost = found.rows[0].Int(2);
        // A cost type other than Gems is charged to coins.
        bool gems = costType == CurrencyType::Gems;
        // The balance is compared with the full cost before the contents are counted, so coins
        // inside a package cannot help to pay for it.
        if ((gems ? me.gems : me.coins) < cost) {
            answer =
                Answer::Refuse(Status::Insufficient, gems ? "not enough gems" : "not enough coins");
            return;
        }
        // Both sums start at minus the cost and the contents are added on top. A package of 500
        // coins for 100 gems ends at +500 coins and -100 gems; one of 500 coins for 100 coins ends
        // at +400.
        int64_t coins = gems ? 0 : -cost;
        int64_t gemChange = gems ? -cost : 0;
        // Holds one entry per chest, so a quantity of 3 gives three. A negative quantity is raised
        // to 0 first, because the cast to size_t would turn it into a huge count.
        std::vector<ChestType> chests;
        for (const ShopItem& item : ReadIncrements(found.rows[0].Text(0))) {
            if (item.type == ShopItemType::Coins)
                coins += item.quantity;
            else if (item.type == ShopItemType::Gems)
                gemChange += item.quantity;
            else if (auto chest = ChestOfShopItem(item.type))
                chests.insert(chests.end(), static_cast<size_t>(std::max(0, item.quantity)),
                              *chest);
        }
        for (ChestType chest : chests) {
            // Asked again on each pass, since the chest inserted by the pass before has taken a
            // slot. A negative result means that none is left.
            int slot = FreeChestSlot(c, call.accountId);
            // Earlier passes may have inserted chests already, so this path throws. The refusals
            // above can simply return, as nothing was written before them.
            if (slot < 0) {
                // Nothing is taken when the chests would not fit: the transaction is undone.
                throw Refusal{Answer::Refuse(Status::NotAllowed, "no free chest slot")};
            }
            c.Execute("INSERT INTO chests (account_id, slot, chest_type) VALUES (?, ?, ?)",
                      {call.accountId, int64_t{slot}, static_cast<int64_t>(chest)});
        }
        c.Execute("UPDATE accounts SET coins = coins + ?, gems = gems + ? WHERE id = ?",
                  {coins, gemChange, call.accountId});
        answer = Answer::Ok();
    });
    return answer;
}

// Both fields are checked only to choose between InvalidParams and NotFound. Each path refuses,
// and no account is read or charged.
Answer WebService::PurchaseItem(Call& call) {
    if (!FormEnum<ItemType>(call.form, "item_type") ||
        !FormEnum<CurrencyType>(call.form, "currency_deduction_type"))
        return Answer::Refuse(Status::InvalidParams,
                              "unknown item_type or currency_deduction_type");
    return Answer::Refuse(Status::NotFound,
                          "no item of that type is for sale; see the shop packages");
}

Answer WebService::MedalEventGacha(Call& call) {
    const auto& event = _config->medalEvent();
    if (!event) return Answer::Refuse(Status::NotFound, "no medal event is running");
    auto wager = FormInt(call.form, "wager_amt", 1, 1'000'000);
    if (!wager) return Answer::Refuse(Status::InvalidParams, "wager_amt is not a valid number");
    // Chances and rewards sit in separate lists, joined by the exact wager. With entries for 5 and
    // 10, a wager of 7 is refused. If a list holds the same wager twice, the later entry is used.
    const MedalEventWagerConfig* chances = nullptr;
    for (const auto& entry : event->medalEventItemProbability)
        if (entry.wagerAmount == *wager) chances = &entry;
    const MedalEventRewardInfo* rewards = nullptr;
    for (const auto& entry : event->medalRewardInfos)
        if (entry.wagerAmt == *wager) rewards = &entry;
    // The draw needs both entries and at least one reward to pick from, so this is settled before
    // the transaction begins.
    if (!chances || !rewards || rewards->rewardsInfo.empty())
        return Answer::Refuse(Status::InvalidParams, "no such wager");
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow me = LockAccount(c, call.accountId);
        if (me.medals < *wager) {
            answer = Answer::Refuse(Status::Insufficient, "not enough medals");
            return;
        }
        MedalEventRewardData reward = GameRules::DrawMedalReward(*chances, *rewards, Random());
        // Both stay 0 for weapons and characters, so one account update below serves every kind of
        // reward.
        int64_t coins = 0, gems = 0;
        if (reward.itemType == ItemType::COINS)
            coins = reward.amountGet;
        else if (reward.itemType == ItemType::GEMS)
            gems = reward.amountGet;
        else if (reward.itemType == ItemType::WEAPONS) {
            // The reward names its weapon as text, which has to be turned back into the enum
            // before cards can be added.
            if (auto weapon = EnumFromName<WeaponType>(reward.itemGet))
                AddCards(c, call.accountId, *weapon, reward.amountGet);
        } else if (reward.itemType == ItemType::CHARACTERS) {
            // The name is tested before the query because the query dereferences character. A
            // character the account already has gets no second row.
            auto character = EnumFromName<CharacterType>(reward.itemGet);
            if (character &&
                c.Execute("SELECT 1 FROM characters WHERE account_id = ? AND character_type = ?",
                          {call.accountId, static_cast<int64_t>(*character)})
                    .Empty())
                c.Execute("INSERT INTO characters (account_id, character_type) VALUES (?, ?)",
                          {call.accountId, static_cast<int64_t>(*character)});
        }
        // Medals are written as a total, not a change, because the same number goes into the
        // reply: 30 medals less a wager of 10 stores and reports 20. The check above keeps it from
        // going negative.
        int64_t medals = me.medals - *wager;
        c.Execute("UPDATE accounts SET medals = ?, coins = coins + ?, gems = gems + ? WHERE id = ?",
                  {medals, coins, gems, call.accountId});
        reward.eventData.medalCount = static_cast<int>(medals);
        answer = Answer::Ok(WriteRecord(reward));
    });
    return answer;
}

// Returns each stored item in id order, with no filter on date. As in ShopPackages, the row
// indexes follow the order of the SELECT list.
Answer WebService::News(Call&) {
    NewsData news;
    for (const auto& row : _db->Query("SELECT id, title, content, img_url, click_action, "
                                      "date_created FROM news ORDER BY id")
                               .rows) {
        NewsDataDetails item;
        item.id = static_cast<int>(row.Int(0));
        item.title = row.Text(1);
        item.content = row.Text(2);
        item.img_url = row.Text(3);
        item.click_action = row.Text(4);
        item.date_created = row.Text(5);
        news.allAvailableNews.push_back(item);
    }
    return Answer::Ok(WriteRecord(news));
}

// Looks for the country in a comma-separated setting. Entries must match exactly, including case
// and spaces, so "DE, FR" does not match "FR". A request without a country is not refused.
Answer WebService::CheckLocation(Call& call) {
    std::string country = call.form.Get("country");
    std::string blocked;
    _db->Transact([&](Connection& c) { blocked = Setting(c, "blocked_countries"); }, 20,
                  Store::Database::Mode::Read);
    bool refused = false;
    // With "DE,FR" the first pass compares "DE" and moves to 3; the second finds no comma,
    // compares "FR" and moves to 6, past the size of 5, which ends the loop. An empty setting
    // gives one pass over an empty entry, which cannot equal a country that is not empty.
    for (size_t at = 0; !country.empty() && at <= blocked.size();) {
        size_t comma = blocked.find(',', at);
        if (comma == std::string::npos) comma = blocked.size();
        if (blocked.substr(at, comma - at) == country) refused = true;
        at = comma + 1;
    }
    return Answer::Ok(WriteRecord(LocationReturnInfo{!refused}));
}

Answer WebService::CheckMaintenance(Call&) {
    std::string start, end;
    // Both settings are read in one transaction, so that start and end belong together.
    _db->Transact(
        [&](Connection& c) {
            start = Setting(c, "maintenance_start");
            end = Setting(c, "maintenance_end");
        },
        20, Store::Database::Mode::Read);
    MaintenanceDetailsData data;
    // A window needs both ends; with one missing, the reply keeps its default fields. The test
    // also keeps empty text from std::stoll, which throws when it finds no number.
    if (!start.empty() && !end.empty()) {
        data.startDt = IsoTime(std::stoll(start));
        data.endDt = IsoTime(std::stoll(end));
    }
    return Answer::Ok(WriteRecord(data));
}

Answer WebService::BetaEnd(Call& call) {
    std::string end;
    _db->Transact([&](Connection& c) { end = Setting(c, "beta_end"); }, 20,
                  Store::Database::Mode::Read);
    BetaTestEndDateTimeJSONData data;
    // Without a configured end, both fields keep their defaults.
    if (!end.empty()) {
        data.betaTestEndDateTime = IsoTime(std::stoll(end));
        // Judged by the time of the request, and the end second itself counts as over: an end of
        // 1000 is over at 1000 but not at 999.
        data.isBetaTestOver = call.now >= std::stoll(end);
    }
    return Answer::Ok(WriteRecord(data));
}

}  // namespace Services::Web
