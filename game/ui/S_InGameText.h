#pragma once
// One pop-up label of the text service. ActivateText prepares it (text, size, colour or
// gradient, where and how it appears); Activate shows it and plays its appearing animation,
// whose end calls DeactivateObj: the completion callback runs once, and the label is hidden
// and free for the next text.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Color.h"
#include "engine/ui/Text.h"
#include "game/ui/TextEffects.h"

namespace Corvane::Core {

class S_InGameText : public Engine::Component {
  public:
    static constexpr const char* DeactivateEvent = "DeactivateObj";

    Engine::Ref<Engine::Animator> anim;
    Engine::Ref<Engine::Text> toShowText;
    std::function<void()> OnAnimComplete;
    TextAppearPos thisTextAppearPos = TextAppearPos::MIDDLE;
    TextAppearAnim thisTextAppearAnim = TextAppearAnim::FADEINFROMBOTTOM;

    void Awake() override;

    void ActivateText(TextAppearPos appearPos, TextAppearAnim appearAnim, const std::string& text,
                      int fontSize, Engine::Color textColor, std::function<void()> onShowComplete);
    void ActivateText(TextAppearPos appearPos, TextAppearAnim appearAnim, const std::string& text,
                      int fontSize, const Engine::VertexGradient& corners,
                      std::function<void()> onShowComplete);
    void Activate();
    void ActivationAnim(TextAppearPos appearPos, TextAppearAnim appearAnim);
    void DeactivateObj();

    bool IsTextUsed() const { return _isUsed; }

    static float AnchorFor(TextAppearPos pos);
    static const char* StateFor(TextAppearAnim anim);

  private:
    void Prepare(TextAppearPos appearPos, TextAppearAnim appearAnim, const std::string& text,
                 int fontSize, std::function<void()> onShowComplete);

    bool _isUsed = false;
    bool _handlerAdded = false;
};

}  // namespace Corvane::Core
