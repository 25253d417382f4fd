/*
 * Turns the events of one finger into a sampled stroke. Pointer events only record the latest
 * position; Update takes the samples, so several drags within a frame yield at most one point.
 * Each sample goes to points for the judge, to worldPoints for the capture callback and to the
 * current trail. Lifting the finger passes the stroke to JudgeStroke or drops it, and the trail
 * returns to linePool by itself once its fade ends.
 */
#include "game/recognition/drawing/S_StrokeSurface.h"

#include "engine/core/GameObject.h"
#include "game/recognition/S_PatternRecognizer.h"

namespace PatternRecognition {

void S_StrokeSurface::Start() {
    if (!mainCamera) mainCamera = &_defaultCamera;
    activePointerId.reset();
    pointerPosition = {};
    pointerWorldPosition = {};
    isDrawing = false;
    points.clear();
    worldPoints.clear();
}

void S_StrokeSurface::ListenTo(S_PatternRecognizer* recognizer) {
    // The flag keeps a repeated call from subscribing again, which would deliver each answer
    // twice. The listener holds an Engine::Ref, tested on every answer, because it can outlast
    // this surface.
    if (!recognizer || _listening) return;
    _listening = true;
    Engine::Ref<S_StrokeSurface> self(this);
    recognizer->OnPatternIdentifiedAddListener([self](const MyResult& result) {
        if (self) self->OnPatternVerified(result);
    });
}

void S_StrokeSurface::SetPointer(Engine::Vector2 screenPosition) {
    pointerPosition = screenPosition;
    const Engine::Camera* camera = mainCamera ? mainCamera : &_defaultCamera;
    Engine::Vector3 world =
        camera->ScreenToWorldPoint(Engine::Vector3(screenPosition.x, screenPosition.y, 0.0f));
    world.z = 0.0f;
    pointerWorldPosition = world;
}

S_LineRenderer* S_StrokeSurface::TakeTrail() {
    // Idle trails are reused oldest first. A new one is made only when the pool runs dry, or bare
    // when the template yields no S_LineRenderer.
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
        OnBareTrailMade(*made);
    }
    _allTrails.push_back(trail);
    // The trail keeps this pool's address and pushes itself back there, so linePool must stay in
    // place while trails can still fade.
    return trail->Initialize(&linePool);
}

void S_StrokeSurface::OnPointerDown(int pointerId, Engine::Vector2 screenPosition) {
    OnPressArrived();
    // A second finger is ignored until the followed one lifts, though OnPressArrived has already
    // run for it.
    if (activePointerId) return;
    OnPointerDownBeginCallback();
    activePointerId = pointerId;
    SetPointer(screenPosition);
    currentLine = TakeTrail()->Enable();
    currentLine->AddPoint(pointerWorldPosition);
    worldPoints.clear();
    isDrawing = true;
}

void S_StrokeSurface::OnDrag(int pointerId, Engine::Vector2 screenPosition) {
    if ((activePointerId && pointerId != *activePointerId) || !isDrawing) return;
    SetPointer(screenPosition);
}

void S_StrokeSurface::Update() {
    if (isDrawing) SampleFrame();
}

void S_StrokeSurface::SampleFrame() {
    // The y is negated for the recogniser: a screen position of (120, 300) is stored as (120,
    // -300).
    Point candidate(pointerPosition.x, -pointerPosition.y);
    if (!points.empty()) {
        Point last = points.back();
        float dx = candidate.x - last.x, dy = candidate.y - last.y;
        // Squared lengths avoid a root. At the default 0.25 the limit is 0.0625, and a move of
        // exactly 0.25 is still dropped.
        if (dx * dx + dy * dy <= minPointDistance * minPointDistance) return;
    }
    points.push_back(candidate);
    worldPoints.emplace_back(pointerWorldPosition.x, pointerWorldPosition.y);
    if (currentLine) currentLine->AddPoint(pointerWorldPosition);
}

void S_StrokeSurface::OnPointerUp(int pointerId, Engine::Vector2 /*screenPosition*/) {
    if (!activePointerId || pointerId != *activePointerId) return;
    isDrawing = false;
    activePointerId.reset();
    // Set before judging, because the judge may answer within the call and OnClearVerifyingLine
    // then needs the trail.
    verifyingLine = currentLine;
    if (points.size() > 2) {
        if (OnWorldPointCaptured) OnWorldPointCaptured(worldPoints);
        if (!JudgeStroke()) DropStroke();
    } else {
        DropStroke();
    }
    // Cleared only after JudgeStroke, which reads the points. The next press does not clear them,
    // so this keeps strokes apart.
    points.clear();
}

void S_StrokeSurface::DropStroke() {
    ++_strokesDropped;
    if (verifyingLine) verifyingLine->StartFadeOut(false);
}

void S_StrokeSurface::OnClearVerifyingLine(bool isMatched) {
    if (verifyingLine) verifyingLine->StartFadeOut(isMatched);
}

void S_StrokeSurface::OnPointerDown(Engine::PointerEventData& eventData) {
    OnPointerDown(eventData.pointerId, ToSurface(eventData.position));
}

void S_StrokeSurface::OnDrag(Engine::PointerEventData& eventData) {
    OnDrag(eventData.pointerId, ToSurface(eventData.position));
}

void S_StrokeSurface::OnPointerUp(Engine::PointerEventData& eventData) {
    OnPointerUp(eventData.pointerId, ToSurface(eventData.position));
}

}  // namespace PatternRecognition
