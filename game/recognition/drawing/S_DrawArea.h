#pragma once
// The touch surface of the match screen. It follows one finger at a time, samples its path
// once per frame (points closer than minPointDistance to the last sample are dropped), draws a
// trail under it, and when the finger lifts hands the stroke to the recogniser restricted to
// the patterns now on the lanes. The answer goes to the local player's shooting; the trail
// then fades green or red. A tap or flick of two samples or fewer is not recognised.
//
// Pointer events arrive through OnPointerDown / OnDrag / OnPointerUp with a pointer id and a
// screen position (pixels, origin bottom left, y up), either straight from a caller (the
// autoplayer, tests) or through the UI event system's handlers. Sampling runs in Update.

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/drawing/S_LineRenderer.h"

namespace Corvane::Gameplay {
class LaneManager;
class PlayerBehaviour;
}  // namespace Corvane::Gameplay

namespace PatternRecognition {

class S_PatternRecognizer;

class S_DrawArea : public Engine::Component,
                   public Engine::IPointerDownHandler,
                   public Engine::IDragHandler,
                   public Engine::IPointerUpHandler {
  public:
    const Engine::Camera* mainCamera = nullptr;  // the scene's main camera when unset
    Engine::Prefab trailTemplate;                // unset makes bare trails
    float minPointDistance = 0.25f;
    Corvane::Gameplay::PlayerBehaviour* playerBehaviour = nullptr;
    Corvane::Gameplay::LaneManager* laneManager = nullptr;
    // The live recogniser service when unset; held weakly, as the scene may tear it down first.
    Engine::Ref<S_PatternRecognizer> recognizer;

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

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPointerDown(int pointerId, Engine::Vector2 screenPosition);
    void OnDrag(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerUp(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPatternVerified(const MyResult& result);

    // Strokes handed to the recogniser and what came back (headless reports, tests).
    int StrokesSubmitted() const { return _strokesSubmitted; }
    int StrokesDropped() const { return _strokesDropped; }
    const MyResult& LastResult() const { return _lastResult; }
    // Every trail made so far, idle or not.
    const std::vector<S_LineRenderer*>& AllTrails() const { return _allTrails; }

  protected:
    virtual void OnPointerDownBeginCallback() {}
    virtual void OnClearVerifyingLine(bool isMatched);

  private:
    void SetPointer(Engine::Vector2 screenPosition);
    S_LineRenderer* TakeTrail();
    void SampleFrame();

    Engine::Camera _defaultCamera;
    bool _listening = false;
    int _strokesSubmitted = 0;
    int _strokesDropped = 0;
    MyResult _lastResult;
    std::vector<S_LineRenderer*> _allTrails;
};

}  // namespace PatternRecognition
