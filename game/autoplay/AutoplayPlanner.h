#pragma once
// The autoplayer's choices, apart from any scene: which lane to go for, which symbol it will
// actually draw (a hurried player now and then reads another lane's), and the finger's path
// for that symbol over time, drawn by the human-like stroke generator.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SeededRandom.h"
#include "game/autoplay/AutoplayerSkill.h"
#include "game/autoplay/IAutoplayBoard.h"

namespace Corvane::Gameplay {

// A finger's path: one point per secondsPerPoint, in screen pixels with y up.
struct StrokePlan {
    std::vector<Engine::Vector2> points;
    float secondsPerPoint = 1.0f / 60.0f;

    float Duration() const;
    // Where the finger is t seconds after touching; the last point from the end on.
    Engine::Vector2 At(float t) const;
};

class AutoplayPlanner {
  public:
    // The stroke generator draws a fixed number of points per second at its own speed.
    static constexpr float GeneratorFrameSeconds = 1.0f / 60.0f;

    // The lane to go for, or -1 when no lane has a ghost to shoot.
    static int PickTarget(const IAutoplayBoard& board, const AutoplayerSkill& skill,
                          Engine::SeededRandom& random);
    static std::string SymbolToDraw(const IAutoplayBoard& board, int targetLane,
                                    const AutoplayerSkill& skill, Engine::SeededRandom& random,
                                    bool* misread = nullptr);
    // Empty for a symbol the generator cannot draw.
    static StrokePlan PlanStroke(const std::string& symbol, int32_t strokeSeed,
                                 const AutoplayerSkill& skill, float screenHeight);
};

}  // namespace Corvane::Gameplay
