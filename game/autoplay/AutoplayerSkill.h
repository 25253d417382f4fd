#pragma once
// How well the autoplayer plays. The authored table (assets/data/bot/autoplayer.json) gives a
// few anchor levels between 0 (a beginner) and 1 (an expert), 0.5 being the average player;
// levels in between are blended linearly.

#include <optional>
#include <string>
#include <vector>

namespace Corvane::Gameplay {

struct AutoplayerSkill {
    float level = 0.5f;
    float minReactionTime = 0.5f;  // seconds from seeing a target to touching the screen
    float maxReactionTime = 1.0f;
    float drawingSpeed = 1.0f;    // finger speed relative to the stroke generator's
    float sloppiness = 0.5f;      // the stroke generator's: 0 careful, 1.5 hurried
    float focus = 0.9f;           // chance of going for the most urgent lane
    float misreadChance = 0.03f;  // chance of drawing the symbol of another lane

    static std::string DefaultFile();
    // The anchors in level order; none, with the reason in error, for a missing or bad file.
    static std::optional<std::vector<AutoplayerSkill>> LoadTable(const std::string& file,
                                                                 std::string* error = nullptr);
    // The level blended from the authored table (built-in anchors if it cannot be read).
    static AutoplayerSkill FromLevel(float level);
    static AutoplayerSkill FromLevel(float level, const std::vector<AutoplayerSkill>& table);
};

}  // namespace Corvane::Gameplay
