/*
 * Translates event kinds to their stored names and back by searching one table, so both directions
 * agree for every kind listed.
 */
#include "game/telemetry/AnalyticsEvent.h"

#include <array>
#include <utility>

namespace Corvane::Logging {

namespace {
// The size must match the rows: a spare slot would hold a null name, which the string comparison
// below cannot take.
constexpr std::array<std::pair<AnalyticsKind, const char*>, 8> kNames = {{
    {AnalyticsKind::Attribution, "attribution"},
    {AnalyticsKind::Facebook, "facebook"},
    {AnalyticsKind::App, "app"},
    {AnalyticsKind::Design, "design"},
    {AnalyticsKind::Resource, "resource"},
    {AnalyticsKind::Progression, "progression"},
    {AnalyticsKind::EngineCustom, "engine_custom"},
    {AnalyticsKind::EngineGameOver, "engine_game_over"},
}};
}  // namespace

const char* AnalyticsKindName(AnalyticsKind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    // A kind without a row gets this name too, so it would read back as Design.
    return "design";
}

std::optional<AnalyticsKind> AnalyticsKindFromName(const std::string& name) {
    for (const auto& [k, n] : kNames)
        if (name == n) return k;
    return std::nullopt;
}

}  // namespace Corvane::Logging
