/*
 * Turns the JSON file of the walk into TutorialStep values and puts the matching components on the
 * controls they name. Load is all or nothing: the first bad step discards those read before it and
 * gives a reason. Authored keeps the result of one load of the default file, and AttachTo searches
 * a tree for each step's control, adding only what is absent. The tables of names are the only
 * spellings the file may use, so a new enum value needs a row here before a step can refer to it.
 */
#include "game/tutorial/TutorialSteps.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/tutorial/S_TutorialPluginButton.h"
#include "game/tutorial/S_TutorialPluginChild.h"

namespace Corvane::Core {

namespace {

using Phase = TutorialLocalPhaseTracker;

// Compares whole names, case included. An empty name matches no row, and that is how a key that is
// absent or not a string gets turned down by the callers.
template <class E, size_t N>
std::optional<E> Named(const std::pair<const char*, E> (&names)[N], const std::string& name) {
    for (const auto& [text, value] : names)
        if (name == text) return value;
    return std::nullopt;
}

constexpr std::pair<const char*, Phase> PhaseNames[] = {
    {"TUTORIAL_END", Phase::TUTORIAL_END},
    {"FIRST_TUTORIAL", Phase::FIRST_TUTORIAL},
    {"FORCED_TO_GACHA_PANEL", Phase::FORCED_TO_GACHA_PANEL},
    {"FORCED_GACHA_POPUP", Phase::FORCED_GACHA_POPUP},
    {"FORCED_GACHA", Phase::FORCED_GACHA},
    {"FORCED_GACHA_OPEN", Phase::FORCED_GACHA_OPEN},
    {"FORCED_GACHA_OPEN_PANEL", Phase::FORCED_GACHA_OPEN_PANEL},
    {"FORCED_CHARACTER_PANEL", Phase::FORCED_CHARACTER_PANEL},
    {"FORCED_WEAPON_SHOP", Phase::FORCED_WEAPON_SHOP},
    {"FORCED_WEAPON_SHOP_POPUP", Phase::FORCED_WEAPON_SHOP_POPUP},
    {"TUTORIAL_END_POPUP", Phase::TUTORIAL_END_POPUP},
};

constexpr std::pair<const char*, TutorialPointerAnim> AnimNames[] = {
    {"CLICK", TutorialPointerAnim::CLICK},
    {"DRAG", TutorialPointerAnim::DRAG},
    {"DRAW_LINE", TutorialPointerAnim::DRAW_LINE},
    {"DRAW_CIRCLE", TutorialPointerAnim::DRAW_CIRCLE},
    {"CLICK_CIRCLE", TutorialPointerAnim::CLICK_CIRCLE},
};

constexpr std::pair<const char*, TutorialPointerPosition> PositionNames[] = {
    {"TOPRIGHT", TutorialPointerPosition::TOPRIGHT},
    {"TOPCENTER", TutorialPointerPosition::TOPCENTER},
    {"TOPLEFT", TutorialPointerPosition::TOPLEFT},
    {"MIDRIGHT", TutorialPointerPosition::MIDRIGHT},
    {"MIDCENTER", TutorialPointerPosition::MIDCENTER},
    {"MIDLEFT", TutorialPointerPosition::MIDLEFT},
    {"BOTTOMRIGHT", TutorialPointerPosition::BOTTOMRIGHT},
    {"BOTTOMCENTER", TutorialPointerPosition::BOTTOMCENTER},
    {"BOTTOMLEFT", TutorialPointerPosition::BOTTOMLEFT},
};

// Searches depth first, testing an object before its children, so with duplicate names the first
// in that order wins. Whether an object is active plays no part.
Engine::GameObject* FindByName(Engine::GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Engine::GameObject* found = FindByName(*child, name)) return found;
    return nullptr;
}

}  // namespace

std::optional<TutorialLocalPhaseTracker> TutorialSteps::PhaseNamed(const std::string& name) {
    return Named(PhaseNames, name);
}

std::string TutorialSteps::DefaultFile() {
    return Engine::AssetPaths::Root() + "/data/tutorial/forced_walk.json";
}

