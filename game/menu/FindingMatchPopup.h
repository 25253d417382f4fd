#pragma once
// The popup shown while matchmaking runs: the local player's character and weapon, a rotating
// preview of possible opponents, changing tips, and, once an opponent is found, the opponent
// with name and trophies. It then tells the web service that the match starts and hands over
// to the match scene; a failed start is offered again, as often as the player asks.

#include <functional>
#include <string>
#include <vector>

#include "common/records/GenericJson.h"
#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

// The four pictures of one side: character, front hand, back hand and weapon.
struct MatchFigure {
    Engine::Ref<Engine::Image> character, frontHand, backHand, weapon;
    void Show(Core::CharacterType characterType, Core::WeaponType weaponType) const;
};

class FindingMatchPopup : public Engine::Component {
  public:
    MatchFigure localPlayer;
    MatchFigure opponent;
    Engine::Ref<Engine::Text> opponentNameText;
    Engine::Ref<Engine::Text> opponentTrophyText;
    Engine::Ref<Engine::Text> statusText;
    Engine::Ref<Engine::Text> tipText;
    Engine::Ref<Core::AnimatedButton> cancelButton;
    Engine::Ref<Engine::Animator> magnifyingGlassAnimator;
    Engine::Ref<Engine::Animator> contentPanelAnimator;
    std::vector<std::string> tipsData;
    float endAnimationDelay = 1.2f;
    float timeForTipsShuffle = 5.0f;
    float timeTillRotation = 0.8f;
    Core::CharacterType _opponentCharacterType = Core::CharacterType::ShrineMaid;
    Core::WeaponType _opponentWeaponType = Core::WeaponType::Default;

    // The room whose match starts (StartMatch's photon id).
    std::string roomName;
    // Loads the match scene once the web service agreed (tutorial: the tutorial's).
    std::function<void(bool tutorial)> onStartMatch;

    void InitSetup(Core::CharacterType localCharacter, Core::WeaponType localWeapon,
                   std::function<void()> onCancel);
    void OnOpponentFound(Core::CharacterType character, Core::WeaponType weapon,
                         const std::string& name, int trophies);
    void OnOpponentFound_Tutorial(Core::CharacterType character, Core::WeaponType weapon,
                                  const std::string& name, int trophies);

    bool PreviewRunning() const { return _preview.IsRunning(); }
    bool Found() const { return _found; }
    int StartAttempts() const { return _startAttempts; }
    Core::CharacterType ShownOpponentCharacter() const { return _shownCharacter; }
    Core::WeaponType ShownOpponentWeapon() const { return _shownWeapon; }

  private:
    Engine::Coroutine IeOpponentPreview();
    Engine::Coroutine IeTips();
    Engine::Coroutine IeLoadLevelAfterOpponentShown(bool tutorial);
    void ShowOpponent(Core::CharacterType character, Core::WeaponType weapon);
    void Found(Core::CharacterType character, Core::WeaponType weapon, const std::string& name,
               int trophies, bool tutorial);
    void OnStartMatchFailed(const Core::GenericJson& error, bool tutorial);

    Engine::CoroutineHandle _preview, _tips, _start;
    Core::CharacterType _shownCharacter = Core::CharacterType::ShrineMaid;
    Core::WeaponType _shownWeapon = Core::WeaponType::Default;
    bool _found = false;
    int _startAttempts = 0;
};

}  // namespace Corvane::Menu
