#pragma once
// Stroke capture shared by every drawing surface (the match screen's drawing area and the
// recogniser lab's test surface). It follows one finger at a time, samples its path once per
// frame (points no farther than minPointDistance from the last sample are dropped), lays a
// pooled trail under it, and when the finger lifts hands a stroke of more than two samples to
// the surface's own judge; shorter strokes and strokes nothing can judge are dropped and their
// trail fades red. What judges a stroke and what an answer does is up to each surface.
//
// Pointer events arrive through OnPointerDown / OnDrag / OnPointerUp with a pointer id and a
// screen position (origin bottom left, y up), either straight from a caller or through the UI
// event system's handlers, whose positions a surface may first convert (ToSurface).

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/drawing/S_LineRenderer.h"

namespace Engine {
class GameObject;
}

namespace PatternRecognition {

class S_PatternRecognizer;

class S_StrokeSurface : public Engine::Component,
                        public Engine::IPointerDownHandler,
                        public Engine::IDragHandler,
                        public Engine::IPointerUpHandler {
  public:
    const Engine::Camera* mainCamera = nullptr;  // a default camera when unset
    Engine::Prefab trailTemplate;                // unset makes bare trails
    float minPointDistance = 0.25f;

    std::optional<int> activePointerId;
    Engine::Vector2 pointerPosition;
    Engine::Vector3 pointerWorldPosition;
    bool isDrawing = false;
    std::vector<Point> points;  // screen pixels, y pointing down
    std::vector<Engine::Vector2> worldPoints;
    S_LineRenderer::Pool linePool;
    S_LineRenderer* currentLine = nullptr;
    S_LineRenderer* verifyingLine = nullptr;
    std::function<void(const std::vector<Engine::Vector2>&)> OnWorldPointCaptured;

    // Forgets any stroke in progress.
    void Start() override;
    void Update() override;

    void OnPointerDown(int pointerId, Engine::Vector2 screenPosition);
    void OnDrag(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerUp(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    virtual void OnPatternVerified(const MyResult& result) = 0;

    // Strokes handed to the recogniser and strokes dropped (headless reports, tests).
    int StrokesSubmitted() const { return _strokesSubmitted; }
    int StrokesDropped() const { return _strokesDropped; }
    // Every trail made so far, idle or not.
    const std::vector<S_LineRenderer*>& AllTrails() const { return _allTrails; }

  protected:
    // Runs on every press, before it is known whether this finger is followed.
    virtual void OnPressArrived() {}
    virtual void OnPointerDownBeginCallback() {}
    // Hands `points` to a recogniser. Counts the stroke (CountSubmitted) before the recogniser
    // may answer; false when nothing can judge it, which drops the stroke.
    virtual bool JudgeStroke() = 0;
    // A bare trail (no template) gets its look here.
    virtual void OnBareTrailMade(Engine::GameObject& /*trail*/) {}
    // The event system's positions in the surface's own pixels.
    virtual Engine::Vector2 ToSurface(Engine::Vector2 eventPosition) const { return eventPosition; }
    virtual void OnClearVerifyingLine(bool isMatched);

    void CountSubmitted() { ++_strokesSubmitted; }
    // Answers go to OnPatternVerified while this surface lives; subscribes once.
    void ListenTo(S_PatternRecognizer* recognizer);
    void StopListening() { _listening = false; }

  private:
    void SetPointer(Engine::Vector2 screenPosition);
    S_LineRenderer* TakeTrail();
    void SampleFrame();
    void DropStroke();

    Engine::Camera _defaultCamera;
    bool _listening = false;
    int _strokesSubmitted = 0;
    int _strokesDropped = 0;
    std::vector<S_LineRenderer*> _allTrails;
};

}  // namespace PatternRecognition
