#include "game/net/GamePhotonManager.h"

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

namespace Corvane::Gameplay {

void GamePhotonManager::Awake() {
    if (!playerManagerInst) playerManagerInst = FindSceneSibling<PlayersManager>(*this);
    if (!occultGateManagerInst) occultGateManagerInst = FindSceneSibling<OccultGateManager>(*this);
    if (!ghostSpawnerInst) ghostSpawnerInst = FindSceneSibling<GhostSpawner>(*this);
}

void GamePhotonManager::SignalSceneSwitched() {
    _selfReadyAtScene = true;
    if (!session || !session->IsBotMatch()) {
        // Matches against another phone wait for the room's readiness handshake.
        Engine::Log::Warning("GamePhotonManager: no room service; waiting for the opponent");
        return;
    }
    double now = networkTime->Time();
    if (ghostSpawnerInst) {
        ghostSpawnerInst->LocalPlayerReadyTime = now;
        ghostSpawnerInst->OpponentReadyTime = now - Engine::EngineRandom::Range(1, 4);
    }
    _opponentReadyAtScene = true;
    CommenceGame();
}

PlayerLoadout GamePhotonManager::DrawBotLoadout(int creationTimestamp, int localWeaponLevel) {
    PlayerLoadout bot;
    Engine::SeededRandom g(creationTimestamp);
    (void)g.Next(0, 100);
    if (Engine::PlayerPrefs::GetString("PhotonId") == "Tutorial match") {
        bot.weaponType = Core::WeaponType::Default;
        bot.characterType = Core::CharacterType::WizKid;
    } else {
        (void)g.Next(0, 9);
        (void)g.Next(0, 8);
        if (Engine::PlayerPrefs::HasKey("CachedBotWeaponType")) {
            std::string stored = Engine::PlayerPrefs::GetString("CachedBotWeaponType");
            if (!PhotonHashtableHelper::ParseWeaponType(stored, bot.weaponType)) {
                Engine::Log::Warning("Stored bot weapon '" + stored + "' is no weapon type");
                bot.weaponType = Core::WeaponType::Default;
            }
        } else {
            bot.weaponType = static_cast<Core::WeaponType>(g.Next(0, 9));
        }
        if (Engine::PlayerPrefs::HasKey("CachedBotCharacter")) {
            std::string stored = Engine::PlayerPrefs::GetString("CachedBotCharacter");
            if (!PhotonHashtableHelper::ParseCharacterType(stored, bot.characterType)) {
                Engine::Log::Warning("Stored bot character '" + stored + "' is no character type");
                bot.characterType = Core::CharacterType::Teddy;
            }
        } else {
            bot.characterType = static_cast<Core::CharacterType>(g.Next(0, 8));
        }
    }
    bot.weaponLevel = std::clamp(g.Next(1, 5) + localWeaponLevel - 2, 1, 5);
    bot.name = Engine::PlayerPrefs::GetString("CachedBotName");
    return bot;
}

void GamePhotonManager::CommenceGame() {
    Engine::Log::Info("%%Commence Game");
    if (occultGateManagerInst) occultGateManagerInst->OccultGateSetup();

    _local.weaponLevel = PhotonHashtableHelper::GetPlayerWeaponLevel(localPlayerProperties);
    _local.weaponType = PhotonHashtableHelper::GetPlayerWeaponType(localPlayerProperties);
    _local.characterType = PhotonHashtableHelper::GetPlayerCharacterType(localPlayerProperties);
    _opponent = DrawBotLoadout(PhotonHashtableHelper::GetServerCreationTimestamp(roomProperties),
                               _local.weaponLevel);

    if (session) session->SetGameOngoing(true);
    if (playerManagerInst) {
        playerManagerInst->SetOpponentName(_opponent.name);
        playerManagerInst->PlayersDataSetup(_local.weaponType, _opponent.weaponType,
                                            _local.weaponLevel, _opponent.weaponLevel);
    }
    if (onGameReadyUiUpdate) onGameReadyUiUpdate();
    if (ghostSpawnerInst) ghostSpawnerInst->OnGameReadyForSpawning();
}

void GamePhotonManager::OnLeftRoom() {
    if (_onLeftRoomAction) _onLeftRoomAction();
}

}  // namespace Corvane::Gameplay
