/*
 * Runs the Register step of the four meta-game builders; a new builder's templates need a call
 * here to be registered with them.
 */
#include "game/meta/MetaPrefabs.h"

#include "game/meta/chest/ChestPageBuilder.h"
#include "game/meta/event/MedalEventBuilder.h"
#include "game/meta/loadout/LoadoutBuilder.h"
#include "game/meta/shop/ShopBuilder.h"

namespace Corvane::Menu {

void MetaPrefabs::RegisterAll() {
    ChestPageBuilder::Register();
    LoadoutBuilder::Register();
    ShopBuilder::Register();
    MedalEventBuilder::Register();
}

}  // namespace Corvane::Menu
