/*
 * Runs one chest slot as a small state machine. SetAndInitChest stores the chest record and
 * RefreshChestInfo derives the status from it and from the manager's IsUnlockingChest flag, which
 * the slots share. SetChestSpriteAndStatus then applies that status to the picture, glow and
 * button. While the status is Unlocking, Update counts currentSecondsLeft down; a value of zero or
 * less means no countdown is running. At the end the slot marks the account's record as opened,
 * has the manager rebuild its chests and asks it for the chest popup.
 */
#include "game/meta/chest/S_Chest.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/chest/ChestManager.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/ui/IconsCentre.h"

namespace Corvane::Menu {

using Status = S_Chest::ChestUnlockStatus;
using Phase = Core::TutorialLocalPhaseTracker;

namespace {
// Returns the overlay only when it is in the given phase, so a caller can test the phase and use
// the overlay in one step.
Core::S_TutorialPlugin* TutorialIn(Phase phase) {
    Core::S_TutorialPlugin* overlay = Core::S_TutorialPlugin::Instance();
    return overlay && overlay->CurrentLocalPhase() == phase ? overlay : nullptr;
}
}  // namespace

// Negative time counts as zero and fractions are dropped: 3725.9 seconds gives 1 hour, 2 minutes
// and 5 seconds, "01:02:05". Hours can grow past two digits, so 360000 seconds reads "100:00:00".
std::string S_Chest::ClockText(double seconds) {
    auto two = [](long long v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%02lld", v);
        return std::string(buffer);
    };
    if (seconds < 0) seconds = 0;
    long long hours = static_cast<long long>(std::floor(seconds / 3600.0));
    long long minutes = static_cast<long long>(std::floor(std::fmod(seconds / 60.0, 60.0)));
    long long secs = static_cast<long long>(std::floor(std::fmod(seconds, 60.0)));
    return two(hours) + ":" + two(minutes) + ":" + two(secs);
}

// With 5 minutes per gem, 600 seconds is 10 / 5 = 2 gems, while 605 seconds is about 2.02 and
// rounds up to 3. The check for values below 1 also keeps the division away from zero.
int S_Chest::GemsForInstantUnlock(double secondsLeft, int minutesPerGem) {
    float minutes = static_cast<float>(secondsLeft) / 60.0f;
    if (minutesPerGem < 1) return 1;
    return static_cast<int>(std::ceil(minutes / static_cast<float>(minutesPerGem)));
}

// Leaves minutesPerGem alone while the config is not loaded. Start calls it again to pick up a
// config that arrived after Awake.
void S_Chest::ReadMinutesPerGem() {
    if (auto* info = SDK::GameInfoManager::Instance(); info && info->gameConfig)
        minutesPerGem = info->gameConfig->chestMinutesPerGem;
}

void S_Chest::Awake() {
    ReadMinutesPerGem();
    MetaUi::OnClick(chestButton.get(), this, &S_Chest::OnClickChest);
}

void S_Chest::Start() {
    ReadMinutesPerGem();
}

bool S_Chest::NotInteractable() const {
    return ThisChestUnlockStatus == Status::Empty || ThisChestUnlockStatus == Status::DisplayOnly;
}

// Gives a clean base for a new state: RefreshChestInfo switches on the parts its case needs but
// does not switch off those left from another case.
void S_Chest::HideAllParts() {
    for (auto* part : {&innerGlow, &openNowPriceGroup, &tapToUnlockHint, &unlockingMarker,
                       &unlockingEffect, &unlockCompleteMarker})
        MetaUi::SetActive(*part, false);
    if (countdownText) countdownText->gameObject().SetActive(false);
    if (unlockTimeText) unlockTimeText->gameObject().SetActive(false);
}

void S_Chest::SetAndInitChest(const Core::PlayerChestDetails& chest) {
    HideAllParts();
    _chest = chest;
    auto* info = SDK::GameInfoManager::Instance();
    // Game info and icons are looked up before RefreshChestInfo, which needs them for the unlock
    // time and the sprite. Either may be null.
    _gameInfo = info ? info->GetChestInfo(chest.chestType) : nullptr;
    _iconGroup = Core::IconsCentre::Instance().GetChestIconGroup(chest.chestType);
    RefreshChestInfo();
    // In this tutorial phase the slot presses itself. The phase is read after the refresh, because
    // refreshing an opened chest can itself ask the tutorial for this phase.
    if (TutorialIn(Phase::FORCED_GACHA_OPEN)) OnClickChest();
}

void S_Chest::SetSlotAsEmptyChest() {
    HideAllParts();
    _chest.reset();
    _gameInfo = nullptr;
    _iconGroup = nullptr;
    // Clears the countdown so that a later chest in this slot can start its own;
    // SetChestToUnlocking ignores a new time while the old one is above zero.
    currentSecondsLeft = -1.0;
    SetChestSpriteAndStatus(Status::Empty);
}

// The order of the tests matters. An opened chest is shown as complete even while another unlock
// runs. Otherwise, during an unlock, time remaining marks the chest being unlocked, and a chest
// without any becomes DisplayOnly and ignores clicks.
void S_Chest::RefreshChestInfo() {
    if (!_chest) return;
    if (_chest->isOpened) {
        MetaUi::SetActive(unlockCompleteMarker, true);
        SetChestSpriteAndStatus(Status::UnlockComplete);
        return;
    }
    if (manager && manager->IsUnlockingChest) {
        if (_chest->timeRemaining > 0) {
            MetaUi::SetActive(openNowPriceGroup, true);
            MetaUi::SetActive(unlockingEffect, true);
            MetaUi::SetActive(unlockingMarker, true);
            if (countdownText) countdownText->gameObject().SetActive(true);
            SetChestToUnlocking(_chest->timeRemaining);
        } else {
            SetChestSpriteAndStatus(Status::DisplayOnly);
        }
        return;
    }
    MetaUi::SetActive(tapToUnlockHint, true);
    if (unlockTimeText) {
        unlockTimeText->gameObject().SetActive(true);
        unlockTimeText->SetText(ClockText(_gameInfo ? _gameInfo->unlock_time : 0));
    }
    SetChestSpriteAndStatus(Status::NotUnlocked);
}

// Starts from an enabled button and a visible picture, then takes them away for a slot without a
// chest, so nothing carries over from the previous status. With no icon group the sprite name
// stays empty.
void S_Chest::SetChestSpriteAndStatus(Status status) {
    if (chestButton) chestButton->interactable = true;
    if (chestImage) chestImage->gameObject().SetActive(true);
    ThisChestUnlockStatus = status;
    if (!_chest) {
        MetaUi::SetActive(innerGlow, false);
        if (chestImage) chestImage->gameObject().SetActive(false);
        if (chestButton) chestButton->interactable = false;
    }
    std::string sprite;
    if (_iconGroup) {
        switch (status) {
            case Status::NotUnlocked:
            case Status::DisplayOnly:
                sprite = _iconGroup->notUnlockedSprite;
                break;
            case Status::Unlocking:
                sprite = _iconGroup->unlockingSprite;
                break;
            case Status::UnlockComplete:
                sprite = _iconGroup->unlockedSprite;
                break;
            case Status::Empty:
                break;
        }
    }
    if (chestImage) {
        chestImage->SetSprite(sprite);
        if (status == Status::Empty) chestImage->gameObject().SetActive(false);
    }
    MetaUi::SetActive(innerGlow, status == Status::UnlockComplete);
    if (status == Status::Empty && chestButton) chestButton->interactable = false;
    // A finished chest moves the forced chest tutorial on, but only from FORCED_GACHA, so in other
    // phases it changes nothing.
    if (status == Status::UnlockComplete)
        if (auto* overlay = TutorialIn(Phase::FORCED_GACHA))
            overlay->ChangeTutorialLocalPhase(Phase::FORCED_GACHA_OPEN);
}

void S_Chest::SetChestToUnlocking(double secondsLeft) {
    // Takes the given time only when no countdown is running. A slot at 120.4 seconds that is
    // refreshed with 125 keeps 120.4.
    if (secondsLeft > 0 && currentSecondsLeft <= 0) {
        currentSecondsLeft = secondsLeft;
        _secondAccumulator = 0.0f;
        // Shown at once, so an instant open right after the unlock offers the real price.
        if (countdownText) countdownText->SetText(ClockText(currentSecondsLeft));
        UpdateGemForInstantUnlock();
    }
    if (manager) manager->IsUnlockingChest = true;
    MetaUi::SetActive(openNowPriceGroup, true);
    SetChestSpriteAndStatus(Status::Unlocking);
}

void S_Chest::Update() {
    if (ThisChestUnlockStatus != Status::Unlocking) return;
    // Tested before the subtraction, so the chest completes on the frame after the time crosses
    // zero.
    if (currentSecondsLeft <= 0) {
        SetChestToUnlockComplete();
        return;
    }
    float dt = Engine::Time::deltaTime();
    currentSecondsLeft -= dt;
    _secondAccumulator += dt;
    // The clock text and gem price are rewritten about once a second instead of each frame.
    // Resetting the accumulator affects only that rhythm, since the time left is reduced by the
    // frame time separately.
    if (_secondAccumulator >= 1.0f) {
        _secondAccumulator = 0.0f;
        if (countdownText) countdownText->SetText(ClockText(currentSecondsLeft));
        UpdateGemForInstantUnlock();
    }
}

void S_Chest::UpdateGemForInstantUnlock() {
    currentGemsReqInstaUnlock = GemsForInstantUnlock(currentSecondsLeft, minutesPerGem);
    if (priceText) priceText->SetText(std::to_string(currentGemsReqInstaUnlock));
}

void S_Chest::SetChestToUnlockComplete() {
    // Leaving Unlocking first stops Update from completing the same countdown again.
    SetChestSpriteAndStatus(Status::UnlockComplete);
    currentSecondsLeft = -1.0;
    // The stored account is changed before InitChestInfo runs, so whatever that call reads from
    // the account already has this chest opened with no time left.
    if (auto& account = SDK::AccountManager::Instance()->GetAccountDetails())
        for (auto& chest : account->playerChests)
            if (chest.atSlot == ChestSlot) {
                chest.isOpened = true;
                chest.timeRemaining = 0;
            }
    // The rebuild may destroy this slot, so self is tested before the manager member is read
    // again.
    Engine::Ref<S_Chest> self(this);
    if (!manager) return;
    manager->InitChestInfo();
    if (self && manager) manager->OpenChestPopupInfo(this);
}

void S_Chest::OnClickChest() {
    if (NotInteractable() || !manager) return;
    manager->OpenChestPopupInfo(this);
}

}  // namespace Corvane::Menu
