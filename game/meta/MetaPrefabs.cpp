#include "game/meta/MetaPrefabs.h"

#include "game/meta/chest/ChestPageBuilder.h"

namespace Corvane::Menu {

void MetaPrefabs::RegisterAll() {
    ChestPageBuilder::Register();
}

}  // namespace Corvane::Menu
