// Engine code reaching its own layer: this must compile.
#include "engine/core/Log.h"

int LayerProbe() {
    return 0;
}
