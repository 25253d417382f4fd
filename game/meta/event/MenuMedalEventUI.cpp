/*
 * Runs the page from loading its data to the end of a draw. Start reads the account's medals and
 * the event config, builds tiles and wager buttons, and selects the first wager. A successful draw
 * updates the medal count and starts two coroutines that share spinRewardCurrTime: one steps the
 * highlight, the other measures the time. When time is up, the timing coroutine looks for the
 * drawn reward's tile, and the final walk, the blink and the popup follow in turn. _busy stays set
 * through that chain and is cleared once the popup opens or cannot be opened.
 */
#include "game/meta/event/MenuMedalEventUI.h"

#include <cmath>

#include "common/records/EnumNames.h"
#include "common/records/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/event/MedalEventManager.h"
#include "game/meta/event/MedalRewardData.h"
#include "game/meta/event/MedalRewardPopup.h"
#include "game/meta/event/MedalWagerButton.h"
#include "game/meta/loadout/LoadoutIcons.h"
#include "game/ui/BaseScene.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/PopupPaths.h"

namespace Corvane::Menu {

using Engine::Localisation;

void MenuMedalEventUI::Awake() {
    MetaUi::OnClick(drawButton.get(), this, &MenuMedalEventUI::OnConfirmWager);
}

void MenuMedalEventUI::Start() {
    // A missing or unreadable record leaves a default one in place, so the page still opens.
    medalEventData = MedalEventManager::AccountMedalData().value_or(Core::MedalEventData{});
    if (auto* config = SDK::GameInfoManager::Instance())
        if (auto text = config->GetEventConfig(Core::GameEventType::MedalEvent))
            if (auto parsed = Core::ReadRecordText<Core::MedalEventConfigData>(*text); parsed.ok())
                medalEventConfig = *parsed.value;
    SpawnRewardsData();
    SpawnWagers();
    // Must follow SpawnWagers, because it colours the buttons made there.
    RefreshEventData();
    StartCoroutine(IeSelectFirstWager());
    StartCoroutine(IEStartCountdownTimer(medalEventConfig.eventTimeLeft));
}

Engine::Coroutine MenuMedalEventUI::IeSelectFirstWager() {
    co_await Engine::WaitForEndOfFrame{};
    if (wagerSelectionIndicator) wagerSelectionIndicator->transform().SetAsLastSibling();
    // Goes through the normal click path, so the tiles get their first chances and the buttons
    // their selected and unselected looks.
    if (!availableWagerButtons.empty() && availableWagerButtons.front())
        OnClickWager(availableWagerButtons.front().get());
}

// The first wager's list fixes how many tiles exist and how they are laid out; selecting a wager
// later only changes what they show. Rows are filled first and positioned afterwards, because a
// row can be centred only once its total width is known.
void MenuMedalEventUI::SpawnRewardsData() {
    if (medalEventConfig.medalRewardInfos.empty()) return;
    const auto& rewards = medalEventConfig.medalRewardInfos.front().rewardsInfo;
    struct Placed {
        MedalRewardData* tile;
        float width;
    };
    std::vector<std::vector<Placed>> rows(1);
    float rowWidth = 0.0f;
    for (size_t i = 0; i < rewards.size(); ++i) {
        MedalRewardData* tile = MetaUi::MadeInBatch(makeTile, rewardGrid.get());
        if (!tile) continue;
        tile->InitRewardData(rewards[i], this, static_cast<int>(i));
        float width = static_cast<float>(rewards[i].rewardCategory ==
                                                 Core::MedalEventWagerCategory::LimitedItem
                                             ? rewardsSpecialWidth
                                             : rewardsNormalWidth);
        tile->SetWidth(width);
        // With the default sizes, three normal tiles fill a row (600), while two normal and one
        // limited (700) push the limited one to the next. The empty check stops a tile wider than
        // the grid from leaving a blank row.
        if (rowWidth + width > gridCellWidth && !rows.back().empty()) {
            rows.emplace_back();
            rowWidth = 0.0f;
        }
        rowWidth += width;
        tile->rowIndex = static_cast<int>(rows.size()) - 1;
        rows.back().push_back({tile, width});
        availableRewardDatas.emplace_back(tile);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        float total = 0.0f;
        for (const Placed& p : rows[r])
            total += p.width;
        // Starts at the row's left edge, measured from its centre: three tiles of 200 start at
        // -300 and get centres at -200, 0 and 200.
        float x = -total * 0.5f;
        for (const Placed& p : rows[r]) {
            if (auto* rect = p.tile->gameObject().GetComponent<Engine::RectTransform>())
                rect->SetAnchoredPosition({x + p.width * 0.5f, -static_cast<float>(r) * rowHeight});
            x += p.width;
        }
    }
}

void MenuMedalEventUI::SpawnWagers() {
    const auto& wagers = medalEventConfig.medalEventItemProbability;
    for (size_t i = 0; i < wagers.size(); ++i) {
        MedalWagerButton* button = MetaUi::MadeInBatch(makeWager, wagerContainer.get());
        if (!button) continue;
        button->InitButton(wagers[i].wagerAmount, this, wagers[i].rewardProbability);
        // Spreads the buttons evenly around the centre, 260 apart: three wagers land at -260, 0
        // and 260.
        if (auto* rect = button->gameObject().GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(
                {(static_cast<float>(i) - (wagers.size() - 1) * 0.5f) * 260.0f, 0.0f});
        availableWagerButtons.emplace_back(button);
    }
}

void MenuMedalEventUI::RefreshEventData() {
    MetaUi::SetText(medalCountText, std::to_string(medalEventData.medalCount));
    for (auto& button : availableWagerButtons) {
        if (!button) continue;
        // Holding exactly the wager's amount counts as enough.
        if (medalEventData.medalCount < button->WagerAmount())
            button->InsufficientToWagerThis();
        else
            button->SufficientToWagerThis();
    }
}

void MenuMedalEventUI::OnClickWager(MedalWagerButton* button) {
    // Clicks are ignored during a spin: another wager could change the tiles' rewards while the
    // drawn one is still to be matched against them.
    if (!button || _busy) return;
    selectedWagerButton = button;
    SetSelectedRewardProbability(button);
}

// Moves the indicator to the button horizontally only, recolours all buttons, then shows this
// wager's rewards and chances on the tiles. The button must not be null; OnClickWager checks that.
void MenuMedalEventUI::SetSelectedRewardProbability(MedalWagerButton* button) {
    if (wagerSelectionIndicator) {
        auto* rect = button->gameObject().GetComponent<Engine::RectTransform>();
        Engine::Vector2 at = wagerSelectionIndicator->anchoredPosition();
        if (rect) wagerSelectionIndicator->SetAnchoredPosition({rect->anchoredPosition().x, at.y});
    }
    for (auto& b : availableWagerButtons)
        if (b) b->SetBtnBgSprite(b.get() == button ? selectedWagerLook : notSelectedWagerLook);
    // Reward lists are matched by wager amount, not by position. Without a match the tiles keep
    // their present rewards and only the chances are looked up.
    const Core::MedalEventRewardInfo* list = nullptr;
    for (const auto& info : medalEventConfig.medalRewardInfos)
        if (info.wagerAmt == button->WagerAmount()) {
            list = &info;
            break;
        }
    for (auto& tile : availableRewardDatas) {
        if (!tile) continue;
        if (list && tile->IndexId < static_cast<int>(list->rewardsInfo.size()))
            tile->RefreshRewardData(list->rewardsInfo[static_cast<size_t>(tile->IndexId)]);
        // Comes after the reward refresh, because the chance is found by the category of the
        // reward the tile now holds.
        for (const auto& chance : button->ThisWagerProbability())
            if (chance.rewardCategory == tile->reward().rewardCategory) {
                tile->RefreshRewardProbability(chance.categoryProbability);
                break;
            }
    }
}

// For weapons and characters itemGet is an enum name that must be parsed before the icon lookup;
// coins and gems ignore it and use the page's own sprites.
std::string MenuMedalEventUI::GetMedalRewardSprite(Core::ItemType type,
                                                   const std::string& itemGet) const {
    switch (type) {
        case Core::ItemType::WEAPONS:
            if (auto weapon = Core::EnumFromName<Core::WeaponType>(itemGet))
                if (const auto* icon = LoadoutIcons::Weapon(*weapon)) return icon->wpnSprite;
            return {};
        case Core::ItemType::CHARACTERS:
            if (auto character = Core::EnumFromName<Core::CharacterType>(itemGet))
                if (const auto* icon = LoadoutIcons::Character(*character))
                    return icon->characterSprite;
            return {};
        case Core::ItemType::COINS:
            return coinSprite;
        case Core::ItemType::GEMS:
            return gemSprite;
        default:
            return {};
    }
}

namespace {
// The limited category is tested first, so a limited weapon gets the limited look whatever its
// rarity. Weapons with an unknown name or another rarity, and all other categories, fall back to
// the common look.
const MenuMedalEventUI::RewardLook& LookOf(const MenuMedalEventUI& page,
                                           const Core::MedalEventRewardData& reward) {
    if (reward.rewardCategory == Core::MedalEventWagerCategory::LimitedItem)
        return page.limitedLook;
    if (reward.rewardCategory == Core::MedalEventWagerCategory::Weapons) {
        if (auto weapon = Core::EnumFromName<Core::WeaponType>(reward.itemGet))
            if (const auto* info = SDK::GameInfoManager::Instance()->GetWeaponInfo(*weapon)) {
                if (info->weaponRarity == Core::Rarity::Epic) return page.epicLook;
                if (info->weaponRarity == Core::Rarity::Rare) return page.rareLook;
            }
    }
    return page.commonLook;
}
}  // namespace

Engine::Color MenuMedalEventUI::GetRewardBackground(const Core::MedalEventRewardData& r) const {
    return LookOf(*this, r).normal;
}

Engine::Color MenuMedalEventUI::GetRewardGlowBackground(const Core::MedalEventRewardData& r) const {
    return LookOf(*this, r).glow;
}

void MenuMedalEventUI::AddLimitedBadge(Engine::GameObject* tileBackground) {
    if (makeLimitedBadge && tileBackground) makeLimitedBadge(tileBackground);
}

// Shows the largest whole unit and keeps counting only below an hour: 90000 seconds gives "1 days"
// and stops, 7200 gives "2 hours" and stops, 3000 gives "50 minutes" and goes on.
Engine::Coroutine MenuMedalEventUI::IEStartCountdownTimer(double timeLeft) {
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::floor(v))); };
    double days = std::floor(timeLeft / 86400.0);
    if (days != 0) {
        MetaUi::SetText(eventTimeText, Localisation::Format("{0} days", {whole(days)}));
        co_return;
    }
    double hours = std::floor(timeLeft / 3600.0);
    MetaUi::SetText(eventTimeText, Localisation::Format("{0} hours", {whole(hours)}));
    if (hours != 0) co_return;
    // Wakes each second, though the text changes only when a whole minute has passed; the loop
    // ends below 60 seconds.
    while (std::floor(timeLeft / 60.0) != 0) {
        MetaUi::SetText(eventTimeText,
                        Localisation::Format("{0} minutes", {whole(std::floor(timeLeft / 60.0))}));
        co_await Engine::WaitForSeconds{1.0f};
        timeLeft -= 1.0;
    }
}

