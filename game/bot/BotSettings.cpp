#include "game/bot/BotSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

std::string BotSettings::DefaultFile() {
    if (const char* assets = std::getenv("MIREFALL_ASSETS"); assets && *assets)
        return std::string(assets) + "/data/bot/bot.json";
    return std::string(MIREFALL_SOURCE_DIR) + "/assets/data/bot/bot.json";
}

std::optional<BotSettings> BotSettings::Load(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<BotSettings> {
        if (error) *error = file + ": " + why;
        return std::nullopt;
    };
    std::ifstream in(file);
    if (!in) return fail("cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("is not a JSON object");
    BotSettings settings;
    for (auto [key, field] : {std::pair{"minReactionTime", &settings.minReactionTime},
                              std::pair{"maxReactionTime", &settings.maxReactionTime}}) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_number())
            return fail(std::string(key) + " must be a number");
        *field = it->get<float>();
    }
    if (!std::isfinite(settings.minReactionTime) || !std::isfinite(settings.maxReactionTime) ||
        settings.minReactionTime <= 0.0f || settings.maxReactionTime < settings.minReactionTime)
        return fail("minReactionTime and maxReactionTime must be positive, min at most max");
    return settings;
}

BotSettings BotSettings::LoadDefault() {
    std::string error;
    if (auto settings = Load(DefaultFile(), &error)) return *settings;
    Engine::Log::Warning("Bot settings not loaded, using built-in values: " + error);
    return BotSettings{};
}

}  // namespace Corvane::Gameplay
