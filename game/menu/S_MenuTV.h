#pragma once
// The "TV" on the main page: cycles through its pictures, one every timeBetweenScreenSwitch
// seconds, with a short distortion look ("_Toggle" = 1) around each switch.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"

namespace Corvane::Menu {

class S_MenuTV : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> image;
    std::vector<std::string> pictures;
    float timeBetweenScreenSwitch = 5.0f;
    Engine::Ref<Engine::Animator> animator;

    void Start() override;
    int currentIndex() const { return _index; }

  private:
    Engine::Coroutine IeCycle();
    int _index = 0;
};

}  // namespace Corvane::Menu
