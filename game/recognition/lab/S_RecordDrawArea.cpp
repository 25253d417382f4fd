/*
 * Turns finished strokes into recogniser calls and shows what comes back. The base surface
 * captures the points and calls JudgeStroke, which picks the templates to compare with; the answer
 * arrives later in OnPatternVerified, which updates the label, tells the developer scene and fades
 * the trail. The recogniser may be set by the builder, found in Start, or found as late as the
 * first judged stroke.
 */
#include "game/recognition/lab/S_RecordDrawArea.h"

#include <charconv>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/lab/S_RecognizerLab.h"
#include "game/recognition/lab/TrailLineView.h"

namespace PatternRecognition {

void S_RecordDrawArea::Start() {
    S_StrokeSurface::Start();
    if (!recognizer) recognizer = S_PatternRecognizer::Instance();
    ListenTo(recognizer);
}

Engine::Vector2 S_RecordDrawArea::ToSurface(Engine::Vector2 devicePixels) const {
    // Scales each axis by itself: on a 540 by 960 screen, device point (270, 480) becomes logical
    // (540, 960).
    const Engine::Vector2 screen = Engine::Screen::size();
    return {devicePixels.x * Engine::Viewport::LogicalSize.x / screen.x,
            devicePixels.y * Engine::Viewport::LogicalSize.y / screen.y};
}

void S_RecordDrawArea::OnBareTrailMade(Engine::GameObject& trail) {
    trail.AddComponent<TrailLineView>();
}

void S_RecordDrawArea::OnClearCurrentLine() {
    if (currentLine) currentLine->StartFadeOut(false);
}

bool S_RecordDrawArea::JudgeStroke() {
    // The service may have come after this surface: take it without resetting the capture,
    // which still holds the stroke being judged.
    if (!recognizer) {
        recognizer = S_PatternRecognizer::Instance();
        ListenTo(recognizer);
    }
    if (!recognizer) {
        Engine::Log::Error("S_RecordDrawArea: no recogniser to judge the stroke");
        return false;
    }
    // Comes after the recogniser check, so a stroke that nobody can judge is not counted.
    CountSubmitted();
    if (identifyAllSamples) {
        recognizer->IdentifyAllSample(points);
    } else {
        // Without a developer scene the list is empty, the same as when every pattern has been
        // left out.
        const std::vector<std::string> patterns =
            developerScene ? developerScene->CurrentPatternNames() : std::vector<std::string>{};
        recognizer->IdentifySpecificSamples(points, patterns);
    }
    return true;
}

std::string S_RecordDrawArea::AnswerText(const MyResult& result) {
    // The shortest text that reads back as the same float.
    char buffer[32];
    // A score of 0.25 for a sample named "Star" gives "Star (0.25)". If the conversion fails, a
    // question mark stands in for the number.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, result.score);
    std::string distance = ec == std::errc() ? std::string(buffer, end) : std::string("?");
    return result.matchedSample + " (" + distance + ")";
}

void S_RecordDrawArea::OnPatternVerified(const MyResult& result) {
    Engine::Log::Info("Pattern verified " + result.matchedSample);
    if (matchedSampleText) matchedSampleText->SetText(AnswerText(result));
    if (developerScene) developerScene->OnPatternVerified(result);
    OnClearVerifyingLine(false);
}

void S_RecordDrawArea::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
    // Every movement counts, not only once the finger has left a click's slop.
    eventData.useDragThreshold = false;
}

}  // namespace PatternRecognition
