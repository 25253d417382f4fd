#pragma once
// The leaderboard popup: fetches the top, the current and the bottom players around the
// player from the web service, lists them in that order and tells its listeners the player's
// rank. A failure tells the player and closes the popup on confirm.

#include <functional>
#include <vector>

#include "common/records/GenericJson.h"
#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"

namespace Corvane::Menu {

class LeaderboardPopup : public Engine::Component {
  public:
    int leaderboardRangeCount = 5;
    Engine::Ref<Engine::GameObject> container;
    Engine::Prefab entryTemplate;

    void AddOnSuccessGetLeaderboardCallback(std::function<void(int)> callback);
    void Start() override;
    void OnGetLeaderboard(const Core::LeaderboardData& data);
    void OnGetLeaderboardFailed(const Core::GenericJson& error);
    int EntryCount() const { return _entries; }

  private:
    void AddEntry(const Core::LeaderboardPlayerDetails& details, bool isMe);
    std::vector<std::function<void(int)>> _onSuccess;
    int _entries = 0;
};

}  // namespace Corvane::Menu
