#pragma once
// The medal event among the game's event handlers: it reads the player's medals from the
// account's event data and, on the results screen, shows the medals the match earned (the
// new count less the last count it knew of).

#include <optional>
#include <string>

#include "common/records/MetaRecords.h"
#include "game/account/GameEventsManager.h"

namespace Corvane::Menu {

class MedalEventManager : public SDK::GameEventBase {
  public:
    using PanelMaker = Engine::GameObject* (*)(Engine::GameObject* parent);
    static inline PanelMaker makePanel = nullptr;

    void OnEndGameShowPanel(Engine::GameObject* objSpawnPoint,
                            const std::string& eventData) override;
    std::optional<Core::MedalEventData> GetEventData() const { return AccountMedalData(); }

    static std::optional<Core::MedalEventData> AccountMedalData();
    static void SetAccountMedalData(const Core::MedalEventData& data);
    // Puts the medal event into the game's event catalogue (once) and routes every results
    // screen's event panels to the handlers.
    static void Install();

  private:
    int _lastKnownMedals = 0;
    bool _known = false;
};

}  // namespace Corvane::Menu
