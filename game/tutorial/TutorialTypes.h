#pragma once
// The tutorial overlay's vocabulary: its phases (stored as ints, so the values are part of
// the stored settings and of the account record; 4 is unused), the hand pointer's animations
// and placements, where a message box sits, and how a panel's text is typed out.

namespace Corvane::Core {

enum class TutorialLocalPhaseTracker {
    TUTORIAL_END = -1,
    FIRST_TUTORIAL = 0,
    FORCED_TO_GACHA_PANEL = 1,
    FORCED_GACHA_POPUP = 2,
    FORCED_GACHA = 3,
    FORCED_GACHA_OPEN = 5,
    FORCED_GACHA_OPEN_PANEL = 6,
    FORCED_CHARACTER_PANEL = 7,
    FORCED_WEAPON_SHOP = 8,
    FORCED_WEAPON_SHOP_POPUP = 9,
    TUTORIAL_END_POPUP = 10,
};

enum class TutorialPointerAnim {
    CLICK = 0,
    DRAG = 1,
    DRAW_LINE = 2,
    DRAW_CIRCLE = 3,
    CLICK_CIRCLE = 4
};

enum class TutorialPointerPosition {
    TOPRIGHT = 0,
    TOPCENTER = 1,
    TOPLEFT = 2,
    MIDRIGHT = 3,
    MIDCENTER = 4,
    MIDLEFT = 5,
    BOTTOMRIGHT = 6,
    BOTTOMCENTER = 7,
    BOTTOMLEFT = 8,
};

enum class TutorialMessageBoxPosition {
    BOTTOM = 0,
    BOTTOMQUARTER = 1,
    MIDDLEHALF = 2,
    TOPQUARTER = 3,
    TOP = 4
};

enum class DialogDisplayType { CHARACTER = 0, SENTENCE = 1, WORD = 2 };

}  // namespace Corvane::Core
