#pragma once
// The authored data behind an Animator: parameters (bool, int, float, trigger), named states
// with a length, a loop flag, a speed, property tracks and timed events, and transitions
// between states (from a state or from any state) taken when their conditions hold and, if
// they have one, once the state has played to its exit time. Loaded from JSON:
//
// {"defaultState": "Idle",
//  "parameters": [{"name": "Pressed", "type": "trigger"}, {"name": "Found", "type": "bool"}],
//  "states": [{"name": "Idle", "length": 0.5, "loop": true, "speed": 1,
//              "tracks": [{"path": "Label", "property": "scale",
//                          "keys": [[0, 1, 1, 1], [0.25, 1.2, 1.2, 1]]}],
//              "events": [{"time": 0.5, "name": "DeactivateObj"}]}],
//  "transitions": [{"from": "Any", "to": "Press", "conditions": [{"parameter": "Pressed"}]},
//                  {"from": "Press", "to": "Idle", "exitTime": 1}]}
//
// Track properties: "position" (anchoredPosition on UI objects, else local position), "scale",
// "rotation" (degrees about z), "alpha" and "color" (the Graphic, else the CanvasGroup's
// alpha), "fillAmount", "sizeDelta", "active" and "material:<name>" (stepped). A state's
// length is its "length", else its last key or event time. Builders may also make one in code
// with AddState / AddParameter / AddTransition (the first state added is the default).
// States are kept by address once an Animator plays the controller: finish building first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimationKey {
    float time = 0.0f;
    std::vector<float> values;
};

struct AnimationTrack {
    std::string path;      // child path from the animator's object, "" for the object itself
    std::string property;  // see above
    std::vector<AnimationKey> keys;  // by time
    // Value at a time: linear between keys, held before the first and after the last.
    std::vector<float> Sample(float time) const;
    bool stepped() const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

struct AnimatorState {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
    std::string from;  // "Any" for any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised; none: as soon as the conditions hold
    bool canTransitionToSelf = false;
};

class AnimatorController {
  public:
    std::string name;
    std::string defaultState;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // Building in code (templates made by builders): each returns the new entry.
    AnimatorState& AddState(const std::string& stateName, float length, bool loop = false);
    AnimatorParameter& AddParameter(const std::string& parameterName, AnimatorParameterType type);
    AnimatorTransition& AddTransition(const std::string& from, const std::string& to,
                                      std::vector<AnimatorCondition> conditions = {},
                                      std::optional<float> exitTime = std::nullopt);

    const AnimatorState* FindState(const std::string& stateName) const;
    const AnimatorParameter* FindParameter(const std::string& parameterName) const;

    // Null with the reason in error when the text is not a valid controller.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& json,
                                                        std::string* error = nullptr);
    // Logs an error naming the file and returns null when it cannot be read.
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path);
};

}  // namespace Engine
