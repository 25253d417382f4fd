#pragma once
// The handlers of the in-game events that are running (the medal event). The catalogue says
// which event types the game knows and how to make each one's handler; InitOngoingEvents makes
// one handler per running type the first time it is seen. A single instance kept across
// scenes.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/records/EventsData.h"
#include "common/records/RecordEnums.h"
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace Engine {
class GameObject;
}

namespace Corvane::SDK {

class GameEventBase {
  public:
    virtual ~GameEventBase() = default;
    virtual void OnEndGameShowPanel(Engine::GameObject* objSpawnPoint,
                                    const std::string& eventData) {
        (void)objSpawnPoint;
        (void)eventData;
    }
};

struct GameEventDataInfo {
    std::string eventName;
    Core::GameEventType eventType = Core::GameEventType::None;
    std::function<std::unique_ptr<GameEventBase>()> eventBaseHandler;
};

class GameEventsManager : public Core::Singleton<GameEventsManager> {
  public:
    std::vector<GameEventDataInfo> gameEventsSO;

    void InitOngoingEvents(const std::vector<Core::EventsData>& ongoingEvents);
    void OnEndGameShowPanel(Engine::GameObject* objSpawnAt, const std::string& data,
                            Core::GameEventType eventType);
    GameEventBase* GetEventManagerBase(Core::GameEventType eventType) const;

  private:
    std::map<Core::GameEventType, std::unique_ptr<GameEventBase>> eventBaseHandlerDict;
};

// A UI element shown only while its event runs for the player.
class SetActiveEventsObj : public Engine::Component {
  public:
    Core::GameEventType eventType = Core::GameEventType::None;
    void Awake() override;
};

}  // namespace Corvane::SDK
