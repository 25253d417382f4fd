/*
 * Holds the animation controllers as JSON text and parses them on demand. Controllers without
 * parameters are parsed at the first call and kept in a function static, so later calls share one
 * object; Blocker builds a new one each time. State lengths repeat the seconds declared in
 * UiAnimations by hand, so a change to one needs the other.
 */
#include "game/ui/UiAnimations.h"

#include <string>

#include "engine/core/Log.h"

namespace Corvane::Core {

namespace {
// A parse failure is logged and the null controller is returned as it is; the cached callers would
// then keep that null for good.
UiAnimations::ControllerPtr Parse(const std::string& json) {
    std::string error;
    auto controller = Engine::AnimatorController::FromJson(json, &error);
    if (!controller) Engine::Log::Error("UiAnimations: " + error);
    return controller;
}
}  // namespace

// Close shrinks to 0.8 within 0.3 seconds, but the state lasts 0.5, so its end comes later than
// its last key.
UiAnimations::ControllerPtr UiAnimations::Popup() {
    static const ControllerPtr controller = Parse(R"({"defaultState": "Open",
      "states": [
        {"name": "Open", "length": 0.25, "tracks": [
          {"path": "", "property": "scale", "keys": [[0, 0.8, 0.8, 1], [0.25, 1, 1, 1]]}]},
        {"name": "Close", "length": 0.5, "tracks": [
          {"path": "", "property": "scale", "keys": [[0, 1, 1, 1], [0.3, 0.8, 0.8, 1]]}]}]})");
    return controller;
}

// Not cached, because the alpha is written into the text: 0.6 becomes "0.600000", the end of
// FadeIn and the start of FadeOut, so the two states join without a jump.
UiAnimations::ControllerPtr UiAnimations::Blocker(float defaultAlpha) {
    std::string a = std::to_string(defaultAlpha);
    return Parse(R"({"defaultState": "FadeIn", "states": [
        {"name": "FadeIn", "length": 0.25, "tracks": [
          {"path": "", "property": "alpha", "keys": [[0, 0], [0.25, )" +
                 a + R"(]]}]},
        {"name": "FadeOut", "length": 0.25, "tracks": [
          {"path": "", "property": "alpha", "keys": [[0, )" +
                 a + R"(], [0.25, 0]]}]}]})");
}

// The trigger can start Press from any state; the scale dips to 0.9 at 0.07 seconds and is back at
// 1 by 0.15, when exitTime leads to Idle.
UiAnimations::ControllerPtr UiAnimations::Button() {
    static const ControllerPtr controller = Parse(R"({"defaultState": "Idle",
      "parameters": [{"name": "Pressed", "type": "trigger"}],
      "states": [
        {"name": "Idle", "length": 0.1, "loop": true},
        {"name": "Press", "length": 0.15, "tracks": [
          {"path": "", "property": "scale", "keys": [[0, 1, 1, 1], [0.07, 0.9, 0.9, 1], [0.15, 1, 1, 1]]}]}],
      "transitions": [
        {"from": "Any", "to": "Press", "conditions": [{"parameter": "Pressed"}]},
        {"from": "Press", "to": "Idle", "exitTime": 1}]})");
    return controller;
}

// Start passes to Idle by itself, but no transition leads to LoadingTransitionEnd, so that state
// has to be played by name.
UiAnimations::ControllerPtr UiAnimations::LoadingTransition() {
    static const ControllerPtr controller = Parse(R"({"defaultState": "LoadingTransitionStart",
      "states": [
        {"name": "Idle", "length": 1, "loop": true},
        {"name": "LoadingTransitionStart", "length": 0.5, "tracks": [
          {"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]},
        {"name": "LoadingTransitionEnd", "length": 0.5, "tracks": [
          {"path": "", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}]}],
      "transitions": [{"from": "LoadingTransitionStart", "to": "Idle", "exitTime": 1}]})");
    return controller;
}

// No transitions exist, so each appearing state must be played by name. The "Text" paths need a
// child of that name, which UiPrefabs::BuildInGameText makes. DeactivateObj fires at each state's
// full length, after alpha has reached 0; the notification runs 1.5 seconds, longer than
// TextSeconds.
UiAnimations::ControllerPtr UiAnimations::InGameText() {
    static const ControllerPtr controller = Parse(R"({"defaultState": "Hidden",
      "states": [
        {"name": "Hidden", "length": 0.1, "loop": true},
        {"name": "TextFadeInFromBottom", "length": 1, "tracks": [
          {"path": "Text", "property": "position", "keys": [[0, 0, -120], [0.3, 0, 0]]},
          {"path": "Text", "property": "alpha", "keys": [[0, 0], [0.3, 1], [0.8, 1], [1, 0]]}],
          "events": [{"time": 1, "name": "DeactivateObj"}]},
        {"name": "TextPopInAnim", "length": 1, "tracks": [
          {"path": "Text", "property": "scale", "keys": [[0, 0.2, 0.2, 1], [0.15, 1.2, 1.2, 1], [0.25, 1, 1, 1]]},
          {"path": "Text", "property": "alpha", "keys": [[0, 1], [0.8, 1], [1, 0]]}],
          "events": [{"time": 1, "name": "DeactivateObj"}]},
        {"name": "TextPopInNotification", "length": 1.5, "tracks": [
          {"path": "Text", "property": "scale", "keys": [[0, 0.2, 0.2, 1], [0.15, 1.1, 1.1, 1], [0.25, 1, 1, 1]]},
          {"path": "Text", "property": "alpha", "keys": [[0, 1], [1.2, 1], [1.5, 0]]}],
          "events": [{"time": 1.5, "name": "DeactivateObj"}]}]})");
    return controller;
}

}  // namespace Corvane::Core
