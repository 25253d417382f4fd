#pragma once
// Plays an AnimatorController on its object: one current state whose time advances every
// frame (by speed x state speed, on scaled or unscaled time), the state's property tracks
// written to the object and its children, timed events raised, and transitions taken when
// their conditions hold (a trigger is used up by the transition it fires). Play switches at
// once, so the state info right after Play describes the new state, and writes the state's
// first pose unless the animator is switched off. Re-enabling the object
// starts over in the default state with the parameters at their defaults, as a fresh
// animator would (the first enable keeps what the object's builder set up).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/AnimatorController.h"

namespace Engine {

struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;          // seconds at speed 1
    float normalizedTime = 0.0f;  // plays so far (1 = once through; grows past 1 when looping)
    float speed = 1.0f;
    bool loop = false;
    bool IsName(const std::string& stateName) const { return name == stateName; }
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator : public Component {
  public:
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }
    // Starts in the controller's default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // Unknown states log a warning and change nothing. normalizedTime < 0 keeps the time when
    // the state is already playing (restarts otherwise).
    void Play(const std::string& stateName, float normalizedTime = 0.0f);
    bool HasState(const std::string& stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // The current state's length in seconds at the current speeds.
    float CurrentStateDuration() const;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    float speed() const { return _speed; }
    void SetSpeed(float s) { _speed = s; }
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode m) { _updateMode = m; }

    // Called when a state's timed event of that name passes.
    void AddEventHandler(const std::string& eventName, std::function<void()> handler);
    // Called when the state changes (Play or a transition), with the new state's name.
    void SetStateChangedHandler(std::function<void(const std::string&)> handler) {
        _stateChanged = std::move(handler);
    }

    // Advances by dt seconds (the frame loop calls it through Update).
    void Advance(float dt);

    void OnEnable() override;
    void Update() override;

  private:
    struct ParamValue {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    ParamValue* Param(const std::string& name, AnimatorParameterType type);
    const ParamValue* Param(const std::string& name) const;
    void ResetParameters();
    void EnterState(const AnimatorState* state, float normalizedTime);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void ApplyTracks();
    void RaiseEvents(float fromTime, float toTime);
    std::string ObjectName() const;

    std::shared_ptr<const AnimatorController> _controller;
    const AnimatorState* _state = nullptr;
    float _time = 0.0f;  // seconds into the current state (not wrapped)
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    std::map<std::string, ParamValue> _params;
    std::multimap<std::string, std::function<void()>> _eventHandlers;
    std::function<void(const std::string&)> _stateChanged;
    std::vector<Ref<GameObject>> _targets;  // per track of the current state
    const AnimatorState* _targetsFor = nullptr;
    bool _eventsInclusive = true;  // events at the state's very start still due
    bool _enabledBefore = false;
};

}  // namespace Engine
