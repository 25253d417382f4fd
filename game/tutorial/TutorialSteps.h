#pragma once
// The forced walk through the menu as authored data (assets/data/tutorial/forced_walk.json):
// for each phase, the name of the control it highlights, how the hand points at it, and, when
// pressing that control is what moves the walk on, the phase it moves to. AttachTo finds the
// controls by name under a scene's object (hidden ones too) and gives them their phase child
// and phase button, so the screens carry no tutorial wiring of their own.

#include <optional>
#include <string>
#include <vector>

#include "game/tutorial/TutorialTypes.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Core {

struct TutorialStep {
    TutorialLocalPhaseTracker phase = TutorialLocalPhaseTracker::TUTORIAL_END_POPUP;
    std::string target;  // object name of the control
    bool pointerShow = true;
    TutorialPointerAnim pointer = TutorialPointerAnim::CLICK;
    TutorialPointerPosition pointerPosition = TutorialPointerPosition::MIDRIGHT;
    std::optional<TutorialLocalPhaseTracker> next;  // pressing the control moves here
};

class TutorialSteps {
  public:
    static std::string DefaultFile();
    // The authored steps; none (with the reason logged or in error) when the file is missing
    // or a step names a phase, pointer or placement that does not exist.
    static std::vector<TutorialStep> Load(const std::string& file, std::string* error = nullptr);
    static const std::vector<TutorialStep>& Authored();
    // Gives every named control found under root its phase child (and phase button); returns
    // how many steps found their control. A control that already has one for its phase is
    // left alone, so calling again after a popup opened is safe.
    static int AttachTo(Engine::GameObject& root, const std::vector<TutorialStep>& steps);
    static int AttachTo(Engine::GameObject& root) { return AttachTo(root, Authored()); }

    static std::optional<TutorialLocalPhaseTracker> PhaseNamed(const std::string& name);
};

}  // namespace Corvane::Core
