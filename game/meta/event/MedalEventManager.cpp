/*
 * Reads and writes the medal record kept as text in the account's event data, and works out what a
 * match earned from it. Install replaces the results screen's default panel callback, so event
 * panels pass through GameEventsManager to the handler of their type. The panel itself comes from
 * makePanel, which must be set beforehand or nothing is shown.
 */
#include "game/meta/event/MedalEventManager.h"

#include "common/records/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "game/account/AccountManager.h"
#include "game/match/results/EndGamePopup.h"
#include "game/meta/event/EndGameMedalUI.h"

namespace Corvane::Menu {

std::optional<Core::MedalEventData> MedalEventManager::AccountMedalData() {
    auto* accounts = SDK::AccountManager::Instance();
    auto text = accounts ? accounts->GetEventData(Core::GameEventType::MedalEvent) : std::nullopt;
    if (!text) return std::nullopt;
    auto parsed = Core::ReadRecordText<Core::MedalEventData>(*text);
    if (!parsed.ok()) return std::nullopt;
    return parsed.value;
}

// Rewrites only an existing medal entry; an account without one is left unchanged.
void MedalEventManager::SetAccountMedalData(const Core::MedalEventData& data) {
    auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (!account) return;
    for (auto& e : account->ongoingEventData)
        if (e.event_type == Core::GameEventType::MedalEvent) {
            e.event_data = Core::WriteRecordText(data);
            return;
        }
}

void MedalEventManager::OnEndGameShowPanel(Engine::GameObject* objSpawnPoint,
                                           const std::string& eventData) {
    auto parsed = Core::ReadRecordText<Core::MedalEventData>(eventData);
    if (!parsed.ok()) return;
    // The account's stored count is the baseline and eventData holds the new one: 12 stored and 15
    // received shows 3. Without a stored count the previous baseline stays, or 0 if there was
    // none.
    if (auto before = AccountMedalData()) {
        _lastKnownMedals = before->medalCount;
        _known = true;
    } else if (!_known) {
        _lastKnownMedals = 0;
    }
    if (!makePanel || !objSpawnPoint) return;
    Engine::GameObject* panel = makePanel(objSpawnPoint);
    if (auto* ui = panel ? panel->GetComponentInChildren<EndGameMedalUI>(true) : nullptr)
        ui->InitMedalUI(parsed.value->medalCount - _lastKnownMedals);
}

void MedalEventManager::Install() {
    Gameplay::UI::EndGamePopup::defaultEndGameShowPanel =
        [](Engine::GameObject* parent, const std::string& data, Core::GameEventType type) {
            auto* events = SDK::GameEventsManager::Instance();
            if (!events) return;
            bool listed = false;
            // The callback runs for each panel, so this check keeps the catalogue from gaining
            // duplicate entries.
            for (const auto& entry : events->gameEventsSO)
                listed = listed || entry.eventType == Core::GameEventType::MedalEvent;
            if (!listed)
                events->gameEventsSO.push_back({"MedalEvent", Core::GameEventType::MedalEvent, [] {
                                                    return std::make_unique<MedalEventManager>();
                                                }});
            // A type without a handler is initialised first, because the call below is dispatched
            // by type.
            if (!events->GetEventManagerBase(type))
                events->InitOngoingEvents({Core::EventsData{type, data}});
            events->OnEndGameShowPanel(parent, data, type);
        };
}

}  // namespace Corvane::Menu
