// The overlay over its host scene: the forced walk from the chest button to the end, the
// hole as the only place that takes touches, the stored phase across a restart, and the
// phase rules around the first chest.

#include <gtest/gtest.h>

#include "common/records/AccountDetails.h"
#include "engine/ui/Image.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/S_TutorialPluginButton.h"
#include "game/tutorial/S_TutorialPluginChild.h"
#include "game/tutorial/TutorialOverlayBuilder.h"
#include "tests/game/tutorial/TutorialRig.h"

using namespace TutorialRig;

namespace {

// The account reaches the overlay in one order: SetUp makes the override, and LoadHost calls
// OnOverlay once the overlay exists, before the two frames in which it resumes. An override set
// later than that would miss the choice of phase.
class S_TutorialPluginTest : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // Returns the address of the fixture's account, not a copy, so a test may change the
        // account after the host is loaded and the overlay still sees it.
        accountOverride = [this] { return &account; };
    }
    void OnOverlay(S_TutorialPlugin& overlay) override { overlay.accountDetails = accountOverride; }
    // Both sides write here: tests set the phase or the chests, and the overlay writes its phase
    // back, down to -1 when the walk is over.
    Corvane::Core::AccountDetails account;
    std::function<Corvane::Core::AccountDetails*()> accountOverride;
};

TEST_F(S_TutorialPluginTest, WalksFromTheChestsTabToTheEnd) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Current(), Phase::FORCED_TO_GACHA_PANEL);
    EXPECT_TRUE(Overlay()->BlockerTakesTouches());
    EXPECT_FLOAT_EQ(Overlay()->uiBlockerImg->color().a, S_TutorialPlugin::BlockerAlpha);

    // Tap also waits out the button's click delay, so the phase change can be checked straight
    // after it.
    Tap("ChestsTab");
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_POPUP);
    EXPECT_EQ(Overlay()->OpenPanel(), nullptr);  // it comes half a second later
    // Waits up to three seconds for the panel to appear, which covers the half second noted above,
    // and returns only when its closing animation is over.
    ClosePanel();
    EXPECT_EQ(Current(), Phase::FORCED_GACHA);
    Tap("ActionButton");
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_OPEN);
    // The same button again, once it takes presses again (a double tap acts once).
    RunFor(1.0);
    Tap("ActionButton");
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_OPEN_PANEL);
    // No tap leads out of this phase; it ends by itself after the reveal. The extra 0.1 s keeps
    // the check off the exact boundary.
    RunFor(TutorialHostScene::RevealSeconds + 0.1);
    EXPECT_EQ(Current(), Phase::FORCED_CHARACTER_PANEL);
    Tap("EditButton");
    EXPECT_EQ(Current(), Phase::FORCED_WEAPON_SHOP);
    Tap("NextWeapon");
    EXPECT_EQ(Current(), Phase::FORCED_WEAPON_SHOP_POPUP);
    ClosePanel();
    Tap("CloseEditPanelButton");
    EXPECT_EQ(Current(), Phase::TUTORIAL_END_POPUP);
    // While the walk runs, the account holds the phase as its plain number, the same form as in
    // the stored settings.
    EXPECT_EQ(account.tutorialPhase, static_cast<int>(Phase::TUTORIAL_END_POPUP));
    ClosePanel();
    Frames(2);

    EXPECT_EQ(Overlay(), nullptr);
    // StoredPhase answers 99 when the key is missing, so -1 shows that the end of the walk was
    // written and not merely that the old phase was removed.
    EXPECT_EQ(StoredPhase(), -1);
    EXPECT_TRUE(Engine::PlayerPrefs::GetBool(S_TutorialPlugin::JustEndedKey));
    EXPECT_EQ(account.tutorialPhase, -1);
    // Without the overlay the menu is the player's again.
    Tap("PlayButton");
    EXPECT_EQ(Presses("PlayButton"), 1);
}

TEST_F(S_TutorialPluginTest, OnlyTheHoleTakesTouches) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    // The hole sits exactly on the chest button.
    Engine::Rect hole;
    // HoleRect returns false when no hole is open, so the rectangle may be read only after this
    // check.
    ASSERT_TRUE(Overlay()->uiMask->HoleRect(hole));
    Engine::Rect chest =
        Host()->Control("ChestsTab")->GetComponent<Engine::RectTransform>()->GetCanvasRect();
    EXPECT_NEAR(hole.x, chest.x, 0.5f);
    EXPECT_NEAR(hole.width, chest.width, 0.5f);
    struct Case {
        const char* control;
        int presses;
    } cases[] = {{"PlayButton", 0}, {"EditButton", 0}, {"ChestsTab", 1}};
    // ChestsTab has to come last: its tap is the one that gets through, and it moves the overlay
    // on to another phase, after which the earlier rows would no longer test this hole.
    for (const Case& c : cases) {
        Tap(c.control);
        EXPECT_EQ(Presses(c.control), c.presses) << c.control;
    }
}

