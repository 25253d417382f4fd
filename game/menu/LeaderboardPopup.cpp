/*
 * Fills the leaderboard from a single request made in Start. The loading panel goes up before the
 * request, and both answer handlers take it down before doing anything else. A good answer becomes
 * rows first and a call to the listeners afterwards, so they see the finished list. Listeners are
 * called only when the answer arrives; one added later hears nothing.
 */
#include "game/menu/LeaderboardPopup.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/menu/S_LeaderboardEntries.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"

namespace Corvane::Menu {

void LeaderboardPopup::AddOnSuccessGetLeaderboardCallback(std::function<void(int)> callback) {
    if (callback) _onSuccess.push_back(std::move(callback));
}

void LeaderboardPopup::Start() {
    auto* api = SDK::CorvaneAPI::CreateAPI();
    // Leaving before the loading panel is raised matters, since without a request no answer would
    // come to lower it.
    if (!api) return;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<LeaderboardPopup> self(this);
    api->GetLeaderboard(
        leaderboardRangeCount,
        [self](const Core::LeaderboardData& data) {
            if (self) self->OnGetLeaderboard(data);
        },
        [self](const Core::GenericJson& error) {
            if (self) self->OnGetLeaderboardFailed(error);
        });
}

void LeaderboardPopup::AddEntry(const Core::LeaderboardPlayerDetails& details, bool isMe) {
    if (!entryTemplate) return;
    Engine::GameObject* entry =
        Engine::Prefabs::Instantiate(entryTemplate, container ? container.get() : &gameObject());
    if (auto* row = entry ? entry->GetComponent<S_LeaderboardEntries>() : nullptr) {
        row->InitLeaderboardEntries(details, isMe);
        ++_entries;
    }
}

void LeaderboardPopup::OnGetLeaderboard(const Core::LeaderboardData& data) {
    Core::LoadingPanel::Loading(false);
    for (const auto& p : data.topPlayersLeaderboardDetails)
        AddEntry(p, false);
    // The player's own row sits between the two groups: three top and two bottom players give six
    // rows, with the player's as the fourth.
    AddEntry(data.currentPlayerLeaderboardDetails, true);
    for (const auto& p : data.bottomPlayersLeaderboardDetails)
        AddEntry(p, false);
    // A listener must not add another listener from inside its call, as growing the vector would
    // invalidate this loop.
    for (const auto& callback : _onSuccess)
        callback(data.currentPlayerLeaderboardDetails.rank);
}

void LeaderboardPopup::OnGetLeaderboardFailed(const Core::GenericJson& error) {
    Core::LoadingPanel::Loading(false);
    Engine::Ref<LeaderboardPopup> self(this);
    Core::Messager::ShowMessage(
        Engine::Localisation::Get("ErrorMsg/FailGetLeaderboardHead"), error.description, [self] {
            if (!self) return;
            if (auto* popup = self->gameObject().GetComponentInParent<Core::Popup>())
                popup->Close();
        });
}

}  // namespace Corvane::Menu
