/*
 * Queues pointer steps through chainable calls and plays them back from Update, at most one a
 * frame. With no input set, the pointer steps do nothing but still use up their frames.
 */
#include "game/recognition/lab/ScriptedPointer.h"

#include "engine/render/PointerInput.h"

namespace PatternRecognition {

ScriptedPointer& ScriptedPointer::Stroke(const std::vector<Engine::Vector2>& path) {
    // An empty path has no first or last point to read, so it adds no steps. Three points give
    // Down, Drag, Drag, Up: four frames, with the release at the last point.
    if (path.empty()) return *this;
    _steps.push_back({Kind::Down, path.front(), 1, {}});
    for (size_t i = 1; i < path.size(); ++i)
        _steps.push_back({Kind::Drag, path[i], 1, {}});
    _steps.push_back({Kind::Up, path.back(), 1, {}});
    return *this;
}

ScriptedPointer& ScriptedPointer::Tap(Engine::Vector2 position) {
    _steps.push_back({Kind::Down, position, 1, {}});
    _steps.push_back({Kind::Up, position, 1, {}});
    return *this;
}

ScriptedPointer& ScriptedPointer::Wait(int frames) {
    _steps.push_back({Kind::Wait, {}, frames > 0 ? frames : 1, {}});
    return *this;
}

ScriptedPointer& ScriptedPointer::Then(std::function<void()> call) {
    _steps.push_back({Kind::Call, {}, 1, std::move(call)});
    return *this;
}

void ScriptedPointer::Update() {
    if (Done()) return;
    Step& step = _steps[_next];
    switch (step.kind) {
        case Kind::Down:
            if (input) input->Down(pointerId, step.position);
            break;
        case Kind::Drag:
            if (input) input->Drag(pointerId, step.position);
            break;
        case Kind::Up:
            if (input) input->Up(pointerId, step.position);
            break;
        case Kind::Wait:
            // Wait(3) returns here on two frames and moves on in the third; the counter is then
            // reset for the next wait.
            if (++_waited < step.frames) return;
            _waited = 0;
            break;
        case Kind::Call:
            break;
    }
    ++_next;
    // A call may add steps or destroy this object: it runs last.
    if (step.kind == Kind::Call && step.call) {
        // Copied out first, because steps added by the call can reallocate _steps and leave the
        // step reference dangling.
        auto call = step.call;
        call();
    }
}

}  // namespace PatternRecognition
