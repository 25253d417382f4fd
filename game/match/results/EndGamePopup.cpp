/*
 * Presents a finished match: stars one after another, a win, loss or draw banner beside a running
 * trophy count, then the final figures and an earned chest. OnEnable resets the view and starts
 * the reveal coroutine, and InitSetup must supply the results within that frame, because the
 * coroutine reads them after its first wait. Skipping sets _skipAnim, which the running animations
 * poll. Proceeding refreshes the account and then goes to the menu; a failed refresh shows a
 * message that leads to another try.
 */
#include "game/match/results/EndGamePopup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/ui/IconTables.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/SceneNames.h"
#include "game/ui/SceneTransition.h"

namespace Corvane::Gameplay::UI {

namespace {
void SetActive(Engine::GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

// For components: it is the owning game object that gets switched, and an unlinked part is
// skipped.
template <class T>
void SetActive(const Engine::Ref<T>& part, bool active) {
    if (part) SetActive(&part->gameObject(), active);
}

// A separate overload for game object references, since the template above would call gameObject()
// on them.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    SetActive(object.get(), active);
}

// Clamps before narrowing: -1 becomes 0, whereas casting it directly would give 255.
uint8_t ClampStars(int stars) {
    return static_cast<uint8_t>(std::clamp(stars, 0, EndGamePopup::MaxStars));
}
}  // namespace

void EndGamePopup::Awake() {
    SetActive(gainLossTrophyIndicator, false);
    // The handlers hold a reference they check, so a click that arrives after the popup is gone
    // does nothing.
    Engine::Ref<EndGamePopup> self(this);
    if (proceedButton)
        proceedButton->onClick().Add([self] {
            if (self) self->OnProceedButtonPressed();
        });
    if (skipAnimButton)
        skipAnimButton->onClick().Add([self] {
            if (self) self->OnSkipAnimButtonPressed();
        });
    if (watchReplayButton)
        watchReplayButton->onClick().Add([self] {
            if (self && self->onWatchReplay) self->onWatchReplay();
        });
}

void EndGamePopup::OnEnable() {
    _skipAnim = false;
    SetActive(skipAnimButton, true);
    // onWatchReplay has to be assigned before the popup is enabled, or the replay button stays
    // hidden.
    SetActive(watchReplayButton, static_cast<bool>(onWatchReplay));
    SetActive(chestEarnedObject, false);
    SetActive(backgroundImg, false);
    SetActive(localPlayerWonTextAnimator, false);
    SetActive(localPlayerLostTextAnimator, false);
    SetActive(localPlayerDrawTextAnimator, false);
    _reveal = StartCoroutine(IeRevealSequence());
}

void EndGamePopup::InitSetup(const std::string& opponentName, const std::string& localPlayerName,
                             int opponentStarsEarned, int localPlayerStarsEarned,
                             const ScoreUploadResult& resultData,
                             const std::vector<Core::EventsData>& eventDatas) {
    if (opponentNameText)
        opponentNameText->SetText(opponentName.empty() ? UnnamedOpponent : opponentName);
    if (localPlayerNameText) localPlayerNameText->SetText(localPlayerName);
    // A side that started with more hit points than stars could show a negative or a fourth
    // star otherwise.
    _opponentStarsEarned = ClampStars(opponentStarsEarned);
    _localPlayerStarsEarned = ClampStars(localPlayerStarsEarned);
    _localPlayerWon = _localPlayerStarsEarned > _opponentStarsEarned;
    _trophiesEarned = resultData.trophyChange;
    _coinsEarned = resultData.goldGet;

    // Cleared first so that a chest from an earlier setup is not shown again; _wonChest turns true
    // only once the chest's entry is found.
    _wonChest = false;
    selectedChestInfo = nullptr;
    if (resultData.chestGet != static_cast<int>(Core::ChestType::None)) {
        // A manager set on the popup takes precedence over the shared instance.
        SDK::GameInfoManager* config =
            gameInfoManager ? gameInfoManager : SDK::GameInfoManager::Instance();
        if (config)
            selectedChestInfo =
                config->GetChestInfo(static_cast<Core::ChestType>(resultData.chestGet));
        if (selectedChestInfo) {
            _wonChest = true;
            if (chestEarnedText) chestEarnedText->SetText(selectedChestInfo->chest_name);
            if (chestEarnedImg && selectedChestInfo->chestIcons)
                chestEarnedImg->SetSprite(selectedChestInfo->chestIcons->unlockedSprite);
        } else {
            // A chest the configuration does not know would show an empty box: leave it out.
            Engine::Log::Warning("EndGamePopup: no chest entry for chest type " +
                                 std::to_string(resultData.chestGet));
        }
    }

    const auto& showPanel = onEndGameShowPanel ? onEndGameShowPanel : defaultEndGameShowPanel;
    for (const Core::EventsData& event : eventDatas)
        if (showPanel) showPanel(extraDetailPanelSpawnAt.get(), event.event_data, event.event_type);
}

// Compares the clamped counts; equal counts fall through to the draw banner. ResultBackground
// makes the same comparisons, and the two must stay in step.
Engine::Animator* EndGamePopup::ResultBanner() const {
    if (_localPlayerStarsEarned > _opponentStarsEarned) return localPlayerWonTextAnimator.get();
    if (_localPlayerStarsEarned < _opponentStarsEarned) return localPlayerLostTextAnimator.get();
    return localPlayerDrawTextAnimator.get();
}

const std::string& EndGamePopup::ResultBackground() const {
    if (_localPlayerStarsEarned > _opponentStarsEarned) return winBg;
    if (_localPlayerStarsEarned < _opponentStarsEarned) return loseBg;
    return drawBg;
}

Engine::Coroutine EndGamePopup::IeRevealSequence() {
    // InitSetup runs in the same frame as the showing.
    co_await Engine::WaitForEndOfFrame{};

    const Engine::Ref<Engine::Animator> opponentStars[] = {
        opponentStar1Animator, opponentStar2Animator, opponentStar3Animator};
    // Awaiting inside the loop plays the stars in turn. With two stars earned, k = 0 and 1 play
    // and k = 2 does not; an unlinked star is passed over.
    for (int k = 0; k < MaxStars; ++k)
        if (_opponentStarsEarned > k && opponentStars[k])
            co_await IeStarAnimation(opponentStars[k].get());
    const Engine::Ref<Engine::Animator> localStars[] = {
        localPlayerStar1Animator, localPlayerStar2Animator, localPlayerStar3Animator};
    for (int k = 0; k < MaxStars; ++k)
        if (_localPlayerStarsEarned > k && localStars[k])
            co_await IeStarAnimation(localStars[k].get());

    // Started without co_await, so the banner plays while the trophies count up. The final result
    // waits for the count alone and may appear before the banner has finished.
    StartCoroutine(IeBannerAnimation());
    co_await IeTrophyCountUp(_trophiesEarned, trophyEarnedText.get());
    ShowFinalResult();
}

// Writes the end state outright, including the trophy total, so the result does not depend on how
// the count-up ended.
void EndGamePopup::ShowFinalResult() {
    if (trophyEarnedText) trophyEarnedText->SetText(std::to_string(_trophiesEarned));
    if (gainLossTrophyIndicator) {
        gainLossTrophyIndicator->SetSprite(_trophiesEarned < 0 ? lossTrophySprite
                                                               : gainTrophySprite);
        // An unchanged count is neither a gain nor a loss: an up arrow would promise one.
        SetActive(gainLossTrophyIndicator, _trophiesEarned != 0);
    }
    if (_wonChest) SetActive(chestEarnedObject, true);
    SetActive(skipAnimButton, false);
}

Engine::Coroutine EndGamePopup::IeStarAnimation(Engine::Animator* star) {
    Engine::Ref<Engine::Animator> animator(star);
    animator->Play(StarRewardState, 0.0f);
    co_await IePlayUntilDoneOrSkipped(star, StarRewardState);
}

Engine::Coroutine EndGamePopup::IeBannerAnimation() {
    Engine::Animator* banner = ResultBanner();
    if (backgroundImg) {
        backgroundImg->SetSprite(ResultBackground());
        SetActive(backgroundImg, true);
    }
    if (!banner) co_return;
    SetActive(&banner->gameObject(), true);
    co_await IePlayUntilDoneOrSkipped(banner, BannerInitState);
}

// Waits for the duration of the animator's current state, counted down by deltaTime. On a skip it
// jumps skipToEndOf to normalised time 1, its end. As _skipAnim stays set until the next OnEnable,
// animations started after a skip jump to their end as well.
Engine::Coroutine EndGamePopup::IePlayUntilDoneOrSkipped(Engine::Animator* animator,
                                                         const std::string& skipToEndOf) {
    Engine::Ref<Engine::Animator> held(animator);
    // Gives the animator a frame to enter the state just requested, so that the duration read is
    // that state's.
    co_await Engine::WaitForEndOfFrame{};
    // The animator can be destroyed while the coroutine is suspended, so the reference is tested
    // after each wait.
    if (!held) co_return;
    float remaining = held->CurrentStateDuration();
    while (true) {
        co_await Engine::WaitForEndOfFrame{};
        if (!held) co_return;
        remaining -= Engine::Time::deltaTime();
        if (_skipAnim) {
            held->Play(skipToEndOf, 1.0f);
            co_return;
        }
        if (remaining <= 0.0f) co_return;
    }
}

Engine::Coroutine EndGamePopup::IeTrophyCountUp(int value, Engine::Text* text) {
    Engine::Ref<Engine::Text> shown(text);
    auto show = [&shown](int v) {
        if (shown) shown->SetText(std::to_string(v));
    };
    // Whole steps per tick: a positive change takes about 1.25 s, a loss shows at the first.
    const double ticksToCountUp = std::ceil(value / static_cast<double>(TrophyCountUpSeconds));
    // Covers no change and also small losses: a quotient between -1 and 0 rounds up to zero.
    if (value == 0 || ticksToCountUp == 0.0) {
        show(value);
        co_return;
    }
    const int step = static_cast<int>(std::ceil(ticksToCountUp / 10.0));
    int count = 0;
    while (count != value) {
        co_await Engine::WaitForSeconds{TrophyTickSeconds};
        count += step;
        // Cuts an overshoot back to the value, without which the loop would run past it: with a
        // step of 4, a gain of 10 shows 4, 8, then 10. A skip leaves by the same way.
        if (_skipAnim || value < count) count = value;
        show(count);
    }
}

void EndGamePopup::OnSkipAnimButtonPressed() {
    _skipAnim = true;
    SetActive(skipAnimButton, false);
}

void EndGamePopup::OnProceedButtonPressed() {
    if (!accountDetailClient) {
        // Nothing to refresh the account from: going back is all that is left to do.
        Engine::Log::Warning("EndGamePopup: no account service; back to the menu unrefreshed");
        OnAccountDetailGetSuccess();
        return;
    }
    Core::LoadingPanel::Loading(true);
    Engine::Ref<EndGamePopup> self(this);
    accountDetailClient->GetAccountDetail(
        [self] {
            if (self) self->OnAccountDetailGetSuccess();
        },
        [self](const Core::GenericJson& failure) {
            if (self) self->OnAccountDetailGetFailed(failure);
        });
}

// Takes down the loading panel before leaving. A loadScene callback, when set, replaces the usual
// scene transition.
void EndGamePopup::OnAccountDetailGetSuccess() {
    Core::LoadingPanel::Loading(false);
    if (loadScene)
        loadScene(Core::SceneNames::MenuScene);
    else
        Core::SceneTransition::PerformTransition(Core::SceneNames::MenuScene);
}

void EndGamePopup::OnAccountDetailGetFailed(const Core::GenericJson& failure) {
    Core::LoadingPanel::Loading(false);
    Engine::Ref<EndGamePopup> self(this);
    // The message's callback runs the whole proceed step again, so a lasting failure repeats
    // request and message until one request succeeds.
    Core::Messager::ShowMessage(Engine::Localisation::Get(FailTitleTerm), failure.description,
                                [self] {
                                    if (self) self->OnProceedButtonPressed();
                                });
}

}  // namespace Corvane::Gameplay::UI
