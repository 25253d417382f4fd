#pragma once
// The news popup: fetches the news from the web service, lists them (newest marks for the
// unseen ones) and remembers what was shown as the seen news. A failure, or an answer without
// a list, tells the player and closes the popup on confirm.

#include <vector>

#include "common/records/GenericJson.h"
#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"

namespace Corvane::Menu {

class S_NewsContent;

class NewsPanelPopup : public Engine::Component {
  public:
    Engine::Ref<Engine::GameObject> container;
    // Makes one entry under its parent.
    Engine::Prefab entryTemplate;

    void Start() override;
    void OnGetNews(const Core::NewsData& news, bool hasList);
    void OnGetNewsFailed(const Core::GenericJson& error);
    void UpdateToSeenNews(const std::vector<Core::NewsDataDetails>& news);
    int EntryCount() const { return _entries; }

  private:
    void Close();
    int _entries = 0;
};

}  // namespace Corvane::Menu
