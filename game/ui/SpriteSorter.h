#pragma once
// Orders world pictures by depth: at the end of the frame each renderer's draw order (sprite,
// line or particle renderer) becomes its world z times -10000, truncated, so nearer objects
// (smaller z) draw on top. Once sorts a single time per enabling; the continuous settings
// sort at the end of every frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane::Core {

enum class SortingSpeed { Once = 0, Continuous = 1, EveryFrame = 2 };

class SpriteSorter : public Engine::Component {
  public:
    static constexpr float DepthScale = -10000.0f;

    SortingSpeed sortingSpeed = SortingSpeed::EveryFrame;
    bool includeChildren = true;

    static int OrderForDepth(float worldZ);

    void OnEnable() override;

    size_t RendererCount() const { return _renderers.size(); }

  private:
    Engine::Coroutine IeSort();
    void Collect(const Engine::GameObject& object, bool recurse);

    std::vector<Engine::Ref<Engine::Component>> _renderers;
};

}  // namespace Corvane::Core