void MenuMedalEventUI::OnConfirmWager() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api || !selectedWagerButton || _busy) return;
    // The reply may come after the page is gone, so the callback checks this reference before
    // touching any member.
    Engine::Ref<MenuMedalEventUI> self(this);
    api->MedalEventGacha(
        selectedWagerButton->WagerAmount(),
        [self](const Core::MedalEventRewardData& reward) {
            if (!self) return;
            self->medalEventData.medalCount = reward.eventData.medalCount;
            // The account's own copy too, so the next results screen counts from here.
            MedalEventManager::SetAccountMedalData(reward.eventData);
            // Must be set before the spin starts, since the timing coroutine searches the tiles
            // for it.
            self->currentRewardedData = reward;
            self->RefreshEventData();
            self->StartCoroutine(self->IEPlaySpinRewardAnim());
        },
        [](const Core::GenericJson& error) {
            Core::Messager::ShowMessage("Fail to redeem", error.description, [] {});
        });
}

void MenuMedalEventUI::Block(bool on) {
    _busy = on;
    Core::LoadingPanel::SetActiveRaycastBlocker(on);
}

// Wraps to the first tile after the last: with six tiles, 5 leads to 0. With no tiles it returns 0
// instead of dividing by zero.
int MenuMedalEventUI::Advance(int index) const {
    int count = static_cast<int>(availableRewardDatas.size());
    return count == 0 ? 0 : (index + 1) % count;
}

