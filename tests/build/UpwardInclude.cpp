// Engine code reaching up into the game: the layer's include root must not find it.
#include "game/core/Singleton.h"

int LayerProbe() {
    return 0;
}
