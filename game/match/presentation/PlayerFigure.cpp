/*
 * Supplies the animation controller the figures share and reads back which pose is showing. The
 * controller drives the active flag of six child objects found by path, so those children must
 * carry the state names.
 */
#include "game/match/presentation/PlayerFigure.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane::Gameplay {

std::string PlayerFigure::ShownPose() const {
    const Engine::Ref<Engine::GameObject>* poses[] = {&leftAimPose, &leftFirePose, &midAimPose,
                                                      &midFirePose, &rightAimPose, &rightFirePose};
    std::string shown;
    for (const auto* pose : poses) {
        if (!*pose || !(*pose)->activeSelf()) continue;
        // A second active pose makes the answer ambiguous, so the result is empty, as when none is
        // active.
        if (!shown.empty()) return {};
        shown = (*pose)->name();
    }
    return shown;
}

PlayerFigure::ControllerPtr PlayerFigure::PoseAnimations() {
    static const ControllerPtr controller = [] {
        auto made = std::make_shared<Engine::AnimatorController>();
        made->name = "FigurePoses";
        const char* poses[] = {MidAim, LeftAim, RightAim, LeftFire, MidFire, RightFire};
        for (const char* state : poses) {
            bool fire = std::string(state).find("Fire") != std::string::npos;
            Engine::AnimatorState& s = made->AddState(state, fire ? FireStateLength : 0.1f, !fire);
            // Each state writes six keys, 1 for its own pose and 0 for the other five, so entering
            // LeftFire also hides MidAim.
            for (const char* pose : poses) {
                Engine::AnimationTrack track;
                track.path = pose;
                track.property = "active";
                track.keys.push_back({0.0f, {std::string(pose) == state ? 1.0f : 0.0f}});
                s.tracks.push_back(std::move(track));
            }
        }
        made->defaultState = MidAim;
        // Transitions without conditions: a fire state played through returns to the aim state of
        // its lane.
        made->AddTransition(LeftFire, LeftAim, {}, 1.0f);
        made->AddTransition(MidFire, MidAim, {}, 1.0f);
        made->AddTransition(RightFire, RightAim, {}, 1.0f);
        return made;
    }();
    return controller;
}

}  // namespace Corvane::Gameplay