TEST_F(S_TutorialPluginTest, TheHoleFollowsAMovingTargetAndThePointerFollowsTheHole) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    auto* chest = Host()->Control("ChestsTab")->GetComponent<Engine::RectTransform>();
    ASSERT_TRUE(Overlay()->pointerPos->gameObject().activeSelf());
    EXPECT_TRUE(
        Overlay()->pointerAnim->GetCurrentAnimatorStateInfo().IsName("TutorialPointerClick"));
    chest->SetAnchoredPosition(chest->anchoredPosition() + Engine::Vector2(0.0f, 500.0f));
    // The hole has to follow the button and the pointer has to follow the hole, so the move is
    // given two frames to pass through both.
    Frames(2);
    Engine::Rect hole;
    ASSERT_TRUE(Overlay()->uiMask->HoleRect(hole));
    EXPECT_NEAR(hole.center().y, chest->GetCanvasRect().center().y, 0.5f);
    auto* holeRect = Overlay()->uiMask->gameObject().GetComponent<Engine::RectTransform>();
    // Compared without a tolerance, unlike the hole and the button: the pointer has to stand at
    // the very anchored position of the hole.
    EXPECT_EQ(Overlay()->pointerPos->anchoredPosition(), holeRect->anchoredPosition());
    // Still only the moved button takes the touch.
    Tap("ChestsTab");
    EXPECT_EQ(Presses("ChestsTab"), 1);
}

TEST_F(S_TutorialPluginTest, AHiddenTargetLeavesTheScreenDarkAndClosed) {
    LoadHost(static_cast<int>(Phase::FORCED_WEAPON_SHOP));
    ASSERT_EQ(Current(), Phase::FORCED_WEAPON_SHOP);
    ASSERT_FALSE(Host()->editPanel->activeSelf());  // the weapon shop tab is not shown
    Engine::Rect hole;
    // No hole does not mean an open screen. Here the phase has a target that is hidden, so touches
    // stay blocked; in a phase with no target at all HoleRect is false too, yet touches pass.
    EXPECT_FALSE(Overlay()->uiMask->HoleRect(hole));
    Tap("EditButton");
    EXPECT_EQ(Presses("EditButton"), 0);
}

TEST_F(S_TutorialPluginTest, TheStoredPhaseSurvivesARestart) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    Tap("ChestsTab");
    ClosePanel();
    ASSERT_EQ(Current(), Phase::FORCED_GACHA);
    EXPECT_EQ(StoredPhase(), static_cast<int>(Phase::FORCED_GACHA));

    // Restart passes no phase to LoadHost, so nothing is written in between and the overlay has
    // only what the first run left behind.
    Restart();
    ASSERT_NE(Overlay(), nullptr);
    // A half-done chest step starts over at the chest page.
    EXPECT_EQ(Current(), Phase::FORCED_TO_GACHA_PANEL);
    Tap("ChestsTab");
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_POPUP);
}

// An account phase of 0 leaves the choice to the stored one: stored 7 with account 0 resumes at
// FORCED_WEAPON_SHOP. Any other account phase here wins: stored 8 with account 1 resumes at
// FORCED_TO_GACHA_PANEL. Stored phases inside the chest step, such as 5, go back to its start.
TEST_F(S_TutorialPluginTest, ResumesAtTheStoredPhase) {
    struct Case {
        std::optional<int> stored;
        int accountPhase;
        std::optional<Phase> resumed;  // none: the overlay waits, taking no touches
    } cases[] = {
        {3, 0, Phase::FORCED_TO_GACHA_PANEL},
        {5, 0, Phase::FORCED_TO_GACHA_PANEL},
        {7, 0, Phase::FORCED_WEAPON_SHOP},
        {9, 0, Phase::FORCED_WEAPON_SHOP_POPUP},
        {6, 0, Phase::FORCED_GACHA_OPEN_PANEL},
        {8, 1, Phase::FORCED_TO_GACHA_PANEL},  // the account's phase comes first
        {0, 0, std::nullopt},
        {99, 0, std::nullopt},  // nothing this overlay knows
    };
    for (const Case& c : cases) {
        // The overlay lives in the persistent scene and would outlast the next scene load, so its
        // whole tree is destroyed and a frame is run before the next row.
        if (Overlay()) Engine::Destroy(&Overlay()->transform().root()->gameObject());
        Frames(1);
        // Must be set before LoadHost, because the overlay picks its phase during the frames that
        // LoadHost runs.
        account.tutorialPhase = c.accountPhase;
        LoadHost(c.stored);
        ASSERT_NE(Overlay(), nullptr);
        if (c.resumed) {
            EXPECT_EQ(Current(), *c.resumed) << *c.stored;
        } else {
            EXPECT_FALSE(Overlay()->BlockerTakesTouches()) << *c.stored;
            Tap("PlayButton");
        }
    }
    // Two rows tap PlayButton, yet the count is 1: it belongs to the host, which each LoadHost
    // loads anew, so this reads the tap of the row with 99.
    EXPECT_EQ(Presses("PlayButton"), 1);
}

