/*
 * Runs the menu scene outside matchmaking: it fills the header from the account, tells the pages
 * which of them is shown and opens the popups and the edit panel. Awake hooks the account's
 * balance callbacks, the first-run overlay and the page row; Start then fills the header,
 * registers the matchmaking callbacks and sets the markers. Page changes count only once the row
 * has settled on its start page, which _pagesReady records. Callbacks that touch the scene hold a
 * Ref to it and test it when they run, because they can fire after the scene is gone.
 */
#include "game/menu/MenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/menu/LeaderboardPopup.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MenuPhotonManager.h"
#include "game/menu/NavigatorManager.h"
#include "game/menu/S_MenuScrolling.h"
#include "game/menu/SeenNews.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/ICharacterCarousel.h"
#include "game/ui/IEditPanel.h"
#include "game/ui/IMenuPage.h"
#include "game/ui/IShopPopup.h"
#include "game/ui/MenuPagePaths.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/S_AudioManager.h"

namespace Corvane::Menu {

using SDK::AccountManager;

void MenuScene::Awake() {
    AccountManager* accounts = AccountManager::Instance();
    Engine::Ref<MenuScene> self(this);
    // The account manager holds one callback for each balance, so setting it here replaces the one
    // before, and OnDestroy has to clear it.
    accounts->OnGemAmountChangedAction = [self] {
        if (self && self->gemText)
            self->gemText->SetText(std::to_string(AccountManager::Instance()->AccountGems()));
    };
    accounts->OnCoinAmountChangedAction = [self] {
        if (self && self->coinText)
            self->coinText->SetText(std::to_string(AccountManager::Instance()->AccountCoins()));
    };
    Core::S_AudioManager::PlayBGMusic(Core::BackgroundMusic::Menu);
    // An unfinished first run goes on over the menu.
    if (Engine::PlayerPrefs::GetInt(Core::S_TutorialPlugin::StoredPhaseKey, -1) != -1)
        if (Core::S_TutorialPlugin* overlay = Core::S_TutorialPlugin::Ensure(&gameObject())) {
            Core::TutorialSteps::AttachTo(gameObject());
            // The weapon steps happen in the edit panel: a walk resumed there opens it.
            using Phase = Core::TutorialLocalPhaseTracker;
            for (Phase phase : {Phase::FORCED_WEAPON_SHOP, Phase::FORCED_WEAPON_SHOP_POPUP})
                overlay->OnTutorialStartAction(phase, [self] {
                    // Both weapon phases run this handler, so the second one usually finds the
                    // panel open already and must not open it again.
                    if (self && !(self->editPanel && self->editPanel->activeSelf()))
                        self->OnClickEditCharacter();
                });
        }
    // Without a row this hook is not set, _pagesReady stays false and ShowPage does nothing.
    if (menuScrolling)
        menuScrolling->onInitComplete = [self] {
            if (!self || !self->menuScrolling) return;
            self->menuScrolling->InstantGoToIndex(self->startPage);
            // The set-up's settle on the first page is no visit to it.
            self->_pagesReady = true;
            // The start page has to be announced by hand, since any change reported while the row
            // was settling was dropped by ShowPage.
            self->ShowPage(self->startPage);
        };
}

void MenuScene::ShowPage(int page) {
    if (!_pagesReady) return;
    // Listeners on the other pages are told false, so they can stop as well as start. With three
    // pages and page 1 shown they hear false, true, false. An empty slot is skipped but keeps its
    // index, and a page number outside the row hides them all.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]) continue;
        for (auto* listener : pages[i]->GetComponentsInChildren<Core::IMenuPage>(true))
            listener->OnMenuPageShown(static_cast<int>(i) == page);
    }
}

void MenuScene::OnDestroy() {
    // The account manager may already be gone when the scene is torn down, hence the test that
    // Awake does without.
    if (auto* accounts = AccountManager::Instance()) {
        accounts->OnGemAmountChangedAction = nullptr;
        accounts->OnCoinAmountChangedAction = nullptr;
    }
}

void MenuScene::Start() {
    UpdatePlayerDetails();
    RegisterMatchmakingCallbacks();
    CheckForDCPenalty();
    if (unreadNewsMarker) unreadNewsMarker->SetActive(HaveUnreadNews());
    if (auto* overlay = Core::S_TutorialPlugin::Instance()) overlay->ChangePhaseDelay();
    if (navigatorManager && !navigatorManager->highlights.empty()) {
        // The start page is clamped to the highlights there are: with three of them, -1 gives 0, 1
        // stays 1 and 5 gives 2. The check for an empty list above matters, because size() - 1
        // would wrap round to a huge number.
        size_t page = static_cast<size_t>(std::max(startPage, 0));
        navigatorManager->EnableNavigator(
            navigatorManager->highlights[std::min(page, navigatorManager->highlights.size() - 1)]
                .get());
    }
}

