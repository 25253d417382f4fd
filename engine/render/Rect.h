#pragma once
// The renderers place commands with the UI toolkit's rectangle type (lower-left corner and
// size, y up), so a laid-out rectangle goes into a draw command as it is.

#include "engine/ui/Rect.h"
