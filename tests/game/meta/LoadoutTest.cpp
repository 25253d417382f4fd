// The edit panel's rules: what a weapon's information shows at its level and limits, the save
// question only when the choice changed, and an upgrade the web service refuses at the
// rarity's maximum level.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MenuScene.h"
#include "game/meta/loadout/CharactersManager.h"
#include "game/meta/loadout/EditPanel.h"
#include "game/meta/loadout/S_MenuCharacter.h"
#include "game/meta/loadout/S_MenuWeapon.h"
#include "game/meta/loadout/WeaponManager.h"
#include "game/ui/MenuPagePaths.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;

namespace {

// Puts the edit panel on screen over a known account and checks what it shows, keeps and asks
// after taps. Three tests use a made-up account: Weapon builds its rows, and Panel hands them to
// the account manager before it places the page. The other two start the loopback service, change
// its rows and fetch, so that the panel works on the service's account. A choice stays cached in
// the panel's managers until the player leaves by the back button, which closes the page or asks
// first.
Core::PlayerWeaponDetails Weapon(Core::WeaponType type, int level, int cards, int cardsNeeded,
                                 int coinsNeeded) {
    return {type, level, cards, cardsNeeded, coinsNeeded};
}

class LoadoutTest : public MetaRig::MetaTest {
  protected:
    Menu::EditPanel* Panel(std::vector<Core::PlayerWeaponDetails> weapons, int coins = 100) {
        Core::AccountDetails account;
        account.coinBalance = coins;
        account.playerWeapons = std::move(weapons);
        // The order counts: tests reach the characters by index, so 1 must be owned and 2 must
        // not.
        account.playerCharacters = {{Core::CharacterType::JonesJr, true},
                                    {Core::CharacterType::NuttySci, true},
                                    {Core::CharacterType::HolyMaid, false}};
        account.equippedCharacter =
            Core::PlayerCharactersDetails{Core::CharacterType::JonesJr, true};
        // The first weapon given is the equipped one, so the list must not be empty. It is read
        // from the account because weapons has been moved from.
        account.equippedWeapon = account.playerWeapons.front();
        SetAccount(account);
        if (!host) Host();
        Engine::GameObject* object = Place(Core::MenuPagePaths::EditPanel);
        return object ? object->GetComponent<Menu::EditPanel>() : nullptr;
    }
};

TEST_F(LoadoutTest, TheWeaponInformationFollowsLevelCardsAndCoins) {
    struct Case {
        const char* name;
        Core::PlayerWeaponDetails weapon;  // EctoBlast is rare: at most level 10
        int coins;
        // Needs cards and coins together: 4 of 4 cards with 10 coins against a cost of 20 is not
        // enough.
        bool notification;
        // Collected cards over needed cards, capped at the full width: 1 of 4 gives 0.25, and 9 of
        // 4 gives 1 and not 2.25. At the maximum level the bar is full even with 3 of 2000.
        float barShare;
        const char* cards;
        const char* cost;
        const char* header;
    } cases[] = {
        {"short of cards", Weapon(Core::WeaponType::EctoBlast, 2, 1, 4, 20), 100, false, 0.25f,
         "1/4", "20", "Upgrade to Level 3"},
        {"short of coins", Weapon(Core::WeaponType::EctoBlast, 2, 4, 4, 20), 10, false, 1.0f, "4/4",
         "20", "Upgrade to Level 3"},
        {"both enough, more cards than asked", Weapon(Core::WeaponType::EctoBlast, 2, 9, 4, 20),
         100, true, 1.0f, "9/4", "20", "Upgrade to Level 3"},
        {"at the rarity's maximum", Weapon(Core::WeaponType::EctoBlast, 10, 3, 2000, 50000), 100,
         false, 1.0f, "Max Level", "Max Level", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu::EditPanel* panel = Panel({c.weapon}, c.coins);
        ASSERT_NE(panel, nullptr);
        Menu::WeaponManager* w = panel->weaponManager.get();
        EXPECT_EQ(w->notificationOn(), c.notification);
        EXPECT_FLOAT_EQ(w->upgradeBar->sizeDelta().x, w->initialWpnUpgradeBarWidth * c.barShare);
        EXPECT_EQ(w->cardProgressText->text(), c.cards);
        EXPECT_EQ(w->coinCostText->text(), c.cost);
        EXPECT_EQ(w->upgradeHeaderText->text(), c.header);
        EXPECT_EQ(w->rarityText->text(), "Rare");
        EXPECT_EQ(w->nameText->text(), "Ecto Blaster");
        // At level 10 there is no next level to describe or pay for, so the next effect is empty
        // and the coin icon goes while the cost reads Max Level.
        bool atMax = c.weapon.weaponLevel >= 10;
        EXPECT_EQ(w->nextEffectText->text().empty(), atMax);
        EXPECT_EQ(w->coinIcon->activeSelf(), !atMax);
        EXPECT_EQ(w->affectText->text().find("Ghosts") != std::string::npos, true);
        // The host stays for the next case, so this page has to go first; the frame lets the
        // removal take effect.
        Engine::Destroy(&panel->gameObject());
        Frames(1);
    }
}

TEST_F(LoadoutTest, AWeaponNotOwnedShowsNoStatsAndCannotBeChosen) {
    // Level 0 in the second row stands for a weapon not owned. The first row is equipped, so the
    // indicator is on until the arrow moves away from it.
    Menu::EditPanel* panel = Panel({Weapon(Core::WeaponType::Default, 1, 0, 2, 5),
                                    Weapon(Core::WeaponType::LaserBeam, 0, 0, 1, 0)});
    ASSERT_NE(panel, nullptr);
    Menu::WeaponManager* w = panel->weaponManager.get();
    EXPECT_TRUE(w->equipIndicator->activeSelf());
    Tap(&w->nextArrow->gameObject());
    ASSERT_EQ(w->ShownWeapon()->details().weaponType, Core::WeaponType::LaserBeam);
    EXPECT_TRUE(w->lockedGroup->activeSelf());
    EXPECT_FALSE(w->unlockedGroup->activeSelf());
    EXPECT_FALSE(w->equipIndicator->activeSelf());
    EXPECT_EQ(w->nameText->text(), "Phantom Laser");
    EXPECT_EQ(w->rarityText->text(), "Epic");
    // The tap on the locked weapon must leave the cached choice at the equipped one, or leaving
    // would ask to save something the player does not have.
    Tap(&w->ShownWeapon()->weaponButton->gameObject());
    EXPECT_EQ(w->GetCachedWpnType(), Core::WeaponType::Default);
    EXPECT_FALSE(panel->HasMadeAnyEditChanges());
}

TEST_F(LoadoutTest, LeavingAsksToSaveOnlyWhenTheChoiceChanged) {
    Menu::EditPanel* panel = Panel({Weapon(Core::WeaponType::Default, 1, 0, 2, 5),
                                    Weapon(Core::WeaponType::TimeLag, 2, 0, 4, 20)});
    ASSERT_NE(panel, nullptr);
    Menu::WeaponManager* w = panel->weaponManager.get();
    Menu::CharactersManager* c = panel->charactersManager.get();
    EXPECT_TRUE(panel->isEditing());
    ASSERT_EQ(c->menuCharacters.size(), 3u);

    // Choosing what is already equipped is no change.
    Tap(&w->ShownWeapon()->weaponButton->gameObject());
    Tap(&panel->backButton->gameObject());
    EXPECT_FALSE(BoxShowing());
    EXPECT_FALSE(panel->gameObject().activeSelf());

    // Another weapon and another character: the question, and declining drops the choice.
    panel->gameObject().SetActive(true);
    Frames(2);
    Tap(&w->nextArrow->gameObject());
    RunFor(0.4);
    Tap(&w->ShownWeapon()->weaponButton->gameObject());
    EXPECT_TRUE(w->equipTick->activeSelf());
    Tap(&c->nextArrow->gameObject());
    Tap(&c->menuCharacters[1]->characterButton->gameObject());
    EXPECT_EQ(c->GetCachedCharacterType(), Core::CharacterType::NuttySci);
    // A character not owned cannot be chosen.
    RunFor(0.4);
    // This is the second tap on the same arrow. Each Tap runs 0.2 s, so with the 0.4 s above at
    // least 0.8 s lie between them, more than the half second in which a button takes one tap.
    Tap(&c->nextArrow->gameObject());
    EXPECT_FALSE(c->equipIndicator->activeSelf());
    EXPECT_FALSE(c->menuCharacters[2]->characterButton->interactable);
    EXPECT_TRUE(panel->HasMadeAnyEditChanges());
    Tap(&panel->backButton->gameObject());
    ASSERT_TRUE(BoxShowing());
    EXPECT_EQ(BoxTitle(), "Save Changes?");
    // Yes in the rig presses only the accepting button, so declining repeats its steps by hand:
    // wait for the overlay, tap, then allow 0.6 s for the box and the page to close.
    AwaitLoading();
    TapOn(Core::Messager::instance()->negativeButton->gameObject());
    RunFor(0.6);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Account().equippedWeapon->weaponType, Core::WeaponType::Default);
    EXPECT_EQ(w->GetCachedWpnType(), Core::WeaponType::Default);
    // At rest only the equipped character shows.
    EXPECT_TRUE(c->menuCharacters[0]->gameObject().activeSelf());
    EXPECT_FALSE(c->menuCharacters[1]->gameObject().activeSelf());
}

TEST_F(LoadoutTest, TheServiceRefusesAnUpgradeAtTheRaritysMaximum) {
    StartWebService();
    // The starting weapon is common: level 12 is its last.
    web->database().Query("UPDATE weapons SET level = 12, cards = 5000 WHERE weapon_type = 0");
    // Cards and coins in plenty leave the level as the only ground for a refusal.
    web->database().Query("UPDATE accounts SET coins = 100000");
    ASSERT_TRUE(FetchAccount().has_value());
    // Placed directly, since Panel would put its made-up account over the fetched one.
    Engine::GameObject* object = Place(Core::MenuPagePaths::EditPanel);
    Menu::WeaponManager* w = object->GetComponent<Menu::EditPanel>()->weaponManager.get();
    ASSERT_NE(w->ShownWeapon(), nullptr);
    ASSERT_EQ(w->ShownWeapon()->details().weaponType, Core::WeaponType::Default);
    EXPECT_EQ(w->upgradeHeaderText->text(), "-");
    Tap(&w->upgradeButton->gameObject());  // the client asks anyway; the service decides
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(BoxTitle(), "Upgrade Failed");
    EXPECT_EQ(Core::Messager::instance()->messageContent->text(), "weapon is at its maximum level");
    Yes();
    auto account = FetchAccount();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->playerWeapons.front().weaponLevel, 12);
    EXPECT_EQ(account->coinBalance, 100000);
}

}  // namespace

