#pragma once
// The match screen's own heads-up pieces: the opponent's name and character, the panel shown
// while waiting for the other player, and the red flashes when either barrier is hit. It
// follows what the match screen's coordinator records (hits, shakes, the set-up) and turns it
// into UI and camera changes the renderer draws.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace Corvane::Gameplay {
class PlayersManager;
}

namespace Corvane::Gameplay::UI {

class CameraShakeEffect;
class GameUiManager;

// The first other player of the room, as the room service names it.
struct RoomPlayerInfo {
    std::string nickname;
    std::string characterType;  // its "characterType" player property, as text
};

class MatchHud : public Engine::Component {
  public:
    static constexpr const char* DefaultOpponentName = "Buster";
    static constexpr const char* PlayerDmgIndicator = "PlayerDmgIndicator";
    static constexpr const char* OppDmgIndicator = "OppDmgIndicator";

    Engine::Ref<Engine::Text> opponentPlayerNameText;
    Engine::Ref<Engine::Text> opponentPlayerAvatarText;
    Engine::Ref<Engine::GameObject> waitingForPlayerPanel;
    Engine::Ref<Engine::Animator> playerDamagedIndicatorAnim;
    Engine::Ref<Engine::Animator> opponentDamegedIndicatorAnim;

    // What it follows; each may be left unset.
    GameUiManager* gameUiManager = nullptr;
    PlayersManager* playersManager = nullptr;
    CameraShakeEffect* cameraShake = nullptr;  // the scene's single one when unset
    // The room's first other player; none in a bot match.
    std::function<std::optional<RoomPlayerInfo>()> otherPlayer;

    void Awake() override;
    void LateUpdate() override;

    void OnGameReadyUiUpdate();
    void SetupPlayerNames();
    void PlayerTakenDamageHUD();
    void OpponentTakenDamageHUD();

    bool GameReadyShown() const { return _gameReady; }

  private:
    void Follow();

    bool _gameReady = false;
    int _seenLocalHits = 0;
    int _seenOpponentHits = 0;
    int _seenShakes = 0;
};

}  // namespace Corvane::Gameplay::UI
