#include "game/recognition/lab/S_RecordDrawArea.h"

#include <charconv>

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
    if (!mainCamera) mainCamera = &_defaultCamera;
    activePointerId.reset();
    pointerPosition = {};
    pointerWorldPosition = {};
    isDrawing = false;
    points.clear();
    worldPoints.clear();
    if (!recognizer) recognizer = S_PatternRecognizer::Instance();
    if (recognizer && !_listening) {
        _listening = true;
        Engine::Ref<S_RecordDrawArea> self(this);
        recognizer->OnPatternIdentifiedAddListener([self](const MyResult& result) {
            if (self) self->OnPatternVerified(result);
        });
    }
}

Engine::Vector2 S_RecordDrawArea::ToLogical(Engine::Vector2 devicePixels) {
    const Engine::Vector2 screen = Engine::Screen::size();
    return {devicePixels.x * Engine::Viewport::LogicalSize.x / screen.x,
            devicePixels.y * Engine::Viewport::LogicalSize.y / screen.y};
}

void S_RecordDrawArea::SetPointer(Engine::Vector2 screenPosition) {
    pointerPosition = screenPosition;
    const Engine::Camera* camera = mainCamera ? mainCamera : &_defaultCamera;
    Engine::Vector3 world =
        camera->ScreenToWorldPoint(Engine::Vector3(screenPosition.x, screenPosition.y, 0.0f));
    world.z = 0.0f;
    pointerWorldPosition = world;
}

S_LineRenderer* S_RecordDrawArea::TakeTrail() {
    while (!linePool.empty()) {
        S_LineRenderer* idle = linePool.front();
        linePool.pop_front();
        if (idle) return idle;
    }
    Engine::GameObject* made =
        trailTemplate ? Engine::Prefabs::Instantiate(trailTemplate, &gameObject()) : nullptr;
    S_LineRenderer* trail = made ? made->GetComponentInChildren<S_LineRenderer>(true) : nullptr;
    if (!trail) {
        made = Engine::GameObject::Create("Trail", &gameObject());
        trail = made->AddComponent<S_LineRenderer>();
        made->AddComponent<TrailLineView>();
    }
    _allTrails.push_back(trail);
    return trail->Initialize(&linePool);
}

void S_RecordDrawArea::OnClearCurrentLine() {
    if (currentLine) currentLine->StartFadeOut(false);
}

void S_RecordDrawArea::OnPointerDown(int pointerId, Engine::Vector2 screenPosition) {
    // The last stroke's trail goes even when this touch is then ignored.
    OnClearCurrentLine();
    if (activePointerId) return;
    OnPointerDownBeginCallback();
    activePointerId = pointerId;
    SetPointer(screenPosition);
    currentLine = TakeTrail()->Enable();
    currentLine->AddPoint(pointerWorldPosition);
    worldPoints.clear();
    isDrawing = true;
}

void S_RecordDrawArea::OnDrag(int pointerId, Engine::Vector2 screenPosition) {
    if ((activePointerId && pointerId != *activePointerId) || !isDrawing) return;
    SetPointer(screenPosition);
}

void S_RecordDrawArea::Update() {
    if (isDrawing) SampleFrame();
}

void S_RecordDrawArea::SampleFrame() {
    Point candidate(pointerPosition.x, -pointerPosition.y);
    if (!points.empty()) {
        Point last = points.back();
        float dx = candidate.x - last.x, dy = candidate.y - last.y;
        if (dx * dx + dy * dy <= minPointDistance * minPointDistance) return;
    }
    points.push_back(candidate);
    worldPoints.emplace_back(pointerWorldPosition.x, pointerWorldPosition.y);
    if (currentLine) currentLine->AddPoint(pointerWorldPosition);
}

void S_RecordDrawArea::OnPointerUp(int pointerId, Engine::Vector2 /*screenPosition*/) {
    if (!activePointerId || pointerId != *activePointerId) return;
    isDrawing = false;
    activePointerId.reset();
    verifyingLine = currentLine;
    if (points.size() > 2) {
        if (OnWorldPointCaptured) OnWorldPointCaptured(worldPoints);
        if (!recognizer) Start();  // the service may have come after this surface
        if (recognizer) {
            ++_strokesSubmitted;
            if (identifyAllSamples) {
                recognizer->IdentifyAllSample(points);
            } else {
                const std::vector<std::string> patterns =
                    developerScene ? developerScene->CurrentPatternNames()
                                   : std::vector<std::string>{};
                recognizer->IdentifySpecificSamples(points, patterns);
            }
        } else {
            Engine::Log::Error("S_RecordDrawArea: no recogniser to judge the stroke");
            ++_strokesDropped;
            if (verifyingLine) verifyingLine->StartFadeOut(false);
        }
    } else {
        ++_strokesDropped;
        if (currentLine) currentLine->StartFadeOut(false);
    }
    points.clear();
}

std::string S_RecordDrawArea::AnswerText(const MyResult& result) {
    // The shortest text that reads back as the same float.
    char buffer[32];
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

void S_RecordDrawArea::OnClearVerifyingLine(bool isMatched) {
    if (verifyingLine) verifyingLine->StartFadeOut(isMatched);
}

void S_RecordDrawArea::OnPointerDown(Engine::PointerEventData& eventData) {
    OnPointerDown(eventData.pointerId, ToLogical(eventData.position));
}

void S_RecordDrawArea::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
    // Every movement counts, not only once the finger has left a click's slop.
    eventData.useDragThreshold = false;
}

void S_RecordDrawArea::OnDrag(Engine::PointerEventData& eventData) {
    OnDrag(eventData.pointerId, ToLogical(eventData.position));
}

void S_RecordDrawArea::OnPointerUp(Engine::PointerEventData& eventData) {
    OnPointerUp(eventData.pointerId, ToLogical(eventData.position));
}

}  // namespace PatternRecognition
