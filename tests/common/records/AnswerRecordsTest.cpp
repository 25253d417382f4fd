/*
 * Reads server answers from JSON text into typed records and checks the lenient parts: member
 * names in another letter case, enums given as number or name, and absent members. Account details
 * and play sessions are also written out, to pin the names and derived members that appear in the
 * JSON. Reads go through a result that has to be checked before its value is used.
 */
#include <gtest/gtest.h>

#include "common/records/DataJson.h"

using namespace Corvane::Core;

TEST(AnswerRecords, AccountReadsFlagsListsAndItemClamp) {
    // The flags count only a capital "Y", so the "y" for Google reads as not linked. Member names
    // are looser: NAMEUPDATED and Quantity still find their fields. A quantity of -5 is raised to
    // 0.
    auto r = ReadRecordText<AccountDetailsJson>(R"({"status":200,"data":{
        "username":"ANN","linkedGoogle":"y","linkedFacebook":"Y","NAMEUPDATED":"Y",
        "accountItem":[{"type":4,"category":-1,"quantity":-5},{"type":"COINS","Quantity":3}],
        "equippedWeapon":{"weaponType":"PhotonWave","weaponLevel":2}}})");
    ASSERT_TRUE(r.ok()) << r.error;
    const AccountDetails& a = r.value->data;
    EXPECT_EQ(a.username, "ANN");
    EXPECT_FALSE(a.IsGoogleLinked());
    EXPECT_TRUE(a.IsFacebookLinked());
    EXPECT_TRUE(a.IsNameUpdated());
    EXPECT_TRUE(a.ongoingEventData.empty());
    ASSERT_TRUE(a.accountItem.has_value());
    EXPECT_EQ((*a.accountItem)[0].quantity, 0);
    EXPECT_EQ((*a.accountItem)[1].quantity, 3);
    ASSERT_TRUE(a.equippedWeapon.has_value());
    EXPECT_EQ(a.equippedWeapon->weaponType, WeaponType::PhotonWave);
    EXPECT_FALSE(a.dcPenalty.has_value());
}

TEST(AnswerRecords, AccountWritesDerivedFlagsAndReadsItselfBack) {
    AccountDetails a;
    a.username = "BO";
    a.nameUpdated = "Y";
    a.accountItem = std::vector<Item>{Item{ItemType::GEMS, ItemCategory::None, 2}};
    Json j = WriteRecord(a);
    // The derived flags are written beside the stored text, so reading the output back has to cope
    // with these extra members and still give an equal record.
    EXPECT_EQ(j["IsNameUpdated"], true);
    EXPECT_EQ(j["IsGoogleLinked"], false);
    EXPECT_EQ(j["accountItem"][0]["Quantity"], 2);
    auto back = ReadRecordText<AccountDetails>(j.dump());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back.value, a);
}

TEST(AnswerRecords, MatchResultNoChestAndShopList) {
    auto m = ReadRecordText<MatchJsonResult>(R"({"status":200,"data":{"chest_get":-1,
        "trophy_change":-12,"gold_get":30}})");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.value->data.chest_get, ChestType::None);
    // Unlike an item's quantity, the trophy change keeps its sign, since a match can cost
    // trophies.
    EXPECT_EQ(m.value->data.trophy_change, -12);
    EXPECT_TRUE(m.value->data.eventDatas.empty());
    auto s = ReadRecordText<GameShopPackagesJson>(
        R"({"status":200,"data":[{"id":3,"costType":"Gems","increments":[{"type":1,"quantity":500}]}]})");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.value->data.size(), 1u);
    EXPECT_EQ(s.value->data[0].costType, CurrencyType::Gems);
    EXPECT_EQ(s.value->data[0].increments.at(0).quantity, 500);
}

#include "common/records/SentRecords.h"

TEST(SentRecords, SessionActionsAreWrittenByNameAndReadEitherWay) {
    Corvane::Logging::GamePlaySession session;
    session.act = {{GamePlayActionType::BoosterUsage, 1, 2, 30}};
    Json j = WriteRecord(session);
    EXPECT_EQ(j["act"][0]["at"], "BoosterUsage");
    auto back = ReadRecordText<Corvane::Logging::GamePlaySession>(
        R"({"act":[{"at":2},{"at":"TapOnBlock"}]})");
    ASSERT_TRUE(back.ok());
    // The number 2 and the name "BoosterUsage" stand for the same action when read; writing uses
    // the name.
    EXPECT_EQ(back.value->act.at(0).at, GamePlayActionType::BoosterUsage);
    EXPECT_EQ(back.value->act.at(1).at, GamePlayActionType::TapOnBlock);

    Corvane::Logging::TrackPlayerActivity<Corvane::Logging::GamePlaySession> track;
    track.score = 9;
    // With no actions recorded, the list is written as an empty array, neither null nor left out.
    EXPECT_EQ(WriteRecord(track)["tracked_data"]["act"], Json::array());
}