void MenuScene::UpdatePlayerDetails() {
    const auto& account = AccountManager::Instance()->accountDetails;
    // Without account details the header keeps the texts it was built with.
    if (!account) return;
    if (coinText) coinText->SetText(std::to_string(account->coinBalance));
    if (gemText) gemText->SetText(std::to_string(account->gemBalance));
    if (trophyText) trophyText->SetText(std::to_string(account->currentTrophy));
    if (usernameText) usernameText->SetText(account->username);
    if (avatarImage) {
        // An account with no equipped character shows JonesJr, so the avatar always has a sprite
        // and a tint.
        Core::CharacterType character = account->equippedCharacter
                                            ? account->equippedCharacter->characterType
                                            : Core::CharacterType::JonesJr;
        avatarImage->SetSprite(MenuLook::CharacterRound(character));
        avatarImage->SetColor(MenuLook::CharacterTint(character));
    }
    // A rank of 0 or less means unranked. The number and its caption are separate objects under
    // the header, so both have to be switched.
    const bool ranked = account->rank > 0;
    if (rankText) {
        rankText->gameObject().SetActive(ranked);
        if (ranked) rankText->SetText(std::to_string(account->rank));
    }
    if (rankHeader) rankHeader->SetActive(ranked);
}

void MenuScene::RefreshPlayerRank(int rank) {
    if (rankText) rankText->SetText(std::to_string(rank));
}

bool MenuScene::HaveUnreadNews() {
    // Until the key for seen news has been stored, nothing counts as unread and the marker stays
    // hidden; the same goes for a missing game configuration.
    if (!Engine::PlayerPrefs::HasKey(SeenNews::Key)) return false;
    const auto& config = SDK::GameInfoManager::Instance()->gameConfig;
    if (!config) return false;
    return SeenNews::Load().HasUnread(config->allNewsId);
}

void MenuScene::CheckForDCPenalty() {
    auto& account = AccountManager::Instance()->accountDetails;
    // Runs on each Start, so a penalty that has not been acknowledged is shown again the next time
    // the menu opens.
    if (!account || !account->dcPenalty) return;
    Core::Messager::ShowMessage(
        Engine::Localisation::Get("General/DcPenaltyHeader"),
        Engine::Localisation::GetFormatted("General/DcPenaltyMsg",
                                           {std::to_string(account->dcPenalty->trophyDeduct)}),
        [] {
            // The penalty is cleared from the message's callback, not when the message is shown.
            // The account is looked up afresh because its details may have been replaced or
            // dropped in between.
            if (auto& a = AccountManager::Instance()->accountDetails) a->dcPenalty.reset();
        });
}

void MenuScene::OnClickShop() {
    Engine::Ref<MenuScene> self(this);
    OpenPopup<Core::IShopPopup>(Core::PopupPaths::ShopPopup, {}, [self](Core::IShopPopup*) {
        // The shop can change what the carousels should show, so they are restored in this last
        // callback; OpenShopToPremium has to do the same.
        if (self) self->RestoreCharacterCarousels();
    });
}

void MenuScene::OpenShopToPremium() {
    Engine::Ref<MenuScene> self(this);
    OpenPopup<Core::IShopPopup>(
        Core::PopupPaths::ShopPopup,
        [](Core::IShopPopup* shop) {
            if (shop) shop->ScrollToPremiumPage();
        },
        [self](Core::IShopPopup*) {
            if (self) self->RestoreCharacterCarousels();
        },
        0.1f);
}

void MenuScene::RestoreCharacterCarousels() {
    for (auto* carousel : gameObject().GetComponentsInChildren<Core::ICharacterCarousel>(true))
        carousel->RestoreAfterShop();
}

void MenuScene::OnClickLeaderboard() {
    Engine::Ref<MenuScene> self(this);
    OpenPopup<LeaderboardPopup>(Core::PopupPaths::LeaderboardPopup,
                                [self](LeaderboardPopup* popup) {
                                    if (popup && self)
                                        popup->AddOnSuccessGetLeaderboardCallback([self](int rank) {
                                            // The rank arrives after the popup has fetched its
                                            // list, by which time the menu may be gone, so the Ref
                                            // is tested a second time.
                                            if (self) self->RefreshPlayerRank(rank);
                                        });
                                });
}

void MenuScene::OnClickTVNews() {
    Engine::Ref<MenuScene> self(this);
    OpenPopup<Core::Popup>(Core::PopupPaths::NewsPanelPopup, [self](Core::Popup*) {
        // The marker goes out in the popup's callback rather than on the click itself.
        if (self && self->unreadNewsMarker) self->unreadNewsMarker->SetActive(false);
    });
}

void MenuScene::OnClickSettings() {
    OpenPopup<Core::Popup>(Core::PopupPaths::SettingsPopup);
}

void MenuScene::OnClickEditCharacter() {
    if (editPanel) {
        // The panel puts itself into editing when it becomes active.
        editPanel->SetActive(true);
    } else if (Engine::Prefabs::Has(Core::MenuPagePaths::EditPanel)) {
        // Over everything else on the menu's canvas...
        editPanel = Engine::Prefabs::Instantiate(Core::MenuPagePaths::EditPanel, &gameObject());
        // A save there changes the equipped character the header shows.
        if (editPanel)
            if (auto* panel = editPanel->GetComponentInChildren<Core::IEditPanel>(true)) {
                Engine::Ref<MenuScene> self(this);
                // Set once, when the panel is made, and still in force each time it is reopened.
                panel->SetOnClosed([self] {
                    if (self) self->UpdatePlayerDetails();
                });
            }
    }
    // ... but behind a first-run panel already open (a walk resumed at the weapons' panel).
    if (auto* overlay = Core::S_TutorialPlugin::Instance())
        if (Core::Popup* panel = overlay->OpenPanel())
            for (Engine::Transform* t = &panel->transform(); t; t = t->parent())
                if (t->parent() == &transform()) {
                    t->SetAsLastSibling();
                    break;
                }
}

}  // namespace Corvane::Menu
