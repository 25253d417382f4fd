#pragma once
// One provider's row of the settings popup: a link button while the account is not linked
// with that provider, an unlink button while it is.

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class SettingsPopup;

class LinkAccountUiElement : public Engine::Component {
  public:
    Core::LoginAuthProvider provider = Core::LoginAuthProvider::None;
    Engine::Ref<Core::AnimatedButton> linkButton;
    Engine::Ref<Core::AnimatedButton> unlinkButton;

    void SetupUiElement(SettingsPopup& popup);
    void LinkAccountStatusCheck();
    void ButtonStateToggle(bool isLinkedWithProvider);

  private:
    Engine::Ref<SettingsPopup> _popup;
};

}  // namespace Corvane::Menu
