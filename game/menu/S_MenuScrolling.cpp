#include "game/menu/S_MenuScrolling.h"

namespace Corvane::Menu {

void S_MenuScrolling::Start() {
    InitScrollingDetails(false);
}

void S_MenuScrolling::OnInitialised() {
    // Snapping to the first page comes first; the menu's start page request follows it.
    if (!snapDetails.empty()) SnapToIndex(0);
    if (onInitComplete) onInitComplete();
}

void S_MenuScrolling::OnTabChanged(int index) {
    if (onPageChanged) onPageChanged(index);
}

}  // namespace Corvane::Menu
