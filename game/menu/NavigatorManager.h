#pragma once
// The navigation bar's highlight: its children are the highlights, one per page, and
// EnableNavigator shows exactly one of them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Corvane::Menu {

class NavigatorManager : public Engine::Component {
  public:
    std::vector<Engine::Ref<Engine::GameObject>> highlights;

    void Awake() override;
    void EnableNavigator(Engine::GameObject* highlight);
    void EnableNavigator(int index);
};

}  // namespace Corvane::Menu
