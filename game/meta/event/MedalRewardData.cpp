/*
 * Draws one reward on its tile and can be refreshed in place when another wager brings another
 * reward. The page supplies the colours and picture, and the tile keeps both colours so that
 * switching the glow needs no new lookup.
 */
#include "game/meta/event/MedalRewardData.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/MetaUi.h"
#include "game/meta/event/MenuMedalEventUI.h"

namespace Corvane::Menu {

void MedalRewardData::InitRewardData(const Core::MedalEventRewardData& reward,
                                     MenuMedalEventUI* page, int index) {
    // The page must be set before the refresh, which takes its colours and sprite from it.
    _page = page;
    IndexId = index;
    RefreshRewardData(reward);
}

void MedalRewardData::RefreshRewardData(const Core::MedalEventRewardData& reward) {
    _reward = reward;
    if (_page) {
        _normal = _page->GetRewardBackground(reward);
        _glow = _page->GetRewardGlowBackground(reward);
    }
    // A refresh during a glow keeps the glow, in the new reward's colour.
    if (background) background->SetColor(_glowing ? _glow : _normal);
    if (picture && _page)
        picture->SetSprite(_page->GetMedalRewardSprite(reward.itemType, reward.itemGet));
    MetaUi::SetText(quantityText,
                    Engine::Localisation::Format("x {0}", {std::to_string(reward.amountGet)}));
    // The flag lets this run once per tile, so repeated refreshes don't stack badges.
    if (reward.rewardCategory == Core::MedalEventWagerCategory::LimitedItem && !_limitedLook &&
        background && _page) {
        _limitedLook = true;
        auto* rect = background->gameObject().GetComponent<Engine::RectTransform>();
        if (rect) {
            // Both anchors sit at the centre, so the size delta is the background's full size, 300
            // by 278.
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetSizeDelta({300.0f, 278.0f});
            rect->SetAnchoredPosition({0.0f, 16.2f});
        }
        _page->AddLimitedBadge(&background->gameObject());
    }
}

void MedalRewardData::RefreshRewardProbability(int percent) {
    MetaUi::SetText(chanceText,
                    Engine::Localisation::Format("{0}<font=\"Roboto-Regular SDF\">%</font>",
                                                 {std::to_string(percent)}));
}

void MedalRewardData::ActivateGlowBg() {
    _glowing = true;
    if (background) background->SetColor(_glow);
}

void MedalRewardData::DeactivateGlowBg() {
    _glowing = false;
    if (background) background->SetColor(_normal);
}

void MedalRewardData::SetWidth(float width) {
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        rect->SetSizeDelta({width, rect->sizeDelta().y});
}

}  // namespace Corvane::Menu
