#include "game/recognition/drawing/S_DrawArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/recognition/S_PatternRecognizer.h"

namespace PatternRecognition {

void S_DrawArea::Start() {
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
        Engine::Ref<S_DrawArea> self(this);
        recognizer->OnPatternIdentifiedAddListener([self](const MyResult& result) {
            if (self) self->OnPatternVerified(result);
        });
    }
}

void S_DrawArea::OnDestroy() {
    _listening = false;
}

void S_DrawArea::SetPointer(Engine::Vector2 screenPosition) {
    pointerPosition = screenPosition;
    const Engine::Camera* camera = mainCamera ? mainCamera : &_defaultCamera;
    Engine::Vector3 world =
        camera->ScreenToWorldPoint(Engine::Vector3(screenPosition.x, screenPosition.y, 0.0f));
    world.z = 0.0f;
    pointerWorldPosition = world;
}

S_LineRenderer* S_DrawArea::TakeTrail() {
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
    }
    _allTrails.push_back(trail);
    return trail->Initialize(&linePool);
}

void S_DrawArea::OnPointerDown(int pointerId, Engine::Vector2 screenPosition) {
    if (activePointerId) return;
    OnPointerDownBeginCallback();
    activePointerId = pointerId;
    SetPointer(screenPosition);
    currentLine = TakeTrail()->Enable();
    currentLine->AddPoint(pointerWorldPosition);
    worldPoints.clear();
    isDrawing = true;
}

void S_DrawArea::OnDrag(int pointerId, Engine::Vector2 screenPosition) {
    if ((activePointerId && pointerId != *activePointerId) || !isDrawing) return;
    SetPointer(screenPosition);
}

void S_DrawArea::Update() {
    if (isDrawing) SampleFrame();
}

void S_DrawArea::SampleFrame() {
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

void S_DrawArea::OnPointerUp(int pointerId, Engine::Vector2 /*screenPosition*/) {
    if (!activePointerId || pointerId != *activePointerId) return;
    isDrawing = false;
    activePointerId.reset();
    verifyingLine = currentLine;
    if (points.size() > 2) {
        if (OnWorldPointCaptured) OnWorldPointCaptured(worldPoints);
        if (!recognizer) Start();  // the service may have come after this area
        if (recognizer && laneManager) {
            ++_strokesSubmitted;
            const std::vector<std::string> patterns = laneManager->GetListOfPatternsOnMap();
            recognizer->IdentifySpecificSamples(points, patterns);
        } else {
            Engine::Log::Error("S_DrawArea: no recogniser or lanes to judge the stroke");
            ++_strokesDropped;
            if (verifyingLine) verifyingLine->StartFadeOut(false);
        }
    } else {
        ++_strokesDropped;
        if (verifyingLine) verifyingLine->StartFadeOut(false);
    }
    points.clear();
}

void S_DrawArea::OnPatternVerified(const MyResult& result) {
    _lastResult = result;
    if (playerBehaviour) playerBehaviour->OnTargetLanePatternDrawn(result.matchedSample);
    OnClearVerifyingLine(result.IsMatch());
}

void S_DrawArea::OnClearVerifyingLine(bool isMatched) {
    if (verifyingLine) verifyingLine->StartFadeOut(isMatched);
}

void S_DrawArea::OnPointerDown(Engine::PointerEventData& eventData) {
    OnPointerDown(eventData.pointerId, eventData.position);
}

void S_DrawArea::OnDrag(Engine::PointerEventData& eventData) {
    OnDrag(eventData.pointerId, eventData.position);
}

void S_DrawArea::OnPointerUp(Engine::PointerEventData& eventData) {
    OnPointerUp(eventData.pointerId, eventData.position);
}

}  // namespace PatternRecognition