// Lights one tile and turns off the one just before it in order, not the one last lit, so callers
// must move a single step at a time. For index 0 that neighbour is the last tile; with a single
// tile both are the same, and it stays lit.
void MenuMedalEventUI::ActivateCurrentRewardGlow(int index) {
    int count = static_cast<int>(availableRewardDatas.size());
    if (index < 0 || index >= count) return;
    currentGlowRewardIndex = index;
    prevGlowRewardIndex = index == 0 ? count - 1 : index - 1;
    if (auto& tile = availableRewardDatas[static_cast<size_t>(index)]) tile->ActivateGlowBg();
    if (prevGlowRewardIndex != index)
        if (auto& prev = availableRewardDatas[static_cast<size_t>(prevGlowRewardIndex)])
            prev->DeactivateGlowBg();
    _litTiles.push_back(index);
}

Engine::Coroutine MenuMedalEventUI::IEPlaySpinRewardAnim() {
    Block(true);
    _litTiles.clear();
    spinRewardCurrTime = 0.0f;
    // The timer runs beside this loop and advances the value the loop tests. Once it reaches the
    // duration, this loop exits at its next wake-up without another step, leaving
    // cachedRewardIndex to the final walk.
    StartCoroutine(IEStartIsTimerUp());
    cachedRewardIndex = 0;
    while (spinRewardCurrTime < spinRewardAnimDuration) {
        // Advances before lighting, so with several tiles the spin begins on tile 1, not tile 0.
        cachedRewardIndex = Advance(cachedRewardIndex);
        ActivateCurrentRewardGlow(cachedRewardIndex);
        co_await Engine::WaitForSeconds{0.05f};
    }
}

