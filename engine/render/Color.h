#pragma once
// The renderers draw with the UI toolkit's colour type, so a graphic's colour goes into a draw
// command as it is.

#include "engine/ui/Color.h"
