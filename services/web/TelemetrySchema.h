#pragma once
// The tables of the analytics collector, the crash intake and the push messages: a schema of
// their own (scope "web-telemetry"), so their versions never collide with the service's main
// list.

#include <vector>

#include "services/store/Migrations.h"

namespace Services::Web {

inline constexpr const char* TelemetrySchemaScope = "web-telemetry";
const std::vector<Store::Migration>& TelemetrySchema();

}  // namespace Services::Web
