/*
 * Creates handlers for the events that are running and passes end-of-game panels to them. Until
 * InitOngoingEvents has made a handler, lookups return null and panel requests are ignored.
 */
#include "game/account/GameEventsManager.h"

#include "engine/core/GameObject.h"
#include "game/account/AccountManager.h"

namespace Corvane::SDK {

void GameEventsManager::InitOngoingEvents(const std::vector<Core::EventsData>& ongoingEvents) {
    for (const GameEventDataInfo& entry : gameEventsSO) {
        // Repeated calls keep an existing handler and its state. Entries without a factory are
        // skipped, as calling an empty std::function throws.
        if (eventBaseHandlerDict.count(entry.eventType) || !entry.eventBaseHandler) continue;
        for (const Core::EventsData& running : ongoingEvents) {
            if (running.event_type != entry.eventType) continue;
            eventBaseHandlerDict[entry.eventType] = entry.eventBaseHandler();
            break;
        }
    }
}

void GameEventsManager::OnEndGameShowPanel(Engine::GameObject* objSpawnAt, const std::string& data,
                                           Core::GameEventType eventType) {
    if (GameEventBase* handler = GetEventManagerBase(eventType))
        handler->OnEndGameShowPanel(objSpawnAt, data);
}

// The map keeps ownership, so callers must not delete the returned pointer.
GameEventBase* GameEventsManager::GetEventManagerBase(Core::GameEventType eventType) const {
    auto it = eventBaseHandlerDict.find(eventType);
    return it == eventBaseHandlerDict.end() ? nullptr : it->second.get();
}

void SetActiveEventsObj::Awake() {
    gameObject().SetActive(AccountManager::Instance()->IsEventRunning(eventType));
}

}  // namespace Corvane::SDK
