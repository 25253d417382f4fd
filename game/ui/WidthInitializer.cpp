/*
 * Reads the source width a single time, so later changes to it are not followed, and does nothing
 * when either rectangle is missing.
 */
#include "game/ui/WidthInitializer.h"

namespace Corvane::Core {

void WidthInitializer::FollowWidth(Engine::RectTransform& target,
                                   const Engine::RectTransform& source) {
    target.SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, source.rect().width);
}

void WidthInitializer::Start() {
    auto* own = GetComponent<Engine::RectTransform>();
    if (own && widthToFollow) FollowWidth(*own, *widthToFollow);
}

}  // namespace Corvane::Core
