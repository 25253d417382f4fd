#pragma once
// On start, gives its own rectangle the width of another one, keeping its height.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Core {

class WidthInitializer : public Engine::Component {
  public:
    Engine::Ref<Engine::RectTransform> widthToFollow;

    void Start() override;

    // Shared with WidthInitializerController.
    static void FollowWidth(Engine::RectTransform& target, const Engine::RectTransform& source);
};

}  // namespace Corvane::Core
