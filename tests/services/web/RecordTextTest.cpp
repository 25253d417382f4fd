/*
 * Checks a writer that builds JSON text directly against the tree writer and against a JSON
 * parser. Sample records go through both writers and the parsed text must equal the tree, while
 * strings and numbers are sent through the low-level writer and read back as values. The sample
 * account is shared by the tests that need non-default members, and every case builds its own
 * output string.
 */
#include "services/web/RecordText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/records/AccountDetails.h"
#include "common/records/AnswerRecords.h"
#include "common/records/MetaRecords.h"
#include "common/records/SentRecords.h"

namespace Services::Web {
namespace {

using namespace Corvane::Core;

// Fills the lists, optionals and text members with values that differ from the defaults, among
// them negative numbers, embedded quotes, a tab and non-ASCII letters, so that a member lost or
// badly escaped shows up in the comparison.
AccountDetails FullAccount() {
    AccountDetails account;
    account.username = "ghost_1";
    account.gemBalance = 50;
    account.coinBalance = -3;
    account.rank = 2'000'000'000;
    account.playerChests = {{"Wooden Chest", ChestType::Wooden, 0, false, 3599.5},
                            {"Sealed \"big\" chest", ChestType::Sealed, 1, true, 0.0}};
    account.playerWeapons = {{WeaponType::Default, 1, 0, 2, 5},
                             {WeaponType::PhotonWave, 0, 7, 4, 1000}};
    account.playerCharacters = {{CharacterType::JonesJr, true}, {CharacterType::Teddy, false}};
    // The equipped entries are taken from the lists, so the lists must be filled first.
    account.equippedCharacter = account.playerCharacters[0];
    account.equippedWeapon = account.playerWeapons[0];
    account.ongoingEventData = {{GameEventType::MedalEvent, R"({"medals":3})"}};
    account.linkedGoogle = "Y";
    account.nameUpdated = "N";
    account.country = "DEU";
    account.language = "Français\t中文";
    account.accountItem = std::vector<Item>{{ItemType::NONE, ItemCategory::None, 4}};
    account.tutorialPhase = -1;
    return account;
}

// The direct text must read back as the tree writer's output, member for member.
template <class T>
void ExpectSameAsTree(const T& record) {
    std::string text = WriteRecordTextDirect(record);
    // The last argument turns parse exceptions off: malformed text gives a discarded value, and
    // the assertion can then print the text.
    Json parsed = Json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    EXPECT_EQ(parsed, WriteRecord(record)) << text;
}

TEST(RecordTextTest, RecordsReadBackAsTheTreeWriterWritesThem) {
    ExpectSameAsTree(FullAccount());
    ExpectSameAsTree(AccountDetails{});  // empty lists, absent optionals
    MatchResultData result;
    result.chest_get = ChestType::Ancient;
    result.trophy_change = -12;
    result.eventDatas = {{GameEventType::MedalEvent, "x"}};
    ExpectSameAsTree(result);
    LeaderboardData board;
    // Entry 0 keeps its defaults and entry 1 gets a backslash, so one list covers both an
    // untouched and an escaped element.
    board.topPlayersLeaderboardDetails.resize(2);
    board.topPlayersLeaderboardDetails[1].name = "a\\b";
    ExpectSameAsTree(board);
    // Enumerations written by member name.
    Corvane::Logging::GamePlayActionDetails action;
    action.at = static_cast<GamePlayActionType>(1);
    action.tm = 900;
    ExpectSameAsTree(action);
}

TEST(RecordTextTest, HookKeysAreWrittenBesideTheMembers) {
    Json parsed = Json::parse(WriteRecordTextDirect(FullAccount()));
    // The flags come from text members: "Y" in linkedGoogle reads back as true, "N" in nameUpdated
    // as false.
    EXPECT_EQ(parsed["IsGoogleLinked"], true);
    EXPECT_EQ(parsed["IsNameUpdated"], false);
    EXPECT_EQ(parsed["accountItem"][0]["Quantity"], 4);
    EXPECT_EQ(parsed["accountItem"][0]["quantity"], 4);
}

TEST(RecordTextTest, StringsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        std::string in;
        std::string expected;  // the value read back
    };
    // Each invalid byte becomes its own U+FFFD (EF BF BD): the two bytes left of a cut character
    // give two, the lone 80 gives one. The string with a NUL passes its length, 8, because
    // construction from a plain literal would stop at the NUL.
    const Case cases[] = {
        {"plain", "plain"},
        {"quote \" and \\ slash", "quote \" and \\ slash"},
        {"lines\n\r\ttab\b\f", "lines\n\r\ttab\b\f"},
        {std::string("nul\0ctl\x1f", 8), std::string("nul\0ctl\x1f", 8)},
        {"ümlaut €uro 😀", "ümlaut €uro 😀"},
        // A text cut inside a character, a stray continuation byte, an overlong form.
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"stray \x80!", "stray \xEF\xBF\xBD!"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string text;
        RecordText(text).String(c.in);
        Json parsed = Json::parse(text, nullptr, false);
        ASSERT_TRUE(parsed.is_string()) << text;
        EXPECT_EQ(parsed.get<std::string>(), c.expected) << text;
    }
}

TEST(RecordTextTest, NumbersKeepTheirValue) {
    const double reals[] = {0.0, 3.0, -0.5, 1e-7, 1e300, 3599.5, 0.1};
    for (double value : reals) {
        std::string text;
        RecordText(text).Real(value);
        Json parsed = Json::parse(text);
        // A whole number such as 3.0 must keep a fraction or exponent in the text, since a bare 3
        // would parse as an integer.
        EXPECT_TRUE(parsed.is_number_float()) << text;
        EXPECT_EQ(parsed.get<double>(), value) << text;
    }
    std::string text;
    RecordText writer(text);
    // JSON has no NaN, so null stands in for it. The writer appends to the string it was given,
    // which lets the test put commas between the calls.
    writer.Real(std::numeric_limits<double>::quiet_NaN());
    text += ',';
    writer.Integer(std::numeric_limits<int64_t>::min());
    text += ',';
    writer.Unsigned(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(text, "null,-9223372036854775808,18446744073709551615");
}

}  // namespace
}  // namespace Services::Web