TEST_F(S_TutorialPluginTest, AnUnlockedFirstChestSkipsToOpening) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    Corvane::Core::PlayerChestDetails first;
    first.atSlot = 0;
    first.isOpened = true;
    // Given after loading, so the overlay has to look at the chests when the tab is pressed. With
    // slot 0 already unlocked, both the popup and FORCED_GACHA are passed over.
    account.playerChests = {first};
    Tap("ChestsTab");
    EXPECT_EQ(Current(), Phase::FORCED_GACHA_OPEN);
    EXPECT_EQ(StoredPhase(), static_cast<int>(Phase::FORCED_GACHA_OPEN));
}

TEST_F(S_TutorialPluginTest, APhaseWithoutTargetIsClearAndOpen) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    // Set directly instead of walking there, so the darkness and the hole of the phase before must
    // be cleared by the change itself.
    Overlay()->ChangeTutorialLocalPhase(Phase::FORCED_GACHA_OPEN_PANEL);
    EXPECT_FLOAT_EQ(Overlay()->uiBlockerImg->color().a, 0.0f);
    EXPECT_FALSE(Overlay()->BlockerTakesTouches());
    Engine::Rect hole;
    EXPECT_FALSE(Overlay()->uiMask->HoleRect(hole));
    Tap("PlayButton");
    EXPECT_EQ(Presses("PlayButton"), 1);
}

TEST_F(S_TutorialPluginTest, ASecondOverlayRemovesItselfAndChildrenNeedOne) {
    LoadHost(static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    S_TutorialPlugin* first = Overlay();
    Corvane::Core::TutorialOverlayBuilder::Build();
    Frames(1);
    EXPECT_EQ(Overlay(), first);
    // Instance alone would not reveal a second overlay left beside the first, so the persistent
    // scene is counted as well.
    EXPECT_EQ(Engine::SceneManager::PersistentScene().FindAll<S_TutorialPlugin>().size(), 1u);

    // Without an overlay, phase buttons do nothing and children switch themselves off.
    Engine::Destroy(&first->transform().root()->gameObject());
    Frames(1);
    // The value a finished walk leaves behind; with it the host starts without making an overlay.
    Engine::PlayerPrefs::SetInt(S_TutorialPlugin::StoredPhaseKey, -1);
    Engine::SceneManager::LoadScene(TutorialHostScene::SceneName);
    Frames(2);
    Tap("ChestsTab");
    EXPECT_EQ(Presses("ChestsTab"), 1);
    EXPECT_EQ(Overlay(), nullptr);
    Engine::GameObject* chest = Host()->Control("ChestsTab");
    ASSERT_NE(chest->GetComponent<Corvane::Core::S_TutorialPluginChild>(), nullptr);
    EXPECT_FALSE(chest->GetComponent<Corvane::Core::S_TutorialPluginChild>()->enabled());
    EXPECT_FALSE(chest->GetComponent<Corvane::Core::S_TutorialPluginButton>()->enabled());
}

// Anchors run from 0 to 1, left to right and bottom to top. The corners and centres sit on plain
// values, but the middle row is pulled inwards: MIDRIGHT is at x 0.78 and MIDLEFT at 0.38, not at
// 1 and 0.
TEST(S_TutorialPluginPointer, AnchorsFollowThePlacement) {
    using P = Corvane::Core::TutorialPointerPosition;
    struct Case {
        P position;
        Engine::Vector2 anchor;
    } cases[] = {
        {P::TOPRIGHT, {1, 1}},        {P::TOPCENTER, {0.5f, 1}},    {P::TOPLEFT, {0, 1}},
        {P::MIDRIGHT, {0.78f, 0.5f}}, {P::MIDCENTER, {0.5f, 0.5f}}, {P::MIDLEFT, {0.38f, 0.5f}},
        {P::BOTTOMRIGHT, {1, 0}},     {P::BOTTOMCENTER, {0.5f, 0}}, {P::BOTTOMLEFT, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(S_TutorialPlugin::PointerAnchor(c.position), c.anchor)
            << static_cast<int>(c.position);
}

}  // namespace
