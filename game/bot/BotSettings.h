#pragma once
// The bot's authored values (assets/data/bot/bot.json): the range of its default delay between
// two shots, which is also the longest interval its learning records.

#include <optional>
#include <string>

namespace Corvane::Gameplay {

struct BotSettings {
    float minReactionTime = 1.0f;
    float maxReactionTime = 2.0f;

    static std::string DefaultFile();
    // None, with the reason in error, when the file is missing, not JSON, or its values are
    // not a range of positive seconds.
    static std::optional<BotSettings> Load(const std::string& file, std::string* error = nullptr);
    // The authored file, or the built-in values above with the reason logged.
    static BotSettings LoadDefault();
};

}  // namespace Corvane::Gameplay
