#include "game/recognition/drawing/S_DrawArea.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/recognition/S_PatternRecognizer.h"

namespace PatternRecognition {

void S_DrawArea::Start() {
    S_StrokeSurface::Start();
    if (!recognizer) recognizer = S_PatternRecognizer::Instance();
    ListenTo(recognizer.get());
}

void S_DrawArea::OnDestroy() {
    StopListening();
}

bool S_DrawArea::JudgeStroke() {
    // The service may have come after this surface: take it without resetting the capture,
    // which still holds the stroke being judged.
    if (!recognizer) {
        recognizer = S_PatternRecognizer::Instance();
        ListenTo(recognizer.get());
    }
    if (!recognizer || !laneManager) {
        Engine::Log::Error("S_DrawArea: no recogniser or lanes to judge the stroke");
        return false;
    }
    CountSubmitted();
    const std::vector<std::string> patterns = laneManager->GetListOfPatternsOnMap();
    recognizer->IdentifySpecificSamples(points, patterns);
    return true;
}

void S_DrawArea::OnPatternVerified(const MyResult& result) {
    _lastResult = result;
    if (playerBehaviour) playerBehaviour->OnTargetLanePatternDrawn(result.matchedSample);
    OnClearVerifyingLine(result.IsMatch());
}

}  // namespace PatternRecognition
