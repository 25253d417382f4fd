#pragma once
// One weapon of the edit panel's weapon carousel: its picture (greyed while the player does
// not own it), the limited label, and the button that chooses it for the loadout.

#include "common/records/PlayerDetails.h"
#include "common/records/WeaponGameInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class WeaponManager;

class S_MenuWeapon : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Core::AnimatedButton> weaponButton;
    Engine::Ref<Engine::GameObject> limitedLabel;
    Engine::Ref<WeaponManager> manager;

    void Awake() override;
    void InitWeaponDetails(const Core::PlayerWeaponDetails& details);

    const Core::PlayerWeaponDetails& details() const { return _details; }
    const Core::WeaponGameInfo* info() const { return _info; }
    bool locked() const { return _details.weaponLevel <= 0; }

  private:
    void OnClick();

    Core::PlayerWeaponDetails _details;
    const Core::WeaponGameInfo* _info = nullptr;
};

}  // namespace Corvane::Menu