Engine::Coroutine MenuMedalEventUI::IEStartIsTimerUp() {
    spinRewardCurrTime = 0.0f;
    while (spinRewardCurrTime < spinRewardAnimDuration) {
        co_await Engine::NextFrame{};
        spinRewardCurrTime += Engine::Time::deltaTime();
    }
    currentRewardIndex = -1;
    selectedRewardData = nullptr;
    for (auto& tile : availableRewardDatas) {
        if (!tile || !currentRewardedData) continue;
        const auto& r = tile->reward();
        // Item, type and amount must all agree, since the same item may be offered in different
        // amounts. The first match wins.
        if (r.itemType == currentRewardedData->itemType &&
            r.itemGet == currentRewardedData->itemGet &&
            r.amountGet == currentRewardedData->amountGet) {
            selectedRewardData = tile;
            currentRewardIndex = tile->IndexId;
            break;
        }
    }
    if (currentRewardIndex < 0) {
        // A reward no tile shows: no walk can end on it, so it is shown straight away.
        ShowRewardPopup();
        co_return;
    }
    StartCoroutine(IESetAnimToFinalReward());
}

Engine::Coroutine MenuMedalEventUI::IESetAnimToFinalReward() {
    // Continues from where the spin stopped, at half its pace: with six tiles, the highlight on 4
    // and the reward on 1, it lights 5, 0 and 1. If it already stands on the reward, it goes
    // straight to the blink.
    while (cachedRewardIndex != currentRewardIndex) {
        cachedRewardIndex = Advance(cachedRewardIndex);
        ActivateCurrentRewardGlow(cachedRewardIndex);
        co_await Engine::WaitForSeconds{0.1f};
    }
    StartCoroutine(IEStartSpinRewardGlowBlink());
}

Engine::Coroutine MenuMedalEventUI::IEStartSpinRewardGlowBlink() {
    MedalRewardData* tile = selectedRewardData.get();
    // The tile arrives lit, so even passes turn it off and odd ones on: off, on, off, on, off over
    // half a second. It then glows for one second before the popup opens.
    for (int i = 0; i < 5; ++i) {
        if (tile) {
            if (i % 2 == 0)
                tile->DeactivateGlowBg();
            else
                tile->ActivateGlowBg();
        }
        co_await Engine::WaitForSeconds{0.1f};
    }
    if (tile) tile->ActivateGlowBg();
    co_await Engine::WaitForSeconds{1.0f};
    if (tile) tile->DeactivateGlowBg();
    ShowRewardPopup();
}

void MenuMedalEventUI::ShowRewardPopup() {
    Core::BaseScene* scene = MetaUi::FindScene(gameObject());
    // Without a scene or a reward no popup callback will come, so touches must be released here.
    if (!scene || !currentRewardedData) {
        Block(false);
        return;
    }
    Engine::Ref<MenuMedalEventUI> self(this);
    // The callback owns copies of the reward and picture, so it can fill the popup even if the
    // page has gone by then.
    Core::MedalEventRewardData reward = *currentRewardedData;
    std::string picture = GetMedalRewardSprite(reward.itemType, reward.itemGet);
    scene->OpenPopup<MedalRewardPopup>(Core::PopupPaths::OpenMedalEventRewardPopup,
                                       [self, reward, picture](MedalRewardPopup* popup) {
                                           if (popup) popup->InitRewardPopup(reward, picture);
                                           if (!self) return;
                                           // The player's balance or items are updated only now,
                                           // after the spin, so the totals don't give the reward
                                           // away early.
                                           self->RefreshPlayerData(reward);
                                           self->Block(false);
                                       });
}

// A weapon or character makes the page request the account details again, while coins and gems are
// simply added to the local totals. The medal count needs nothing here, as the draw's reply has
// already set it.
void MenuMedalEventUI::RefreshPlayerData(const Core::MedalEventRewardData& reward) {
    auto* accounts = SDK::AccountManager::Instance();
    switch (reward.itemType) {
        case Core::ItemType::WEAPONS:
        case Core::ItemType::CHARACTERS:
            if (SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI())
                api->GetAccountDetail({}, [](const Core::GenericJson& error) {
                    Core::LoadingPanel::Loading(false);
                    Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/GeneralError"),
                                                error.description, [] {});
                });
            break;
        case Core::ItemType::COINS:
            accounts->SetAccountCoins(accounts->AccountCoins() + reward.amountGet);
            break;
        case Core::ItemType::GEMS:
            accounts->SetAccountGems(accounts->AccountGems() + reward.amountGet);
            break;
        default:
            break;
    }
}

}  // namespace Corvane::Menu
