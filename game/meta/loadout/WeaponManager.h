#pragma once
// The weapon carousel of the edit panel and its information panel: rarity, name, texts,
// the effect at the current and next level, the cards and coins of the next upgrade (asked
// of the web service, which decides), and the weapon chosen for the loadout, which only an
// owned weapon can be. A weapon not owned yet shows no stats but keeps its upgrade, since
// its first cards are what unlock it.

#include <functional>
#include <string>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Core {
struct UpgradePlayerWeaponDetail;
}

namespace Corvane::Menu {

class S_MenuWeapon;

class WeaponManager : public Engine::Component {
  public:
    using ViewMaker = std::function<S_MenuWeapon*(Engine::GameObject* content)>;

    Engine::Ref<Engine::GameObject> content;
    ViewMaker makeView;
    Engine::Ref<Core::AnimatedButton> previousArrow;
    Engine::Ref<Core::AnimatedButton> nextArrow;
    Engine::Ref<Engine::GameObject> equipIndicator;
    Engine::Ref<Engine::GameObject> equipTick;
    Engine::Ref<Engine::GameObject> coinIcon;
    Engine::Ref<Engine::Image> rarityBackground;
    Engine::Ref<Engine::Text> rarityText;
    Engine::Color commonColor, rareColor, epicColor;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> descriptionText;
    Engine::Ref<Engine::GameObject> statsPanel;
    Engine::Ref<Engine::GameObject> descriptionPanel;
    Engine::Ref<Engine::Text> panelHeaderText;
    Engine::Ref<Core::AnimatedButton> statsToggle;
    Engine::Ref<Core::AnimatedButton> descriptionToggle;
    Engine::Ref<Engine::Text> affectText;
    Engine::Ref<Engine::Text> effectText;
    Engine::Ref<Engine::Text> nextEffectText;
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<Engine::Text> cardProgressText;
    Engine::Ref<Engine::Text> upgradeHeaderText;
    Engine::Ref<Engine::Text> coinCostText;
    Engine::Ref<Engine::RectTransform> upgradeBar;
    Engine::Ref<Engine::GameObject> lockedGroup;
    Engine::Ref<Engine::GameObject> unlockedGroup;
    Engine::Ref<Core::AnimatedButton> upgradeButton;
    Engine::Ref<Engine::GameObject> upgradeNotification;  // the button's "Notification"

    std::vector<Engine::Ref<S_MenuWeapon>> menuWeapons;
    int currentScrollIndex = 0;
    Core::WeaponType cachedEquippedWpnType = Core::WeaponType::Default;
    Engine::Ref<S_MenuWeapon> selectedEquippedWeapon;
    float initialWpnUpgradeBarWidth = 0.0f;

    void Awake() override;
    void InitWeapons();
    void RefreshMenuWeapons();
    void OnEnterEditMode();
    void OnExitEditMode();
    void TemporaryEquipWeapon(Core::WeaponType type);
    void OnClickUpgradeSelectedWpn();
    void OnToggleWeaponDesc();
    void OnSuccessChangedWeapon();
    void OnPreCompleteSnap(int index);
    void RefreshUpgradeBarValue(S_MenuWeapon* view);
    void OnUpdateWpnEquipIndicator(bool isEquip, bool isUnlocked);
    std::string GetSelectedWeaponSprite() const;
    Core::WeaponType GetCachedWpnType() const { return cachedEquippedWpnType; }
    S_MenuWeapon* ShownWeapon() const;
    void ShowCurrentSelectedWpnInfo();
    bool notificationOn() const { return upgradeNotification && upgradeNotification->activeSelf(); }

  private:
    void SetArrows();
    void Step(int by);
    int IndexOf(Core::WeaponType type) const;
    void OnUpgradeSuccess(const Core::UpgradePlayerWeaponDetail& answer);
};

}  // namespace Corvane::Menu
