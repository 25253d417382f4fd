#include "game/recognition/drawing/S_DrawArea.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/recognition/S_PatternRecognizer.h"

namespace PatternRecognition {

void S_DrawArea::Init(Corvane::Gameplay::PlayerBehaviour& shooting,
                      Corvane::Gameplay::LaneManager& lanes,
                      S_PatternRecognizer& recognizerService) {
    playerBehaviour = &shooting;
    laneManager = &lanes;
    recognizer = &recognizerService;
}

bool S_DrawArea::JudgeStroke() {
    // Its recogniser torn down first, the match is ending (a finger lifted as the scene goes):
    // nothing is left to judge the stroke against, and nothing is wrong.
    if (recognizer.expired()) return false;
    // The service may have come after this surface.
    if (!recognizer) recognizer = S_PatternRecognizer::Instance();
    if (!recognizer || !laneManager) {
        Engine::Log::Error("S_DrawArea: no recogniser or lanes to judge the stroke");
        return false;
    }
    CountSubmitted();
    const std::vector<std::string> patterns = laneManager->GetListOfPatternsOnMap();
    recognizer->IdentifySpecificSamples(points, patterns);
    const MyResult answer = recognizer->result;
    OnPatternVerified(answer);
    return true;
}

void S_DrawArea::OnPatternVerified(const MyResult& result) {
    _lastResult = result;
    if (patternSink)
        patternSink(result.matchedSample);
    else if (playerBehaviour)
        playerBehaviour->OnTargetLanePatternDrawn(result.matchedSample);
    OnClearVerifyingLine(result.IsMatch());
}

}  // namespace PatternRecognition
