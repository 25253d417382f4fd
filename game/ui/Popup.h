#pragma once
// A dialog window opened by a scene (BaseScene::OpenPopup). It raises onOpen when it starts
// and onClose when it closes; Close plays its "Close" animation and removes it half a second
// later (at once without an animator), InstantClose removes it at once. Either way the scene
// that opened it drops the top entry of its popup stack. A popup closes once: later calls do
// nothing, except that InstantClose still cuts a running close animation short.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"

namespace Corvane::Core {

class BaseScene;

class Popup : public Engine::Component {
  public:
    static constexpr float CloseAnimationSeconds = 0.5f;

    Engine::Ref<Engine::Animator> overrideAnimator;  // authored, optional
    Engine::Ref<BaseScene> parentScene;
    Engine::Event<> onOpen;
    Engine::Event<> onClose;

    Engine::Animator* animator() const { return _animator.get(); }
    bool isClosing() const { return _closing; }

    void Awake() override;
    void Start() override;

    void Close();
    void InstantClose();

  private:
    bool BeginClose();

    Engine::Ref<Engine::Animator> _animator;
    bool _closing = false;
};

}  // namespace Corvane::Core
