/*
 * Fetches the news when the panel starts and builds its entries from the answer. The loading panel
 * goes up before the request and comes down in both answer handlers. An empty or failed answer
 * ends in a message whose callback closes the popup; otherwise the entries are marked against the
 * saved ids, and then the saved ids are replaced.
 */
#include "game/menu/NewsPanelPopup.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/menu/S_NewsContent.h"
#include "game/menu/SeenNews.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"

namespace Corvane::Menu {

void NewsPanelPopup::Start() {
    auto* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    // Raised after the api check, since without a request no answer would take it down again.
    Core::LoadingPanel::Loading(true);
    Engine::Ref<NewsPanelPopup> self(this);
    api->GetNewsInfo(
        [self](const Core::NewsData& news) {
            // The record reader leaves the list empty when the answer had none.
            if (self) self->OnGetNews(news, !news.allAvailableNews.empty());
        },
        [self](const Core::GenericJson& error) {
            if (self) self->OnGetNewsFailed(error);
        });
}

void NewsPanelPopup::Close() {
    if (auto* popup = gameObject().GetComponentInParent<Core::Popup>()) popup->Close();
}

void NewsPanelPopup::OnGetNews(const Core::NewsData& news, bool hasList) {
    Core::LoadingPanel::Loading(false);
    Engine::Ref<NewsPanelPopup> self(this);
    if (!hasList) {
        Core::Messager::ShowMessage(Engine::Localisation::Get("ErrorMsg/GetNewsInfoFailHead"),
                                    Engine::Localisation::Get("ErrorMsg/GetNewsInfoFailMsg"),
                                    [self] {
                                        if (self) self->Close();
                                    });
        return;
    }
    // Read before UpdateToSeenNews overwrites the saved ids; the other way round the whole list
    // would count as seen.
    const SeenNews seen = SeenNews::Load();
    for (const auto& item : news.allAvailableNews) {
        if (!entryTemplate) break;
        Engine::GameObject* entry = Engine::Prefabs::Instantiate(
            entryTemplate, container ? container.get() : &gameObject());
        if (auto* content = entry ? entry->GetComponent<S_NewsContent>() : nullptr) {
            content->InitializeNewsContent(item, seen.Contains(item.id));
            ++_entries;
        }
    }
    UpdateToSeenNews(news.allAvailableNews);
}

// Saves just the ids of this answer, so the ids of withdrawn news drop out. With 1 and 2 saved and
// an answer of 2 and 3, item 2 shows as seen, 3 as new, and 2 and 3 are saved.
void NewsPanelPopup::UpdateToSeenNews(const std::vector<Core::NewsDataDetails>& news) {
    SeenNews seen;
    for (const auto& item : news)
        seen.id.push_back(item.id);
    seen.Save();
}

void NewsPanelPopup::OnGetNewsFailed(const Core::GenericJson& error) {
    Core::LoadingPanel::Loading(false);
    Engine::Ref<NewsPanelPopup> self(this);
    Core::Messager::ShowMessage(Engine::Localisation::Get("ErrorMsg/GetNewsInfoFailHead"),
                                error.description, [self] {
                                    if (self) self->Close();
                                });
}

}  // namespace Corvane::Menu
