#pragma once
// The recogniser's test drawing surface. It captures strokes exactly as the match screen's
// drawing area does (one finger, one sample a frame at least minPointDistance apart, a trail
// under the finger, more than two samples to count), but instead of shooting it shows the
// recogniser's answer and distance in matchedSampleText and hands the answer to the developer
// scene. It classifies against the scene's chosen patterns, or against every stored template
// when identifyAllSamples is on. Every trail fades red: the surface judges nothing itself.
//
// Pointer events come through the UI event system (the surface is a raycast target) or
// straight from a caller, in logical screen pixels (1080x1920, origin bottom left, y up).

#include <functional>
#include <optional>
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

namespace Engine {
class Text;
}

namespace PatternRecognition {

class S_PatternRecognizer;
class S_RecognizerLab;

class S_RecordDrawArea : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IInitializePotentialDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IPointerUpHandler {
  public:
    const Engine::Camera* mainCamera = nullptr;  // the logical screen's camera when unset
    Engine::Prefab trailTemplate;                // unset makes bare trails
    float minPointDistance = 0.25f;
    S_PatternRecognizer* recognizer = nullptr;  // the live recogniser service when unset
    S_RecognizerLab* developerScene = nullptr;  // its pattern names; it hears every answer
    Engine::Text* matchedSampleText = nullptr;
    bool identifyAllSamples = false;

    std::optional<int> activePointerId;
    Engine::Vector2 pointerPosition;
    Engine::Vector3 pointerWorldPosition;
    bool isDrawing = false;
    std::vector<Point> points;  // logical pixels, y pointing down
    std::vector<Engine::Vector2> worldPoints;
    S_LineRenderer::Pool linePool;
    S_LineRenderer* currentLine = nullptr;
    S_LineRenderer* verifyingLine = nullptr;
    std::function<void(const std::vector<Engine::Vector2>&)> OnWorldPointCaptured;

    void Start() override;
    void Update() override;

    void OnPointerDown(int pointerId, Engine::Vector2 screenPosition);
    void OnDrag(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerUp(int pointerId, Engine::Vector2 screenPosition);
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPatternVerified(const MyResult& result);

    // The text shown for an answer: the name, then the distance in brackets.
    static std::string AnswerText(const MyResult& result);

    int StrokesSubmitted() const { return _strokesSubmitted; }
    int StrokesDropped() const { return _strokesDropped; }
    const std::vector<S_LineRenderer*>& AllTrails() const { return _allTrails; }

  protected:
    virtual void OnPointerDownBeginCallback() {}
    // Fades the trail of the last stroke (not matched).
    virtual void OnClearCurrentLine();
    virtual void OnClearVerifyingLine(bool isMatched);

  private:
    void SetPointer(Engine::Vector2 screenPosition);
    S_LineRenderer* TakeTrail();
    void SampleFrame();
    // The event system speaks device pixels; strokes are kept in logical ones.
    static Engine::Vector2 ToLogical(Engine::Vector2 devicePixels);

    Engine::Camera _defaultCamera;
    bool _listening = false;
    int _strokesSubmitted = 0;
    int _strokesDropped = 0;
    std::vector<S_LineRenderer*> _allTrails;
};

}  // namespace PatternRecognition
