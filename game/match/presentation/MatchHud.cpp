/*
 * Turns running totals kept by the UI manager into flashes and shakes. Each LateUpdate compares
 * those totals with the number already shown and plays the difference, so the recording side needs
 * no link to this one. The same pass waits for the players' set-up, then hides the waiting panel
 * and fills in the names once.
 */
#include "game/match/presentation/MatchHud.h"

#include "engine/core/GameObject.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/CameraShakeEffect.h"

namespace Corvane::Gameplay::UI {

void MatchHud::Awake() {
    if (waitingForPlayerPanel) waitingForPlayerPanel->SetActive(true);
    // Hits recorded before the screen existed are not flashed afterwards.
    if (gameUiManager) {
        _seenLocalHits = gameUiManager->localDamageIndicatorPlays;
        _seenOpponentHits = gameUiManager->opponentDamageIndicatorPlays;
        _seenShakes = gameUiManager->cameraShakes;
    }
}

void MatchHud::LateUpdate() {
    Follow();
}

void MatchHud::Follow() {
    // The names are read in this one pass, so the opponent's name should be in place before the
    // players count as set up.
    if (!_gameReady && playersManager && playersManager->IsSetUp()) OnGameReadyUiUpdate();
    if (!gameUiManager) return;
    // Catches up hit by hit: going from 1 to 3 calls the flash twice, each from its start.
    for (; _seenLocalHits < gameUiManager->localDamageIndicatorPlays; ++_seenLocalHits)
        PlayerTakenDamageHUD();
    for (; _seenOpponentHits < gameUiManager->opponentDamageIndicatorPlays; ++_seenOpponentHits)
        OpponentTakenDamageHUD();
    // Several new shakes become one call, since a running shake ignores further ones. The total is
    // marked as seen even when no shaker is found, so old shakes are not played later.
    if (_seenShakes < gameUiManager->cameraShakes) {
        _seenShakes = gameUiManager->cameraShakes;
        CameraShakeEffect* shake = cameraShake ? cameraShake : CameraShakeEffect::Instance();
        if (shake) shake->Shake();
    }
}

void MatchHud::OnGameReadyUiUpdate() {
    _gameReady = true;
    if (waitingForPlayerPanel) waitingForPlayerPanel->SetActive(false);
    SetupPlayerNames();
}

void MatchHud::SetupPlayerNames() {
    std::optional<RoomPlayerInfo> other = otherPlayer ? otherPlayer() : std::nullopt;
    if (!other) {
        // A bot match has no other player in the room; its name is the one drawn for the bot.
        if (opponentPlayerNameText && playersManager && !playersManager->GetOpponentName().empty())
            opponentPlayerNameText->SetText(playersManager->GetOpponentName());
        return;
    }
    // An empty nickname shows the default name. This branch also sets the character text, which a
    // bot match leaves untouched.
    if (opponentPlayerNameText)
        opponentPlayerNameText->SetText(other->nickname.empty() ? DefaultOpponentName
                                                                : other->nickname);
    if (opponentPlayerAvatarText) opponentPlayerAvatarText->SetText(other->characterType);
}

void MatchHud::PlayerTakenDamageHUD() {
    // Starting at 0 makes a new hit restart a flash that is still fading.
    if (playerDamagedIndicatorAnim) playerDamagedIndicatorAnim->Play(PlayerDmgIndicator, 0.0f);
}

void MatchHud::OpponentTakenDamageHUD() {
    if (opponentDamegedIndicatorAnim) opponentDamegedIndicatorAnim->Play(OppDmgIndicator, 0.0f);
}

}  // namespace Corvane::Gameplay::UI
