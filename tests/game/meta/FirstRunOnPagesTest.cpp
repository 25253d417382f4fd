// The first run's walk as the chest page, its popup and the edit panel move it: the popup of the
// unlock step leads to the open step and carries both steps' control, the open step shows no
// price, a chest whose unlock ends during the unlock step leads there too, entering the page
// after the reveal goes on to the characters, and leaving the edit panel after the weapons'
// panel brings the closing panel.

#include <gtest/gtest.h>

#include "game/meta/chest/ChestInfoPopup.h"
#include "game/meta/chest/ChestManager.h"
#include "game/meta/chest/S_Chest.h"
#include "game/meta/loadout/EditPanel.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/S_TutorialPluginChild.h"
#include "game/tutorial/TutorialOverlayBuilder.h"
#include "game/ui/MenuPagePaths.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;
using Phase = Core::TutorialLocalPhaseTracker;

namespace {

// The phase a call finds and the one it leaves.
struct PhaseCase {
    Phase before, after;
};

class FirstRunOnPagesTest : public MetaRig::MetaTest {
  protected:
    // A new player's account with the first-run match's chest, and the overlay in `phase`.
    void Start(Phase phase, double chestSecondsLeft) {
        Core::AccountDetails account;
        account.gemBalance = 20;
        account.tutorialPhase = -1;
        Core::PlayerChestDetails chest;
        chest.chestType = Core::ChestType::Wooden;
        chest.timeRemaining = chestSecondsLeft;
        account.playerChests = {chest};
        SetAccount(account);
        Host();
        overlay = Core::TutorialOverlayBuilder::Build();
        ASSERT_NE(overlay, nullptr);
        overlay->InitializePhase(phase);
    }
    Menu::ChestManager* ChestPage() {
        Engine::GameObject* page = Place(Core::MenuPagePaths::ChestPage);
        return page ? page->GetComponent<Menu::ChestManager>() : nullptr;
    }
    Phase Current() const { return overlay->CurrentLocalPhase(); }

    Core::S_TutorialPlugin* overlay = nullptr;
};

TEST_F(FirstRunOnPagesTest, TheUnlockStepsPopupLeadsToTheOpenStepWithNoPriceShown) {
    Start(Phase::FORCED_GACHA, 900.0);  // unlocking, as right after the unlock
    Menu::ChestManager* page = ChestPage();
    ASSERT_NE(page, nullptr);
    RunFor(0.3);
    auto* info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_OPEN);
    // Its one button is the control of both chest steps.
    std::vector<Phase> phases;
    for (auto* child :
         info->actionButton->gameObject().GetComponents<Core::S_TutorialPluginChild>())
        phases.push_back(child->phaseToEnable);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::FORCED_GACHA, Phase::FORCED_GACHA_OPEN}));
    EXPECT_EQ(info->currentAction(), Menu::ChestInfoPopup::ChestAction::InstantOpen);
    EXPECT_EQ(info->openNowPriceText->text(), "0");
    EXPECT_EQ(page->chestArray[0]->priceText->text(), "2");  // the slot keeps the real price
    EXPECT_EQ(overlay->uiMask->targetTransform.get(),
              info->actionButton->gameObject().GetComponent<Engine::RectTransform>());
}

TEST_F(FirstRunOnPagesTest, AnUnlockThatEndsDuringTheUnlockStepLeadsToTheOpenStep) {
    Start(Phase::FORCED_GACHA_POPUP, 0.0);  // the popup opens before the step
    Menu::ChestManager* page = ChestPage();
    ASSERT_NE(page, nullptr);
    RunFor(0.3);
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_POPUP);
    overlay->InitializePhase(Phase::FORCED_GACHA);
    Account().playerChests[0].isOpened = true;
    page->InitChestInfo();
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_OPEN);
}

TEST_F(FirstRunOnPagesTest, ThePageAfterTheRevealGoesOnToTheCharacters) {
    const PhaseCase cases[] = {{Phase::FORCED_GACHA_OPEN_PANEL, Phase::FORCED_CHARACTER_PANEL},
                               {Phase::FORCED_WEAPON_SHOP, Phase::FORCED_WEAPON_SHOP}};
    Start(Phase::FORCED_GACHA_OPEN_PANEL, 0.0);
    Menu::ChestManager* page = ChestPage();
    ASSERT_NE(page, nullptr);
    for (const PhaseCase& c : cases) {
        overlay->InitializePhase(c.before);
        page->CheckAndOpenPopupInfo();
        EXPECT_EQ(Current(), c.after) << static_cast<int>(c.before);
    }
}

TEST_F(FirstRunOnPagesTest, LeavingTheEditPanelAfterTheWeaponsPanelBringsTheClosingPanel) {
    const PhaseCase cases[] = {{Phase::FORCED_WEAPON_SHOP, Phase::FORCED_WEAPON_SHOP},
                               {Phase::FORCED_WEAPON_SHOP_POPUP, Phase::TUTORIAL_END_POPUP}};
    Start(Phase::FORCED_WEAPON_SHOP, 0.0);
    Engine::GameObject* object = Place(Core::MenuPagePaths::EditPanel);
    ASSERT_NE(object, nullptr);
    auto* panel = object->GetComponent<Menu::EditPanel>();
    for (const PhaseCase& c : cases) {
        object->SetActive(true);
        Frames(2);
        overlay->InitializePhase(c.before);
        panel->CloseEditCharacterPanel();
        EXPECT_EQ(Current(), c.after) << static_cast<int>(c.before);
    }
    EXPECT_NE(overlay->OpenPanel(), nullptr);
}

}  // namespace
