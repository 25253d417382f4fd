#pragma once
// On start, gives each listed rectangle the width of another one, keeping their heights.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Core {

class WidthInitializerController : public Engine::Component {
  public:
    std::vector<Engine::Ref<Engine::RectTransform>> transToAdjust;
    Engine::Ref<Engine::RectTransform> widthToFollow;

    void Start() override;
};

}  // namespace Corvane::Core
