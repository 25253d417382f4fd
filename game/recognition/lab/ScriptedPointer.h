#pragma once
// Plays a pointer script into a pointer queue, one step a frame, the way a hand would: a press,
// moves, a release, pauses and calls between them. The frame loop delivers what a frame queued
// at the start of the next one, so a stroke arrives as one sample a frame, as from a finger.
// Screenshots and tests draw through it with real pointer events.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class PointerInput;
}

namespace PatternRecognition {

class ScriptedPointer : public Engine::Component {
  public:
    enum class Kind { Down, Drag, Up, Wait, Call };
    struct Step {
        Kind kind = Kind::Wait;
        Engine::Vector2 position;  // logical screen pixels, origin bottom left
        int frames = 1;            // Wait only
        std::function<void()> call;
    };

    Engine::PointerInput* input = nullptr;
    int pointerId = 0;

    // A press at the first point, one move a frame through the rest, a release at the last.
    ScriptedPointer& Stroke(const std::vector<Engine::Vector2>& path);
    // A press and a release at one place, a frame apart.
    ScriptedPointer& Tap(Engine::Vector2 position);
    ScriptedPointer& Wait(int frames);
    ScriptedPointer& Then(std::function<void()> call);

    void Update() override;
    bool Done() const { return _next >= _steps.size(); }

  private:
    std::vector<Step> _steps;
    size_t _next = 0;
    int _waited = 0;
};

}  // namespace PatternRecognition
