#pragma once
// The recogniser's test drawing surface. It captures strokes exactly as the match screen's
// drawing area does (both are stroke surfaces), but instead of shooting it shows the
// recogniser's answer and distance in matchedSampleText and hands the answer to the developer
// scene. It classifies against the scene's chosen patterns, or against every stored template
// when identifyAllSamples is on. Every trail fades red: the surface judges nothing itself, and
// the last stroke's trail goes as soon as the next press arrives.
//
// Pointer events come through the UI event system (the surface is a raycast target) or
// straight from a caller, in logical screen pixels (1080x1920, origin bottom left, y up).

#include <string>

#include "engine/ui/EventHandlers.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/drawing/S_StrokeSurface.h"

namespace Engine {
class Text;
}

namespace PatternRecognition {

class S_PatternRecognizer;
class S_RecognizerLab;

class S_RecordDrawArea : public S_StrokeSurface, public Engine::IInitializePotentialDragHandler {
  public:
    S_PatternRecognizer* recognizer = nullptr;  // the live recogniser service when unset
    S_RecognizerLab* developerScene = nullptr;  // its pattern names; it hears every answer
    Engine::Text* matchedSampleText = nullptr;
    bool identifyAllSamples = false;

    void Start() override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnPatternVerified(const MyResult& result) override;

    // The text shown for an answer: the name, then the distance in brackets.
    static std::string AnswerText(const MyResult& result);

  protected:
    void OnPressArrived() override { OnClearCurrentLine(); }
    // Fades the trail of the last stroke (not matched).
    virtual void OnClearCurrentLine();
    bool JudgeStroke() override;
    void OnBareTrailMade(Engine::GameObject& trail) override;
    // The event system speaks device pixels; strokes are kept in logical ones.
    Engine::Vector2 ToSurface(Engine::Vector2 devicePixels) const override;
};

}  // namespace PatternRecognition
