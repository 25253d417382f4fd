/*
 * Checks term lookup, formatting, language choice and table loading, and the labels that follow
 * them. The tables and the current language are static state shared by the whole process, so the
 * fixture clears them around each test and loads a small English and a smaller French table.
 * Lookups go from the current language to English and then to the key itself, and most checks lean
 * on that order. The last test uses no fixture: it loads the shipped tables and looks up a fixed
 * list of terms in them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/localisation/Localize.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// The French table lacks two of the three English terms on purpose of the fallback test, and
// "language" is the name that LanguageName returns.
const char* English = R"({"language": "English", "terms": {
    "General/Retry": "Retry", "General/OK": "OK", "Greeting/Hello": "Hello {0}"}})";
const char* French = R"({"language": "Français", "terms": {
    "General/Retry": "Réessayer"}})";

class LocalisationTest : public ::testing::Test {
  protected:
    // Tests count on English being the current language after this, without having set it.
    void SetUp() override {
        Localisation::Clear();
        ASSERT_TRUE(Localisation::LoadLanguage("en", English));
        ASSERT_TRUE(Localisation::LoadLanguage("fr", French));
    }
    void TearDown() override { Localisation::Clear(); }
};

TEST_F(LocalisationTest, TermsComeFromTheCurrentLanguageThenEnglishThenTheKey) {
    EXPECT_EQ(Localisation::Get("General/Retry"), "Retry");
    ASSERT_TRUE(Localisation::SetLanguage("fr"));
    EXPECT_EQ(Localisation::Get("General/Retry"), "Réessayer");
    EXPECT_EQ(Localisation::Get("General/OK"), "OK");  // French lacks it: English
    // Created before the lookup whose warning it has to see.
    LogCapture log;
    // A term found in no table comes back as its own key, so the screen shows something traceable
    // instead of a blank.
    EXPECT_EQ(Localisation::Get("Shop/Nothing"), "Shop/Nothing");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing term \"Shop/Nothing\""));
    EXPECT_EQ(Localisation::LanguageName("fr"), "Français");
}

TEST_F(LocalisationTest, AMissingTermIsLoggedOnlyOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Localisation::Get("Menu/Gone"), "Menu/Gone");
    Localisation::Get("Menu/AlsoGone");
    // The two keys do not contain one another, so each count sees only its own warning.
    EXPECT_EQ(log.Count("Menu/Gone"), 1);
    EXPECT_EQ(log.Count("Menu/AlsoGone"), 1);
    // An empty key gives an empty text and no warning, which is why the total below stays at two.
    EXPECT_EQ(Localisation::Get(""), "");
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(LocalisationTest, PlaceholdersAreFilledFromTheArguments) {
    EXPECT_EQ(Localisation::GetFormatted("Greeting/Hello", {"Ann"}), "Hello Ann");
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // With the arguments a and b, "{1}{0}{1}" gives b, a, b. An index without an argument, such as
    // {2}, stays as written, and so do a name in braces and a brace that is never closed. Doubled
    // braces give single ones and are not filled in.
    for (const Case& c :
         {Case{"{0} x{1}", "a xb"}, Case{"{1}{0}{1}", "bab"}, Case{"{2} stays", "{2} stays"},
          Case{"{{0}} is literal", "{0} is literal"}, Case{"{x} {", "{x} {"}, Case{"", ""}}) {
        EXPECT_EQ(Localisation::Format(c.pattern, {"a", "b"}), c.expected) << c.pattern;
    }
}

TEST_F(LocalisationTest, UnknownLanguagesAreRefused) {
    LogCapture log;
    EXPECT_FALSE(Localisation::SetLanguage("xx"));
    // A refused change leaves the language that was current before.
    EXPECT_EQ(Localisation::CurrentLanguage(), "en");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no language \"xx\""));
}

TEST_F(LocalisationTest, LocalesPickTheMatchingLanguage) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The cases share one current language, so their order counts. "de-DE" comes right after
    // French, so getting "en" proves a real fall back to English and not a leftover, and the empty
    // locale after "FR" does the same. Region and encoding are ignored, and so is the case of the
    // letters.
    for (const Case& c : {Case{"fr_FR.UTF-8", "fr"}, Case{"de-DE", "en"}, Case{"FR", "fr"},
                          Case{"", "en"}, Case{"en_GB", "en"}}) {
        Localisation::SetLanguageFromLocale(c.locale);
        EXPECT_EQ(Localisation::CurrentLanguage(), c.language) << c.locale;
    }
}

TEST_F(LocalisationTest, MalformedTablesAreRejectedWithAReason) {
    struct Case {
        const char* code;
        const char* json;
        const char* reason;
    };
    // Each table breaks one rule, and the reason has to name that rule. The last one has an
    // acceptable table but a code that looks like a path.
    for (const Case& c :
         {Case{"de", "{", "not valid JSON"}, Case{"de", R"({"terms": []})", "\"terms\" object"},
          Case{"de", R"({"terms": {"A/B": 3}})", "not a string"},
          Case{"de", R"({"terms": {"": "x"}})", "empty term key"},
          Case{"../x", R"({"terms": {}})", "invalid language code"}}) {
        std::string error;
        EXPECT_FALSE(Localisation::LoadLanguage(c.code, c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // No failed load may leave a language behind, not even a partly read "de".
    EXPECT_EQ(Localisation::Languages(), (std::vector<std::string>{"en", "fr"}));
}

TEST_F(LocalisationTest, AFolderLoadsEveryReadableTableAndReportsTheRest) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("loc-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the folder is read.
    std::ofstream(dir / "en.json") << English;
    std::ofstream(dir / "es.json") << R"({"terms": {"General/Retry": "Reintentar"}})";
    std::ofstream(dir / "broken.json") << "{ nope";
    std::ofstream(dir / "notes.txt") << "ignored";
    // Removes the tables from SetUp, so that the list below can come only from the folder.
    Localisation::Clear();
    LogCapture log;
    // One broken table is logged as an error but does not make the whole load fail.
    EXPECT_TRUE(Localisation::LoadFolder(dir.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json"));
    // The codes come from the file names. The broken table adds none, and notes.txt is passed
    // over.
    EXPECT_EQ(Localisation::Languages(), (std::vector<std::string>{"en", "es"}));
    ASSERT_TRUE(Localisation::SetLanguage("es"));
    EXPECT_EQ(Localisation::Get("General/Retry"), "Reintentar");
    // es.json has no "language" entry, so the code stands in for the name.
    EXPECT_EQ(Localisation::LanguageName("es"), "es");
    fs::remove_all(dir);
    // The folder was removed just above, and a folder that does not exist makes the load return
    // false.
    EXPECT_FALSE(Localisation::LoadFolder(dir.string()));
}

TEST_F(LocalisationTest, BoundLabelsShowTheTermAndFollowTheLanguage) {
    Runtime rt;
    GameObject* label = GameObject::Create("label");
    auto* text = label->AddComponent<Text>();
    auto* binding = label->AddComponent<Localize>();
    // Setting the term fills the Text on the same object at once, with no frame run in between.
    binding->SetTerm("General/Retry");
    EXPECT_EQ(text->text(), "Retry");
    Localisation::SetLanguage("fr");
    EXPECT_EQ(text->text(), "Réessayer");
    // An inactive label misses the change of language and must catch up when it is activated
    // again, so it keeps the French text until then.
    label->SetActive(false);
    Localisation::SetLanguage("en");
    EXPECT_EQ(text->text(), "Réessayer");  // hidden labels wait
    label->SetActive(true);
    EXPECT_EQ(text->text(), "Retry");
    // A bound label shows the key of a missing term, just as a plain lookup returns it.
    binding->SetTerm("Nope/Missing");
    EXPECT_EQ(text->text(), "Nope/Missing");
}

// Every term the game shows must have its English text in the shipped table.
TEST(ShippedLocalisation, EnglishCoversEveryTermTheGameUses) {
    // There is no fixture here, so the test clears the shared tables itself, now and at its end.
    Localisation::Clear();
    ASSERT_TRUE(Localisation::LoadFolder(Localisation::DefaultFolder()));
    // A term that the game starts to use has to be added here by hand, or its absence from the
    // table goes unnoticed by this test.
    const char* terms[] = {
        "AccountLinking/AccLossDisclaimerHeader",
        "AccountLinking/AccLossMsgText",
        "AccountLinking/UnlinkConfirmationMsg",
        "Character/BuyCharacterFailMsg",
        "Character/BuyCharacterSuccess",
        "Character/ConfirmPurchaseHead",
        "Character/ConfirmPurchaseMsg",
        "Chest/FailToOpenChestHeader",
        "Chest/FailToUnlockChestHeader",
        "Chest/OpenChestHeader",
        "Chest/OpenChestRewardQuantity",
        "Chest/OpenChestRewardQuantitySmall",
        "Chest/UnlockChestHeader",
        "ErrorMsg/ConnectionTimeOutHeader",
        "ErrorMsg/ConnectionTimeOutMsg",
        "ErrorMsg/FailErrorHead",
        "ErrorMsg/FailGetLeaderboardHead",
        "ErrorMsg/ForceNewUpdateMsg",
        "ErrorMsg/GeneralError",
        "ErrorMsg/GetNewsInfoFailHead",
        "ErrorMsg/GetNewsInfoFailMsg",
        "ErrorMsg/InsufficientCoinHead",
        "ErrorMsg/InsufficientCoinMsg",
        "ErrorMsg/InsufficientGemHead",
        "ErrorMsg/InsufficientGemMsg",
        "ErrorMsg/NewUpdateHeader",
        "ErrorMsg/NewUpdateMsg",
        "ErrorMsg/UpgradeFailHead",
        "General/Button/Yes",
        "General/Coins",
        "General/DcPenaltyHeader",
        "General/DcPenaltyMsg",
        "General/PurchaseFailHead",
        "General/PurchaseSuccessHead",
        "General/QuitGameConfirmMsg",
        "General/QuitGameHeader",
        "General/Retry",
        "General/TNCUrl",
        "InGame/InGameDcHeader",
        "InGame/InGameDcMsg",
        "InGame/InGameTimesUpHeader",
        "Leaderboard/EntriesTrophy",
        "Matchmaking/OpponentFoundMsg",
        "Matchmaking/ReplaceableTips1",
        "Matchmaking/ReplaceableTips2",
        "Matchmaking/ReplaceableTips3",
        "Menu/SaveEditChangesHead",
        "Menu/SaveEditChangesMsg",
        "Popup/UpdateNameWelcome",
        "Shop/Bundle/ShopBundleConfirmHeader",
        "Shop/Bundle/ShopBundleConfirmMessage",
        "Shop/CharacterTitleHead",
        "Shop/CharacterUnlocked",
        "Shop/Coin/ShopCoinPurchaseFailHead",
        "Shop/Coin/ShopCoinPurchaseSuccessHead",
        "Shop/PremiumTitleHead",
        "Shop/ShopPurchaseSuccess",
        "Weapon/CurrentWeaponProgressBarLevel",
        "Weapon/EffectTypeGhost",
        "Weapon/EffectTypePercent",
        "Weapon/EffectTypeRadius",
        "Weapon/EffectTypeTime",
        "Weapon/UpgradeToLevelDesc",
        "Weapon/WeaponBarProgressInfo",
        "Weapon/WeaponInfoDescHeader",
        "Weapon/WeaponInfoStatHeader",
        "Weapon/WeaponMaxLevel",
        "Weapon/WeaponUpgradeSuccessHead",
        "Weapon/WeaponUpgradeSuccessMsg",
    };
    for (const char* term : terms) {
        std::string text;
        // TryGet reports a missing term, whereas Get would return the key, which is not empty and
        // would pass the next check.
        EXPECT_TRUE(Localisation::TryGet(term, text)) << term;
        EXPECT_FALSE(text.empty()) << term;
    }
    // Texts filled in by the game keep their placeholders.
    for (const char* term : {"Character/ConfirmPurchaseMsg", "Shop/Bundle/ShopBundleConfirmMessage",
                             "Weapon/WeaponUpgradeSuccessMsg", "Weapon/WeaponBarProgressInfo"}) {
        // Both placeholders are required because formatting fills only those it finds: a text
        // without {1} would drop the second value without any sign.
        std::string text = Localisation::Get(term);
        EXPECT_NE(text.find("{0}"), std::string::npos) << term;
        EXPECT_NE(text.find("{1}"), std::string::npos) << term;
    }
    Localisation::Clear();
}

}  // namespace
