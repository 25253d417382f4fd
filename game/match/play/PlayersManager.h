#pragma once
// Keeper of both players' hit points and the opponent's name. Each phone is the only authority
// on its own player's hit points: it counts hits on the local barrier, reports the new value to
// the other phone and announces the end when its player is out. Hits on the opponent's barrier
// count here only in a bot match; otherwise the other phone's report sets them.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/match/play/IBoardLanes.h"
#include "game/match/play/IMatchAnalytics.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/IPlayerCharacter.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class OccultGateManager;
class MatchEndSequence;

class PlayersManager : public Engine::Component {
  public:
    int16_t playerStartingHp = 3;
    IPlayerCharacter* localPlayerCharacter = nullptr;
    IPlayerCharacter* opponentPlayerCharacter = nullptr;
    IMatchSession* session = nullptr;
    IMatchMessageSender* messageSender = nullptr;
    OccultGateManager* occultGateManagerInst = nullptr;
    MatchEndSequence* gameSceneInst = nullptr;
    IBoardLanes* laneManager = nullptr;
    IMatchAnalytics* analytics = nullptr;  // null: nothing reported

    void PlayersDataSetup(Core::WeaponType localWeaponType, Core::WeaponType opponentWeaponType,
                          int localWeaponLevel, int opponentWeaponLevel);
    // The characters both sides show; their pictures follow from these.
    void PlayersAvatarSetup(Core::CharacterType localAvatarType,
                            Core::CharacterType opponentAvatarType) {
        _localAvatar = localAvatarType;
        _opponentAvatar = opponentAvatarType;
    }
    Core::CharacterType LocalAvatar() const { return _localAvatar; }
    Core::CharacterType OpponentAvatar() const { return _opponentAvatar; }
    void SetOpponentName(const std::string& name) { _opponentName = name; }
    const std::string& GetOpponentName() const { return _opponentName; }
    bool IsSetUp() const { return _setUp; }
    int GetLocalPlayerHp() const { return _localPlayerHp; }
    int GetOpponentPlayerHp() const { return _opponentPlayerHp; }

    void OnLocalBarrierDamaged(bool rightSideOfBarrier);
    void OnOpponentBarrierDamaged(bool rightSideOfBarrier);
    void UpdateOpponentHp(int16_t opponentPlayerHp);
    void EndGameOnPlayerBehaviour();
    void OnOpponentLeftGame();

    void RegisterMessageHandlers(MatchMessageRouter& router);

  private:
    bool _setUp = false;
    int _localPlayerHp = 0;
    int _opponentPlayerHp = 0;
    std::string _opponentName;
    Core::CharacterType _localAvatar = Core::CharacterType::ShrineMaid;
    Core::CharacterType _opponentAvatar = Core::CharacterType::ShrineMaid;
};

}  // namespace Corvane::Gameplay
