#include "game/meta/MetaPrefabs.h"

#include "game/meta/chest/ChestPageBuilder.h"
#include "game/meta/loadout/LoadoutBuilder.h"

namespace Corvane::Menu {

void MetaPrefabs::RegisterAll() {
    ChestPageBuilder::Register();
    LoadoutBuilder::Register();
}

}  // namespace Corvane::Menu