TEST_F(LoadoutTest, ACharacterSavedInThePanelIsTheOneTheMenuHeaderShows) {
    // StartWebService calls Host, so the flag has to be set before it; otherwise a plain scene is
    // built and menu stays null.
    hostAsMenu = true;
    StartWebService();
    // Gives the fresh player a second character to switch to, before the fetch that brings it to
    // the client.
    web->database().Query(
        "INSERT INTO characters (account_id, character_type) SELECT id, 1 FROM accounts");
    ASSERT_TRUE(FetchAccount().has_value());
    auto* avatar = Engine::GameObject::Create("Avatar", host)->AddComponent<Engine::Image>();
    menu->avatarImage = avatar;
    menu->UpdatePlayerDetails();
    const std::string before = avatar->sprite();

    menu->OnClickEditCharacter();
    Frames(2);
    ASSERT_NE(menu->editPanel, nullptr);
    auto* panel = menu->editPanel->GetComponentInChildren<Menu::EditPanel>(true);
    ASSERT_NE(panel, nullptr);
    Menu::CharactersManager* c = panel->charactersManager.get();
    Tap(&c->nextArrow->gameObject());
    RunFor(0.4);
    Tap(&c->menuCharacters[1]->characterButton->gameObject());
    const Core::CharacterType chosen = c->GetCachedCharacterType();
    ASSERT_NE(chosen, Core::CharacterType::JonesJr);
    Tap(&panel->backButton->gameObject());
    ASSERT_TRUE(BoxShowing());
    EXPECT_EQ(BoxTitle(), "Save Changes?");
    Yes();
    // The save goes through the service, so the page closes some time after Yes; the header is
    // read only then.
    ASSERT_TRUE(Until([&] { return !panel->gameObject().activeSelf(); }));
    EXPECT_EQ(avatar->sprite(), Menu::MenuLook::CharacterRound(chosen));
    EXPECT_NE(avatar->sprite(), before);
}
