#pragma once
// The ticker at the bottom of the menu: the configured tips joined with " . " scroll from the
// frame's right edge to its left edge at scrollSpeed units a second, and start again.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

class BottomNewsLogic : public Engine::Component {
  public:
    Engine::Ref<Engine::Text> newsText;
    Engine::Ref<Engine::RectTransform> frame;
    float scrollSpeed = 2.0f;
    // Unset, the game configuration's bottomMenuTips.
    std::vector<std::string> tips;
    bool useConfiguredTips = true;

    void Start() override;
    void Update() override;

    static std::string JoinTips(const std::vector<std::string>& tips);
    float startX() const { return _start; }
    float endX() const { return _end; }
    bool placed() const { return _placed; }

  private:
    Engine::Coroutine IePlaceAfterFrame();
    void Place();
    float TextWidth() const;

    float _start = 0.0f, _end = 0.0f;
    bool _placed = false;
};

}  // namespace Corvane::Menu
