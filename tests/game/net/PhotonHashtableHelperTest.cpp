/*
 * Checks how match properties, held as text, are read as enum values and numbers, and which
 * default comes back when an entry is missing or unreadable. Each reader takes the property map as
 * its argument, so the cases do not depend on one another.
 */
#include <gtest/gtest.h>

#include "game/net/PhotonHashtableHelper.h"

namespace {

using Corvane::Core::CharacterType;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::PhotonHashtableHelper;
using Corvane::Gameplay::PhotonProperties;

// Unreadable text, a wrong case, an empty string and the out-of-range 12 give Teddy, while a
// missing entry gives ShrineMaid. The two fallbacks must stay apart.
TEST(PhotonHashtableHelperTest, CharacterByNameOrNumberWithItsTwoFallbacks) {
    struct Case {
        const char* text;  // null: missing
        CharacterType expected;
    };
    for (Case c : {Case{"Teddy", CharacterType::Teddy}, Case{"7", CharacterType::Teddy},
                   Case{"WizKid", CharacterType::WizKid}, Case{"5", CharacterType::WizKid},
                   Case{"wizkid", CharacterType::Teddy}, Case{"12", CharacterType::Teddy},
                   Case{"", CharacterType::Teddy}, Case{nullptr, CharacterType::ShrineMaid}}) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        PhotonProperties props;
        // A null leaves the key out altogether; an empty string is stored and counts as
        // unreadable.
        if (c.text) props["characterType"] = c.text;
        EXPECT_EQ(PhotonHashtableHelper::GetPlayerCharacterType(props), c.expected);
    }
}

TEST(PhotonHashtableHelperTest, WeaponAndNumbersFallBackToTheirDefaults) {
    PhotonProperties props{
        {"weaponType", "QuantumFreeze"}, {"weaponLevel", "4"}, {"trophy", "250"}};
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponType(props), WeaponType::QuantumFreeze);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponLevel(props), 4);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerTrophies(props), 250);
    // The whole text has to be a number: "4x" is not read as 4 but gives the default 1.
    props = {{"weaponType", "quantumfreeze"}, {"weaponLevel", "4x"}, {"trophy", ""}};
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponType(props), WeaponType::Default);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponLevel(props), 1);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerTrophies(props), 1);
    props = {{"weaponType", "9"}};
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponType(props), WeaponType::DualShot);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponType({}), WeaponType::Default);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponLevel({}), 1);
}

TEST(PhotonHashtableHelperTest, CreationStampIsOneWhenMissingOrNotANumber) {
    // Negative stamps are valid and come back unchanged, so the sign cannot be used to mark a
    // missing stamp.
    EXPECT_EQ(PhotonHashtableHelper::GetServerCreationTimestamp({{"creationTimestamp", "-12345"}}),
              -12345);
    EXPECT_EQ(PhotonHashtableHelper::GetServerCreationTimestamp({{"creationTimestamp", "soon"}}),
              1);
    EXPECT_EQ(
        PhotonHashtableHelper::GetServerCreationTimestamp({{"creationTimestamp", "99999999999"}}),
        1);  // beyond 32 bits is no stamp
    EXPECT_EQ(PhotonHashtableHelper::GetServerCreationTimestamp({}), 1);
}

}  // namespace
