#pragma once
// The one call that puts an autoplayer at the local side of a match: it adds an "Autoplayer"
// object under the given parent with the autoplayer and its links to the lanes, the match
// flags and the drawing area. It starts on its own one frame later and draws while the match
// is on.
//
//   Autoplayer* player = AutoplayerAttachment::AttachToLocalSide(
//       {root, lanes, &links->session, drawArea, AutoplayerSkill::FromLevel(0.5f), seed});

#include <cstdint>

#include "game/autoplay/AutoplayerSkill.h"

namespace Engine {
class GameObject;
}
namespace PatternRecognition {
class S_DrawArea;
}

namespace Corvane::Gameplay {

class Autoplayer;
class IMatchSession;
class LaneManager;

struct AutoplayLinks {
    Engine::GameObject* parent = nullptr;  // the match scene's root
    LaneManager* laneManager = nullptr;
    IMatchSession* session = nullptr;
    PatternRecognition::S_DrawArea* drawArea = nullptr;
    AutoplayerSkill skill;
    int32_t seed = 1;
};

class AutoplayerAttachment {
  public:
    static Autoplayer* AttachToLocalSide(const AutoplayLinks& links);
};

}  // namespace Corvane::Gameplay
