/*
 * Registers two scenes that open the real menu on a made-up account at a chosen step of the
 * tutorial. Registering only stores the builders; loading a scene runs Build, which creates the
 * common services, then fills in the game info, the account and the stored tutorial phase. The
 * menu itself is built later, when the MenuOpener component starts, so it finds all of that in
 * place.
 */
#include "app/mirefall/TutorialMenuScene.h"

#include "app/mirefall/LoginAutopilot.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/menu/MenuSceneBuilder.h"
#include "game/meta/MetaPrefabs.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialTypes.h"
#include "game/ui/UiPrefabs.h"

namespace Mirefall {

namespace {

using Corvane::Core::TutorialLocalPhaseTracker;

// What a new player holds after the first-run match: its chest, the starting weapon and
// characters.
Corvane::Core::AccountDetails NewPlayer() {
    using namespace Corvane::Core;
    AccountDetails a;
    a.username = "GHOSTLY";
    a.coinBalance = 550;
    a.gemBalance = 20;
    a.tutorialPhase = -1;
    a.playerChests = {{"Wooden Chest", ChestType::Wooden, 0, false, 0}};
    // Adds an entry for each weapon type from the first to DualShot, and only the first one gets a
    // 1 in its second field. The equipped weapon below is a copy of that first entry, so the list
    // has to be filled before it.
    for (int w = 0; w <= static_cast<int>(WeaponType::DualShot); ++w)
        a.playerWeapons.push_back({static_cast<WeaponType>(w), w == 0 ? 1 : 0, 0, 2, 5});
    for (int c = 0; c <= static_cast<int>(CharacterType::Teddy); ++c)
        a.playerCharacters.push_back({static_cast<CharacterType>(c), c == 0});
    a.equippedCharacter = a.playerCharacters[0];
    a.equippedWeapon = a.playerWeapons[0];
    return a;
}

// Opens the menu once the common services have started (the sound manager knows its sounds
// then), as the sign-in leaves them for the menu in the game.
class MenuOpener : public Engine::Component {
  public:
    void Start() override {
        Corvane::Menu::MenuSceneBuilder::Build();
        Engine::GameObject* pilot = Engine::GameObject::Create("LoginAutopilot");
        // With the action "none" the pilot is told to press nothing on the menu, which leaves the
        // walk to the person at the screen.
        pilot->AddComponent<LoginAutopilot>()->menuAction = "none";
        Engine::Destroy(&gameObject());
    }
};

void Build(TutorialLocalPhaseTracker stored) {
    Corvane::Core::UiPrefabs::RegisterAll();
    Corvane::Core::UiPrefabs::CreateCommonServices();
    Corvane::SDK::GameInfoManager::Instance()->InitGameInfo();
    Corvane::SDK::AccountManager::Instance()->SetAccount(NewPlayer());
    // Written before the opener is created, because the phase decides where the walk resumes once
    // the menu is up.
    Engine::PlayerPrefs::SetInt(Corvane::Core::S_TutorialPlugin::StoredPhaseKey,
                                static_cast<int>(stored));
    Engine::GameObject::Create("MenuOpener")->AddComponent<MenuOpener>();
}

}  // namespace

void TutorialMenuScene::Register() {
    Corvane::Menu::MetaPrefabs::RegisterAll();
    Corvane::Menu::MenuSceneBuilder::RegisterPopups();
    Engine::SceneManager::Register(
        SceneName, [](Engine::Scene&) { Build(TutorialLocalPhaseTracker::FORCED_TO_GACHA_PANEL); });
    Engine::SceneManager::Register(WeaponsSceneName, [](Engine::Scene&) {
        Build(TutorialLocalPhaseTracker::FORCED_CHARACTER_PANEL);
    });
}

}  // namespace Mirefall
