/*
 * Applies one source width to a list through WidthInitializer::FollowWidth, skipping empty entries
 * and doing nothing without a source.
 */
#include "game/ui/WidthInitializerController.h"

#include "game/ui/WidthInitializer.h"

namespace Corvane::Core {

void WidthInitializerController::Start() {
    if (!widthToFollow) return;
    for (const auto& rect : transToAdjust)
        if (rect) WidthInitializer::FollowWidth(*rect, *widthToFollow);
}

}  // namespace Corvane::Core
