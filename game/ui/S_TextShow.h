#pragma once
// The match screen's pop-up text service. ShowText prepares a free label (making a new one
// from the template when all are busy) and queues it; labels then start in the order asked,
// at least cooldownForEachText seconds apart, and may overlap on screen.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Color.h"
#include "game/ui/S_InGameText.h"
#include "game/ui/TextEffects.h"

namespace Corvane::Core {

class S_TextShow : public Engine::Component {
  public:
    std::vector<Engine::Ref<S_InGameText>> inGameText;  // authored labels and those made later
    Engine::Prefab labelTemplate;                       // unset: the standard label
    float cooldownForEachText = 0.2f;
    std::vector<TextGradientContent> textGradientContent;

    static S_TextShow* Instance();

    void ShowText(TextAppearPos appearPos, TextAppearAnim appearAnim, const std::string& text,
                  int fontSize, Engine::Color textColor, std::function<void()> onShowComplete = {});
    void ShowText(TextAppearPos appearPos, TextAppearAnim appearAnim, const std::string& text,
                  int fontSize, TextGradient textGradientType,
                  std::function<void()> onShowComplete = {});
    TextGradientContent GetGradientInfo(TextGradient type) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // A cooldown cut short by disabling must not hold the queue for good.
    void OnDisable() override { flagToShowNextText = true; }

    size_t QueuedCount() const { return gameTextQueue.size(); }
    bool flagToShowNextText = true;

  private:
    S_InGameText* FreeLabel();
    Engine::Coroutine IeCooldown();

    std::deque<Engine::Ref<S_InGameText>> gameTextQueue;
};

}  // namespace Corvane::Core
