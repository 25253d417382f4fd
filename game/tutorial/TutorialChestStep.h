#pragma once
// The forced chest step's request: while the overlay is in FORCED_GACHA_OPEN the first chest
// is opened with an offer of 0 gems, whatever its price shows; otherwise the price is offered.
// The web service decides. Opened, the overlay moves on to FORCED_GACHA_OPEN_PANEL; refused,
// the player sees why in the message box and the step stays where it was, to be tried again.

#include <functional>

#include "common/records/AnswerRecords.h"
#include "common/records/GenericJson.h"

namespace Corvane::SDK {
class CorvaneAPI;
}

namespace Corvane::Core {

class TutorialChestStep {
  public:
    static constexpr const char* FailHeaderTerm = "Chest/FailToOpenChestHeader";

    // The gems offered for a chest whose price is now `price`.
    static int GemsToOffer(int price);
    static void Open(SDK::CorvaneAPI& api, int slot, int price,
                     std::function<void(const OpenChestReward&)> opened = {},
                     std::function<void(const GenericJson&)> refused = {});
};

}  // namespace Corvane::Core
