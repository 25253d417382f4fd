#pragma once
// The touch surface of the match screen. It captures strokes as every stroke surface does
// (one finger, one sample a frame, a trail under it, more than two samples to count) and hands
// each to the recogniser restricted to the patterns now on the lanes. The recogniser answers
// the call itself; the answer goes on to the local player's shooting and the trail then fades
// green or red.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/drawing/S_StrokeSurface.h"

namespace Corvane::Gameplay {
class LaneManager;
class PlayerBehaviour;
}  // namespace Corvane::Gameplay

namespace PatternRecognition {

class S_PatternRecognizer;

class S_DrawArea : public S_StrokeSurface {
  public:
    Corvane::Gameplay::PlayerBehaviour* playerBehaviour = nullptr;
    Corvane::Gameplay::LaneManager* laneManager = nullptr;
    // The live recogniser service when unset; held weakly, as the scene may tear it down first.
    Engine::Ref<S_PatternRecognizer> recognizer;
    // Set, each drawn pattern goes here instead of straight to the shooting (a match being
    // recorded hands it on at a fixed point of the frame, so that a replay can do the same).
    std::function<void(const std::string&)> patternSink;

    void Init(Corvane::Gameplay::PlayerBehaviour& shooting, Corvane::Gameplay::LaneManager& lanes,
              S_PatternRecognizer& recognizerService);
    void OnPatternVerified(const MyResult& result) override;

    const MyResult& LastResult() const { return _lastResult; }

  protected:
    bool JudgeStroke() override;

  private:
    MyResult _lastResult;
};

}  // namespace PatternRecognition