std::vector<TutorialStep> TutorialSteps::Load(const std::string& file, std::string* error) {
    // Only a failure writes to error. A caller that tells success by an empty text, as Authored
    // does, has to pass in an empty string.
    auto fail = [&](const std::string& why) {
        if (error) *error = file + ": " + why;
        return std::vector<TutorialStep>{};
    };
    std::ifstream in(file);
    if (!in) return fail("cannot be read");
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // check catches before the contents are touched.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("steps") ||
        !json["steps"].is_array())
        return fail("not an object with a \"steps\" array");
    std::vector<TutorialStep> steps;
    for (const auto& item : json["steps"]) {
        if (!item.is_object()) return fail("a step is not an object");
        TutorialStep step;
        auto text = [&](const char* key) {
            return item.contains(key) && item[key].is_string() ? item[key].get<std::string>()
                                                               : std::string();
        };
        auto phase = PhaseNamed(text("phase"));
        step.target = text("target");
        if (!phase || step.target.empty()) return fail("a step needs a known phase and a target");
        step.phase = *phase;
        // Being present is what counts: without the key the hand is hidden, although the struct's
        // default shows it. A key holding null or a number reads as empty text and fails the load.
        if (item.contains("pointer")) {
            auto anim = Named(AnimNames, text("pointer"));
            if (!anim) return fail("unknown pointer animation \"" + text("pointer") + "\"");
            step.pointer = *anim;
        } else {
            step.pointerShow = false;
        }
        // Without this key the step keeps the struct's default, MIDRIGHT.
        if (item.contains("pointerPosition")) {
            auto position = Named(PositionNames, text("pointerPosition"));
            if (!position)
                return fail("unknown pointer position \"" + text("pointerPosition") + "\"");
            step.pointerPosition = *position;
        }
        if (item.contains("next")) {
            auto next = PhaseNamed(text("next"));
            if (!next) return fail("unknown next phase \"" + text("next") + "\"");
            step.next = next;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The file is read on the first call only, so later edits to it show after a restart. A failed
// load is logged once and leaves an empty list for the rest of the run.
const std::vector<TutorialStep>& TutorialSteps::Authored() {
    static const std::vector<TutorialStep> steps = [] {
        std::string error;
        auto loaded = Load(DefaultFile(), &error);
        if (!error.empty()) Engine::Log::Error("TutorialSteps: " + error);
        return loaded;
    }();
    return steps;
}

// The result counts steps, not controls or additions: two steps naming the same control count as
// two, and a step whose components were already there still counts.
int TutorialSteps::AttachTo(Engine::GameObject& root, const std::vector<TutorialStep>& steps) {
    int found = 0;
    for (const TutorialStep& step : steps) {
        Engine::GameObject* control = FindByName(root, step.target);
        if (!control) continue;
        ++found;
        // A control may serve several phases, with one child for each, so the phase alone decides
        // whether a child exists. Attaching again with another pointer for the same phase leaves
        // the old settings in place.
        bool hasChild = false;
        for (auto* child : control->GetComponents<S_TutorialPluginChild>())
            hasChild = hasChild || child->phaseToEnable == step.phase;
        if (!hasChild) {
            auto* child = control->AddComponent<S_TutorialPluginChild>();
            child->phaseToEnable = step.phase;
            child->pointerShow = step.pointerShow;
            child->pointerAnimType = step.pointer;
            child->pointerObjectPosition = step.pointerPosition;
        }
        // The button is checked apart from the child, so a control that already has its child can
        // still gain a missing button. For a step of FORCED_GACHA with next FORCED_GACHA_OPEN, the
        // button acts in phase 3 and leads to phase 5.
        if (!step.next) continue;
        bool hasButton = false;
        for (auto* button : control->GetComponents<S_TutorialPluginButton>())
            hasButton = hasButton || button->phaseToEnable == step.phase;
        if (!hasButton) {
            auto* button = control->AddComponent<S_TutorialPluginButton>();
            button->phaseToEnable = step.phase;
            button->phaseEnable = *step.next;
        }
    }
    return found;
}

}  // namespace Corvane::Core
