/*
 * Wires the configuration manager to the message boxes and, when the settings allow it, to the web
 * client. Install sets both presenters in every mode and then either clears the remote loader or
 * sets one that calls GetGameInfo. The settings are read only while Install runs, so a later
 * change of mode needs another call.
 */
#include "game/backend/api/GameConfigDownload.h"

#include "engine/core/Log.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"

namespace Corvane::SDK {

void GameConfigDownload::Install() {
    GameInfoManager* manager = GameInfoManager::Instance();
    // The manager has to exist already; otherwise nothing is installed and no later attempt is
    // made from here.
    if (!manager) return;
    manager->SetFailurePresenter([](const Core::GenericJson& error, std::function<void()> retry) {
        // The loading panel is taken down before the box with its retry button is shown.
        Core::LoadingPanel::Loading(false);
        Core::Messager::ShowMessage(
            Engine::Localisation::Format("{0} ({1})", {ProductName, std::to_string(error.status)}),
            FailureText, std::move(retry), {}, std::string("General/Retry"));
    });
    manager->SetTimeoutPresenter([](std::function<void()> retry) {
        Core::LoadingPanel::Loading(false);
        Core::Messager::ShowMessage(Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutHeader"),
                                    Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutMsg"),
                                    std::move(retry), {}, std::string("General/Retry"));
    });
    const CorvaneSettings& settings = CorvaneSettings::Current();
    if (settings.UseLocalGameConfig() || settings.OfflineMode()) {
        // An empty loader also removes one set by an earlier call, made while a service was
        // configured.
        manager->SetRemoteLoader({});
        return;
    }
    manager->SetRemoteLoader([](auto loaded, auto failed, auto timedOut) {
        // Looked up at each load and not at installation, so the client may be created after
        // Install has run.
        CorvaneAPI* api = CorvaneAPI::CreateAPI();
        if (!api) {
            Engine::Log::Warning(
                "Corvane's Create API is absent. Unless you really need to load the game_config "
                "via back_end. Please add the CorvaneAPI.");
            // Without a client the load still ends with an outcome, reported as a time-out.
            timedOut();
            return;
        }
        api->GetGameInfo(
            [loaded](const Core::GameInfoJSON& answer) {
                Core::LoadingPanel::Loading(false);
                loaded(answer.data);
            },
            failed, timedOut);
    });
}

}  // namespace Corvane::SDK
