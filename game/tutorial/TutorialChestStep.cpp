/*
 * Sends the chest request behind the loading panel and turns the answer into a phase change or a
 * message. The phase is read twice, once for the offer and once for the answer.
 */
#include "game/tutorial/TutorialChestStep.h"

#include <string>

#include "engine/platform/localisation/Localisation.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"

namespace Corvane::Core {

namespace {
bool InForcedOpen() {
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    return overlay && overlay->CurrentLocalPhase() == TutorialLocalPhaseTracker::FORCED_GACHA_OPEN;
}
}  // namespace

// A price of 30 is offered as 0 in the forced step and as 30 outside it.
int TutorialChestStep::GemsToOffer(int price) {
    return InForcedOpen() ? 0 : price;
}

void TutorialChestStep::Open(SDK::CorvaneAPI& api, int slot, int price,
                             std::function<void(const OpenChestReward&)> opened,
                             std::function<void(const GenericJson&)> refused) {
    LoadingPanel::Loading(true);
    api.OpenChest(
        slot, GemsToOffer(price),
        [opened](const OpenChestReward& reward) {
            LoadingPanel::Loading(false);
            // Asked again because the phase can change while the request is under way; it also
            // proves that Instance() is not null for the call below.
            if (InForcedOpen())
                S_TutorialPlugin::Instance()->ChangeTutorialLocalPhase(
                    TutorialLocalPhaseTracker::FORCED_GACHA_OPEN_PANEL);
            // Runs after the phase change, so the caller already sees the new phase.
            if (opened) opened(reward);
        },
        [refused](const GenericJson& error) {
            LoadingPanel::Loading(false);
            Messager::ShowMessage(Engine::Localisation::Get(FailHeaderTerm) + "(" +
                                      std::to_string(error.status) + ")",
                                  error.description, {});
            if (refused) refused(error);
        });
}

}  // namespace Corvane::Core
