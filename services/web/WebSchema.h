#pragma once
// The web service's tables, as numbered schema versions.

#include <vector>

#include "services/store/Migrations.h"

namespace Services::Web {

const std::vector<Store::Migration>& WebSchema();

}  // namespace Services::Web
