#include "game/ui/SpriteSorter.h"

#include "engine/core/GameObject.h"

namespace Corvane::Core {

int SpriteSorter::OrderForDepth(float worldZ) {
    return static_cast<int>(worldZ * DepthScale);
}

void SpriteSorter::OnEnable() {
    if (_renderers.empty()) {
        std::vector<SpriteOrder*> found =
            includeChildren ? gameObject().GetComponentsInChildren<SpriteOrder>(true)
                            : gameObject().GetComponents<SpriteOrder>();
        for (SpriteOrder* r : found)
            _renderers.emplace_back(r);
    }
    if (!_renderers.empty()) StartCoroutine(IeSort());
}

Engine::Coroutine SpriteSorter::IeSort() {
    for (;;) {
        co_await Engine::WaitForEndOfFrame{};
        for (const auto& r : _renderers)
            if (r) r->sortingOrder = OrderForDepth(r->transform().position().z);
        if (sortingSpeed == SortingSpeed::Once) {
            _renderers.clear();  // the next enabling collects them again
            co_return;
        }
    }
}

}  // namespace Corvane::Core
