/*
 * Takes the player from the search for an opponent to the start of the match. InitSetup fills the
 * local side and starts two endless coroutines, one for the opponent preview and one for the tips.
 * Both ways of finding an opponent meet in Found, which ends the preview, shows the real opponent
 * and starts the coroutine that waits for the animation and then calls the web service. Success
 * goes to onStartMatch; failure shows a message whose callback starts that last coroutine again.
 */
#include "game/menu/FindingMatchPopup.h"

#include "common/records/EnumNames.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/menu/MenuLook.h"
#include "game/net/GlobalPun.h"
#include "game/telemetry/TrackingEngine.h"
#include "game/ui/Messager.h"

namespace Corvane::Menu {

// Each picture is optional and skipped when unset. The hands take the character's tint so that
// they match its body; the weapon keeps its own colours.
void MatchFigure::Show(Core::CharacterType characterType, Core::WeaponType weaponType) const {
    if (character) {
        character->SetSprite(MenuLook::CharacterBody(characterType));
        character->SetColor(MenuLook::CharacterTint(characterType));
    }
    if (weapon) weapon->SetSprite(MenuLook::WeaponPicture(weaponType));
    for (const auto& hand : {frontHand, backHand})
        if (hand) hand->SetColor(MenuLook::CharacterTint(characterType));
}

void FindingMatchPopup::InitSetup(Core::CharacterType localCharacter, Core::WeaponType localWeapon,
                                  std::function<void()> onCancel) {
    if (auto* pun = Gameplay::GlobalPun::Instance()) pun->ResetAllGlobalVar();
    if (cancelButton && onCancel) cancelButton->onClick().Add(std::move(onCancel));
    localPlayer.Show(localCharacter, localWeapon);
    ShowOpponent(_opponentCharacterType, _opponentWeaponType);
    // A repeated setup first ends the old preview, or two of them would change the opponent's
    // picture by turns.
    if (_preview.IsRunning()) StopCoroutine(_preview);
    _preview = StartCoroutine(IeOpponentPreview());
    for (const char* term : {"Matchmaking/ReplaceableTips1", "Matchmaking/ReplaceableTips2",
                             "Matchmaking/ReplaceableTips3"}) {
        std::string tip;
        // A term without a translation, or with an empty one, is left out, so the list may hold
        // fewer than three tips or none.
        if (Engine::Localisation::TryGet(term, tip) && !tip.empty()) tipsData.push_back(tip);
    }
    _tips = StartCoroutine(IeTips());
}

void FindingMatchPopup::ShowOpponent(Core::CharacterType character, Core::WeaponType weapon) {
    // The shown pair is kept apart from _opponentCharacterType and _opponentWeaponType, which stay
    // as the starting pair that the preview avoids.
    _shownCharacter = character;
    _shownWeapon = weapon;
    opponent.Show(character, weapon);
}

// Runs until it is stopped from outside, which Found does. The time left is counted down frame by
// frame: at 0.8 and frames of 0.25 seconds it falls to 0.55, 0.3, 0.05 and -0.2, so the picture
// changes after the fourth frame.
Engine::Coroutine FindingMatchPopup::IeOpponentPreview() {
    co_await Engine::NextFrame{};
    for (;;) {
        float left = timeTillRotation;
        while (left > 0.0f) {
            co_await Engine::NextFrame{};
            left -= Engine::Time::deltaTime();
        }
        Core::CharacterType character;
        Core::WeaponType weapon;
        // Draws again only when both character and weapon equal the starting pair; one of them
        // alone may match. The test is not against the pair shown last, so the same preview can
        // come up twice running.
        do {
            character = static_cast<Core::CharacterType>(Engine::EngineRandom::Range(0, 8));
            weapon = static_cast<Core::WeaponType>(Engine::EngineRandom::Range(0, 9));
        } while (character == _opponentCharacterType && weapon == _opponentWeaponType);
        ShowOpponent(character, weapon);
    }
}

Engine::Coroutine FindingMatchPopup::IeTips() {
    for (;;) {
        if (!tipsData.empty() && tipText) {
            // The upper bound is exclusive: with three tips the pick is 0, 1 or 2. An empty list
            // never gets here, and the loop just waits for the next round.
            int pick = Engine::EngineRandom::Range(0, static_cast<int>(tipsData.size()));
            tipText->SetText(tipsData[static_cast<size_t>(pick)]);
        }
        co_await Engine::WaitForSeconds{timeForTipsShuffle};
    }
}

void FindingMatchPopup::Found(Core::CharacterType character, Core::WeaponType weapon,
                              const std::string& name, int trophies, bool tutorial) {
    // The preview has to end before the real opponent is shown, or its next change would paint a
    // random figure over it.
    if (_preview.IsRunning()) StopCoroutine(_preview);
    _preview = {};
    _found = true;
    if (magnifyingGlassAnimator) magnifyingGlassAnimator->SetBool("OpponentFound", true);
    if (statusText) statusText->SetText(Engine::Localisation::Get("Matchmaking/OpponentFoundMsg"));
    if (contentPanelAnimator && contentPanelAnimator->HasState("Found"))
        contentPanelAnimator->Play("Found", 0.0f);
    ShowOpponent(character, weapon);
    if (opponentNameText) opponentNameText->SetText(name);
    if (opponentTrophyText) opponentTrophyText->SetText(std::to_string(trophies));
    // A start still waiting from an earlier call is replaced, so that two waits don't both ask for
    // a match.
    if (_start.IsRunning()) StopCoroutine(_start);
    _start = StartCoroutine(IeLoadLevelAfterOpponentShown(tutorial));
}

void FindingMatchPopup::OnOpponentFound(Core::CharacterType character, Core::WeaponType weapon,
                                        const std::string& name, int trophies) {
    Found(character, weapon, name, trophies, false);
}

void FindingMatchPopup::OnOpponentFound_Tutorial(Core::CharacterType character,
                                                 Core::WeaponType weapon, const std::string& name,
                                                 int trophies) {
    // The name and trophies are stored in the preferences before the popup moves on, so they
    // outlast it.
    Engine::PlayerPrefs::SetString("CachedBotName", name);
    Engine::PlayerPrefs::SetInt("CachedBotTrophy", trophies);
    Found(character, weapon, name, trophies, true);
}

Engine::Coroutine FindingMatchPopup::IeLoadLevelAfterOpponentShown(bool tutorial) {
    // Waits for the frame to end so that the animator can enter the state just played before its
    // duration is read. Without an animator the duration is 0 and only endAnimationDelay remains;
    // a state of 1 second and a delay of 1.2 give about 2.2 seconds.
    co_await Engine::WaitForEndOfFrame{};
    float left = contentPanelAnimator ? contentPanelAnimator->CurrentStateDuration() : 0.0f;
    while (left > 0.0f) {
        co_await Engine::NextFrame{};
        left -= Engine::Time::deltaTime();
    }
    co_await Engine::WaitForSeconds{endAnimationDelay};
    ++_startAttempts;
    auto* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) co_return;
    // The answer may come after the popup is gone, so the callbacks hold a Ref and test it instead
    // of using this. If the popup is gone, a success neither tracks anything nor calls
    // onStartMatch.
    Engine::Ref<FindingMatchPopup> self(this);
    api->StartMatch(
        tutorial ? std::string("Tutorial match") : roomName,
        [self, tutorial] {
            if (!self) return;
            if (!tutorial) {
                using Logging::TrackingEngine;
                TrackingEngine::TrackPlayerPlayGamePerDay();
                const auto& account = SDK::AccountManager::Instance()->accountDetails;
                // With no account details or no equipped weapon, 0 is sent as the weapon.
                TrackingEngine::TrackPlayerStartWeapon(
                    account && account->equippedWeapon
                        ? static_cast<int>(account->equippedWeapon->weaponType)
                        : 0);
                if (Engine::PlayerPrefs::HasKey("TutorialJustEnded") &&
                    Engine::PlayerPrefs::GetBool("TutorialJustEnded"))
                    TrackingEngine::TrackFirstGameAfterTutorial();
            }
            if (self->onStartMatch) self->onStartMatch(tutorial);
        },
        [self, tutorial](const Core::GenericJson& error) {
            if (self) self->OnStartMatchFailed(error, tutorial);
        });
}

void FindingMatchPopup::OnStartMatchFailed(const Core::GenericJson& error, bool tutorial) {
    Engine::Ref<FindingMatchPopup> self(this);
    Core::Messager::ShowMessage(
        Engine::Localisation::Get("ErrorMsg/FailErrorHead"), error.message, [self, tutorial] {
            // Retrying runs the whole coroutine again, including its waits, and raises the attempt
            // count once more. The tutorial flag is carried along so that the retry asks for the
            // same kind of match.
            if (self)
                self->_start = self->StartCoroutine(self->IeLoadLevelAfterOpponentShown(tutorial));
        });
}

}  // namespace Corvane::Menu
