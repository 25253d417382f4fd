/*
 * Reads the bot's reaction time range from a JSON file and accepts it only as a whole. Load
 * reports a refusal through its result and the optional error text, while LoadDefault turns it
 * into a logged warning and the built-in values.
 */
#include "game/bot/BotSettings.h"

#include <cmath>

#include "common/records/DataFiles.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Corvane::Gameplay {

std::string BotSettings::DefaultFile() {
    return Engine::AssetPaths::Root() + "/data/bot/bot.json";
}

namespace {
struct BotSettingsRecord {
    BotSettings settings;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("minReactionTime", r.settings.minReactionTime, Core::Required());
        a("maxReactionTime", r.settings.maxReactionTime, Core::Required());
    }
};
}  // namespace

std::optional<BotSettings> BotSettings::Load(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<BotSettings> {
        // Callers may pass null when they don't need the reason.
        if (error) *error = why;
        return std::nullopt;
    };
    Core::RecordResult<BotSettingsRecord> read = Core::ReadRecordFile<BotSettingsRecord>(file);
    if (!read.ok()) return fail(read.error);
    // Half a range is no range: any value that cannot be read refuses the file.
    if (!read.warnings.empty()) return fail(read.warnings.front());
    const BotSettings& settings = read.value->settings;
    // The finite tests come first because NaN makes both comparisons false and would slip through.
    // 0.5 to 1.5 and 1.0 to 1.0 pass; 0 to 1 and 2 to 1 are refused.
    if (!std::isfinite(settings.minReactionTime) || !std::isfinite(settings.maxReactionTime) ||
        settings.minReactionTime <= 0.0f || settings.maxReactionTime < settings.minReactionTime)
        return fail(file +
                    ": minReactionTime and maxReactionTime must be positive, min at most max");
    return settings;
}

// Always yields a usable range, so attaching a bot doesn't depend on the file being present.
BotSettings BotSettings::LoadDefault() {
    std::string error;
    if (auto settings = Load(DefaultFile(), &error)) return *settings;
    Engine::Log::Warning("Bot settings not loaded, using built-in values: " + error);
    return BotSettings{};
}

}  // namespace Corvane::Gameplay
