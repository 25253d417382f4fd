/*
 * Registers developer scenes that each build a fresh canvas with a BaseScene over a sample
 * account. Host prepares the game info, the account and the canvas, and each scene then adds its
 * content to it. Pages are instantiated directly under the scene object, while popups are opened
 * by a small helper component from its Start. The sample account replaces whatever account the
 * AccountManager singleton held, so opening one of these scenes changes state shared with the rest
 * of the program.
 */
#include "game/meta/MetaShowcase.h"

#include <string>

#include "common/records/JsonRecord.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneManager.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaPrefabs.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/ui/BaseScene.h"
#include "game/ui/MenuPagePaths.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Menu {

namespace {

// Builds the fixed account the scenes show, with weapons at mixed levels and card counts so that
// different card states appear side by side.
Core::AccountDetails SampleAccount() {
    Core::AccountDetails a;
    a.username = "GHOSTLY";
    a.gemBalance = 64;
    a.coinBalance = 1850;
    a.playerChests = {{"Sealed Chest", Core::ChestType::Sealed, 0, false, 5423},
                      {"Wooden Chest", Core::ChestType::Wooden, 1, false, 0},
                      {"Ancient Chest", Core::ChestType::Ancient, 2, false, 0}};
    struct W {
        Core::WeaponType type;
        int level, cards, need, coins;
    } weapons[] = {{Core::WeaponType::Default, 4, 6, 10, 50},
                   {Core::WeaponType::QuantumFreeze, 2, 3, 4, 20},
                   {Core::WeaponType::TimeLag, 1, 1, 2, 5},
                   {Core::WeaponType::DevolveParticle, 0, 0, 1, 0},
                   {Core::WeaponType::EctoBlast, 3, 7, 10, 50},
                   {Core::WeaponType::LaserBeam, 0, 0, 1, 0},
                   {Core::WeaponType::EctoRadiation, 1, 0, 2, 5},
                   {Core::WeaponType::PhotonWave, 0, 1, 1, 0},
                   {Core::WeaponType::SingleNote, 2, 2, 4, 20},
                   {Core::WeaponType::DualShot, 1, 2, 2, 5}};
    for (const W& w : weapons)
        a.playerWeapons.push_back({w.type, w.level, w.cards, w.need, w.coins});
    // Walks the enum by value, so it relies on the characters being numbered without gaps from 0
    // and on Teddy being the last. Only the characters with values 0 and 1 get a true flag.
    for (int c = 0; c <= static_cast<int>(Core::CharacterType::Teddy); ++c)
        a.playerCharacters.push_back({static_cast<Core::CharacterType>(c), c == 0 || c == 1});
    // These are list positions, not types: character 1 is one of the two flagged true, and weapon
    // 4 is EctoBlast at level 3 with 7 of 10 cards. Reordering the weapon table changes what is
    // equipped.
    a.equippedCharacter = a.playerCharacters[1];
    a.equippedWeapon = a.playerWeapons[4];
    a.ongoingEventData = {
        {Core::GameEventType::MedalEvent, Core::WriteRecordText(Core::MedalEventData{23})}};
    return a;
}

// Common start of each scene. Both singletons are filled before any page or popup is created, so
// content that reads them on starting finds the sample data.
Core::BaseScene* Host() {
    SDK::GameInfoManager::Instance()->InitGameInfo();
    SDK::AccountManager::Instance()->SetAccount(SampleAccount());
    Engine::GameObject* canvas = Core::UiPrefabs::BuildCanvas("MetaShowcase", 0);
    return canvas->AddComponent<Core::BaseScene>();
}

// Opens the reveal on a sample reward; its first card turns up by itself.
class RevealDriver : public Engine::Component {
  public:
    void Start() override { StartCoroutine(IeDrive()); }

  private:
    Engine::Coroutine IeDrive() {
        Engine::Ref<OpenChestPopup> popup;
        Core::OpenChestReward reward;
        reward.goldAmount = 96;
        reward.weaponsGet = {{Core::WeaponType::EctoBlast, Core::Rarity::Rare, 3},
                             {Core::WeaponType::PhotonWave, Core::Rarity::Epic, 1},
                             {Core::WeaponType::TimeLag, Core::Rarity::Common, 4}};
        // The reward is captured by copy, while popup is captured by reference and is written when
        // the callback runs.
        GetComponent<Core::BaseScene>()->OpenPopup<OpenChestPopup>(
            Core::PopupPaths::OpenChestPopup, [&popup, reward](OpenChestPopup* p) {
                popup = p;
                p->InitOpenChestPopup(reward, Core::ChestType::Sealed, {});
            });
        // popup lives in this coroutine's frame, so the coroutine must not finish before the
        // callback has set it; otherwise the callback would write to a destroyed variable.
        co_await Engine::WaitUntil{[&popup] { return static_cast<bool>(popup); }};
    }
};

// Opens a popup once the scene is up (a scene's objects start after it is built).
class PopupOpener : public Engine::Component {
  public:
    // Has to be set right after the component is added, because Start reads it.
    std::string path;
    void Start() override { GetComponent<Core::BaseScene>()->OpenPopup(path); }
};

// Shows a page without the menu: the template registered under path is placed straight under the
// scene object.
void Page(const char* path) {
    Core::BaseScene* scene = Host();
    Engine::Prefabs::Instantiate(path, &scene->gameObject());
}

// Only attaches the opener; the popup itself opens later, when the opener's Start runs.
void Popup(const char* path) {
    Host()->gameObject().AddComponent<PopupOpener>()->path = path;
}

}  // namespace

void MetaShowcase::Register() {
    // The page and popup templates must be registered before a scene looks them up by path. The
    // functions below run when their scene is loaded, not during this call.
    MetaPrefabs::RegisterAll();
    Engine::SceneManager::Register("MetaChestPage",
                                   [](Engine::Scene&) { Page(Core::MenuPagePaths::ChestPage); });
    Engine::SceneManager::Register("MetaEditPanel",
                                   [](Engine::Scene&) { Page(Core::MenuPagePaths::EditPanel); });
    Engine::SceneManager::Register("MetaEventPage",
                                   [](Engine::Scene&) { Page(Core::MenuPagePaths::EventPage); });
    Engine::SceneManager::Register("MetaShop",
                                   [](Engine::Scene&) { Popup(Core::PopupPaths::ShopPopup); });
    Engine::SceneManager::Register("MetaCardReveal", [](Engine::Scene&) {
        Host()->gameObject().AddComponent<RevealDriver>();
    });
}

}  // namespace Corvane::Menu
