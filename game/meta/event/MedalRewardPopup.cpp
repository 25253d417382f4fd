/*
 * Fills the popup from values the caller has already resolved: an amount of 3 gives "x3" and the
 * item's name, and the picture is passed in ready.
 */
#include "game/meta/event/MedalRewardPopup.h"

#include "engine/platform/localisation/Localisation.h"
#include "game/meta/MetaUi.h"

namespace Corvane::Menu {

void MedalRewardPopup::InitRewardPopup(const Core::MedalEventRewardData& reward,
                                       const std::string& picture) {
    MetaUi::SetText(rewardText,
                    Engine::Localisation::Format(
                        "x{0} {1}", {std::to_string(reward.amountGet), reward.itemName}));
    if (rewardImage) rewardImage->SetSprite(picture);
}

}  // namespace Corvane::Menu
