/*
 * Holds one player's balances, progress, possessions and link flags, and maps them to JSON keys
 * through a single field list. The flags stay as the texts that arrived and are interpreted only
 * when asked, so the stored text is the one source for each derived boolean. Fields covers the
 * stored members, while AfterWrite adds the derived ones to the finished object.
 */
#pragma once
// The player's account as the web service hands it out, and as the game keeps it locally.
// Flags are one-character texts where only "Y" means yes; the derived booleans are written
// beside them when the account is saved, and ignored when it is read.

#include <optional>
#include <string>
#include <vector>

#include "common/records/EventsData.h"
#include "common/records/JsonRecord.h"
#include "common/records/PlayerDetails.h"

namespace Corvane::Core {

struct AccountDetails {
    std::string username;
    int gemBalance = 0;
    int coinBalance = 0;
    int currentTrophy = 0;
    int rank = 0;
    int highScore = 0;
    std::vector<PlayerChestDetails> playerChests;
    std::vector<PlayerWeaponDetails> playerWeapons;
    std::vector<PlayerCharactersDetails> playerCharacters;
    // Empty when nothing is equipped, a state that a plain record could not tell from a default
    // one. When set, it is a separate copy, not a reference into playerCharacters, so changing one
    // does not change the other.
    std::optional<PlayerCharactersDetails> equippedCharacter;
    std::optional<PlayerWeaponDetails> equippedWeapon;
    std::optional<DcPenaltyInfo> dcPenalty;
    std::vector<EventsData> ongoingEventData;
    std::string linkedFacebook;
    std::string linkedGoogle;
    std::string linkedFirebaseMsg;
    std::string nameUpdated;
    std::string country;
    std::string language;
    std::string referralLink;
    // Optional around a vector, so a missing list and an empty list are different values, and
    // operator== treats them as unequal.
    std::optional<std::vector<Item>> accountItem;
    int tutorialPhase = 0;

    // The comparison is exact: "y", "N" and the empty default all count as no.
    static bool Flag(const std::string& f) { return f == "Y"; }
    bool IsFacebookLinked() const { return Flag(linkedFacebook); }
    bool IsGoogleLinked() const { return Flag(linkedGoogle); }
    bool IsFirebaseMessengerLinked() const { return Flag(linkedFirebaseMsg); }
    bool IsNameUpdated() const { return Flag(nameUpdated); }
    // Only -1 means finished; the default 0 and every positive phase mean the tutorial is still
    // open.
    bool IsTutorialFinished() const { return tutorialPhase == -1; }

    bool operator==(const AccountDetails&) const = default;
    // A new member needs a line here as well. Without it operator== would compare the member, but
    // its value would not pass through JSON.
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("username", r.username);
        a("gemBalance", r.gemBalance);
        a("coinBalance", r.coinBalance);
        a("currentTrophy", r.currentTrophy);
        a("rank", r.rank);
        a("highScore", r.highScore);
        a("playerChests", r.playerChests);
        a("playerWeapons", r.playerWeapons);
        a("playerCharacters", r.playerCharacters);
        a("equippedCharacter", r.equippedCharacter);
        a("equippedWeapon", r.equippedWeapon);
        a("dcPenalty", r.dcPenalty);
        a("ongoingEventData", r.ongoingEventData);
        a("linkedFacebook", r.linkedFacebook);
        a("linkedGoogle", r.linkedGoogle);
        a("linkedFirebaseMsg", r.linkedFirebaseMsg);
        a("nameUpdated", r.nameUpdated);
        a("country", r.country);
        a("language", r.language);
        a("referralLink", r.referralLink);
        a("accountItem", r.accountItem);
        a("tutorialPhase", r.tutorialPhase);
    }
    // These keys are absent from Fields, so a stored value cannot override the flag texts.
    // Assigning by key replaces an entry that already exists, so the booleans always match the
    // current texts.
    void AfterWrite(Json& out) const {
        out["IsFacebookLinked"] = IsFacebookLinked();
        out["IsGoogleLinked"] = IsGoogleLinked();
        out["IsFirebaseMessengerLinked"] = IsFirebaseMessengerLinked();
        out["IsNameUpdated"] = IsNameUpdated();
    }
};

}  // namespace Corvane::Core
