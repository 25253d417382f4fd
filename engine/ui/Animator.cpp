/*
 * Plays one controller state at a time and writes its tracks to the object and its children.
 * Update picks the clock and calls Advance, which moves the time, raises the events passed, writes
 * the pose and then tries transitions. SetController, Play, transitions and re-enabling all enter
 * a state through EnterState, which sets the time, writes the first pose and reports a change.
 * Event handlers and property writes can run outside code that destroys this animator or switches
 * its state, so Advance checks both before going on.
 */
#include "engine/ui/Animator.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Walks down by child name, one path part per turn, and gives null at the first part without a
// match. Empty parts are skipped, so an empty path means the root itself and "a//b" equals "a/b".
// Among siblings of the same name the first one not awaiting destruction wins.
GameObject* Resolve(GameObject& root, const std::string& path) {
    GameObject* o = &root;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string_view part(path.data() + start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        GameObject* next = nullptr;
        for (const auto& c : o->children())
            if (c->name() == part && !c->destroyRequested()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return o;
}

// Lets a key list fewer values than its property has; the caller chooses what fills the gap.
float At(const std::vector<float>& v, size_t i, float fallback) {
    return i < v.size() ? v[i] : fallback;
}

// Missing values are filled per property: position and sizeDelta keep the object's current
// component, a single scale value goes to all three axes, and a colour repeats its first value
// with alpha 1, so {0.5} becomes {0.5, 0.5, 0.5, 1}. If the object lacks the needed component,
// nothing is written.
void ApplyProperty(GameObject& o, const std::string& property, const std::vector<float>& v) {
    if (v.empty()) return;
    if (property == "position") {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            rt->SetAnchoredPosition({v[0], At(v, 1, rt->anchoredPosition().y)});
        } else {
            Vector3 p = o.transform().localPosition();
            o.transform().SetLocalPosition({v[0], At(v, 1, p.y), At(v, 2, p.z)});
        }
    } else if (property == "scale") {
        if (v.size() == 1)
            o.transform().SetLocalScale({v[0], v[0], v[0]});
        else
            o.transform().SetLocalScale({v[0], v[1], At(v, 2, 1.0f)});
    } else if (property == "rotation") {
        o.transform().SetLocalRotationZ(v[0]);
    } else if (property == "alpha") {
        // A Graphic takes precedence; the CanvasGroup is faded only on objects without one.
        if (auto* g = o.GetComponent<Graphic>())
            g->SetAlpha(v[0]);
        else if (auto* cg = o.GetComponent<CanvasGroup>())
            cg->SetAlpha(v[0]);
    } else if (property == "color") {
        if (auto* g = o.GetComponent<Graphic>())
            g->SetColor({v[0], At(v, 1, v[0]), At(v, 2, v[0]), At(v, 3, 1.0f)});
    } else if (property == "fillAmount") {
        if (auto* img = o.GetComponent<Image>()) img->SetFillAmount(v[0]);
    } else if (property == "sizeDelta") {
        if (auto* rt = o.GetComponent<RectTransform>())
            rt->SetSizeDelta({v[0], At(v, 1, rt->sizeDelta().y)});
    } else if (property == "active") {
        bool on = v[0] >= 0.5f;
        // Tracks are written every frame, so SetActive is called only when the value really
        // differs.
        if (o.activeSelf() != on) o.SetActive(on);
    } else if (property.rfind("material:", 0) == 0) {
        // The 9 is the length of "material:", which leaves the material property's own name. The
        // value is rounded to the nearest integer: 1.6 becomes 2.
        if (auto* g = o.GetComponent<Graphic>())
            g->SetMaterialInt(property.substr(9), static_cast<int>(std::lround(v[0])));
    }
}

}  // namespace

// _state and _targetsFor point into the old controller, which may be freed by the assignment.
// Clearing both also stops a new state at a reused address from passing for the old one. A null
// controller leaves the animator without a state, and Advance then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _state = nullptr;
    _targetsFor = nullptr;
    ResetParameters();
    if (_controller) EnterState(_controller->FindState(_controller->defaultState), 0.0f);
}

void Animator::ResetParameters() {
    _params.clear();
    if (!_controller) return;
    for (const auto& p : _controller->parameters) {
        ParamValue v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset whatever its default says, so no transition fires on a trigger
        // nobody has set.
        v.b = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
        _params[p.name] = v;
    }
}

// A null state is ignored and the current one stays. The time is a share of the length: 0.25 in a
// 2 second state starts at 0.5 seconds. The change handler runs only when the pointer differs, so
// callers that want a restart reported set _state to null first.
void Animator::EnterState(const AnimatorState* state, float normalizedTime) {
    if (!state) return;
    bool changed = state != _state;
    _state = state;
    _time = normalizedTime * state->length;
    _eventsInclusive = true;
    // A switched-off animator remembers the state but leaves the object alone.
    if (enabled()) ApplyTracks();
    if (changed && _stateChanged) _stateChanged(state->name);
}

bool Animator::HasState(const std::string& stateName) const {
    return _controller && _controller->FindState(stateName);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    const AnimatorState* s = _controller ? _controller->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warning("Animator: state \"" + stateName + "\" could not be found on " + ObjectName());
        return;
    }
    if (normalizedTime < 0.0f) {
        // A negative time asks only that the state be playing, so a repeated call does not restart
        // it.
        if (s == _state) return;
        normalizedTime = 0.0f;
    }
    EnterState(s, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (!_state) return info;
    info.name = _state->name;
    info.length = _state->length;
    // The value is not wrapped: 5 seconds into a 2 second loop gives 2.5. A state of length zero
    // counts as played through.
    info.normalizedTime = _state->length > 0.0f ? _time / _state->length : 1.0f;
    info.speed = _speed * _state->speed;
    info.loop = _state->loop;
    return info;
}

// Length 3 at speed 2 and state speed 0.75 lasts 3 / 1.5 = 2 seconds. A negative speed counts by
// its size, and speed zero returns the plain length instead of dividing by zero.
float Animator::CurrentStateDuration() const {
    if (!_state) return 0.0f;
    float s = std::fabs(_speed * _state->speed);
    return s > 0.0f ? _state->length / s : _state->length;
}

// Lookup for the setters: an unknown name or a wrong type logs a warning and gives null, so the
// setter changes nothing. The getters use the silent overload below and answer false or 0 instead.
Animator::ParamValue* Animator::Param(const std::string& name, AnimatorParameterType type) {
    auto it = _params.find(name);
    if (it == _params.end()) {
        Log::Warning("Animator: parameter \"" + name + "\" does not exist on " + ObjectName());
        return nullptr;
    }
    if (it->second.type != type) {
        Log::Warning("Animator: parameter \"" + name + "\" has another type on " + ObjectName());
        return nullptr;
    }
    return &it->second;
}

const Animator::ParamValue* Animator::Param(const std::string& name) const {
    auto it = _params.find(name);
    return it == _params.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) p->b = false;
}
bool Animator::GetTrigger(const std::string& name) const {
    const ParamValue* p = Param(name);
    return p && p->type == AnimatorParameterType::Trigger && p->b;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const ParamValue* p = Param(name);
    return p && p->type == AnimatorParameterType::Bool && p->b;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int)) p->i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const ParamValue* p = Param(name);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float)) p->f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const ParamValue* p = Param(name);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}

void Animator::AddEventHandler(const std::string& eventName, std::function<void()> handler) {
    _eventHandlers.emplace(eventName, std::move(handler));
}

// All conditions must hold, and an unknown parameter fails the transition. An empty list holds,
// which lets a transition depend on its exit time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const ParamValue* p = Param(c.parameter);
        if (!p) return false;
        bool ok = false;
        switch (p->type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                // For bools and triggers, every mode except IfNot asks whether the value is set;
                // the threshold plays no part.
                ok = c.mode == ConditionMode::IfNot ? !p->b : p->b;
                break;
            case AnimatorParameterType::Int:
            case AnimatorParameterType::Float: {
                float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
                switch (c.mode) {
                    case ConditionMode::Greater:
                        ok = v > c.threshold;
                        break;
                    case ConditionMode::Less:
                        ok = v < c.threshold;
                        break;
                    case ConditionMode::Equals:
                        ok = v == c.threshold;
                        break;
                    case ConditionMode::NotEqual:
                        ok = v != c.threshold;
                        break;
                    case ConditionMode::If:
                        ok = v != 0.0f;
                        break;
                    case ConditionMode::IfNot:
                        ok = v == 0.0f;
                        break;
                }
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// Clears the triggers named by the fired transition and leaves others waiting. It runs before the
// new state is entered, so a trigger set again by the state-changed handler is kept for a later
// transition.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        auto it = _params.find(c.parameter);
        if (it != _params.end() && it->second.type == AnimatorParameterType::Trigger)
            it->second.b = false;
    }
}

// Takes at most one transition per call: the first in list order that qualifies, with "Any"
// entries tried in the first pass and those of the current state in the second.
bool Animator::TryTransitions() {
    if (!_controller || !_state) return false;
    // Transitions from any state come first, as they do in the usual state machines.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : _controller->transitions) {
            bool any = t.from == "Any";
            if (pass == 0 ? !any : any) continue;
            if (!any && t.from != _state->name) continue;
            // Without this check, an "Any" transition whose condition stays true would restart its
            // own target on every step.
            if (any && t.to == _state->name && !t.canTransitionToSelf) continue;
            if (t.exitTime) {
                // Exit time is measured in plays and not wrapped, so 2.5 on a looping state waits
                // for two and a half laps. A zero length state counts as long finished. The small
                // margin absorbs rounding: 0.999995 already satisfies an exit time of 1.
                float n = _state->length > 0.0f ? _time / _state->length : 1e9f;
                if (n + 1e-5f < *t.exitTime) continue;
            }
            if (!ConditionsHold(t)) continue;
            ConsumeTriggers(t);
            const AnimatorState* next = _controller->FindState(t.to);
            if (next == _state) _state = nullptr;  // a self transition restarts
            EnterState(next, 0.0f);
            return true;
        }
    }
    return false;
}

void Animator::ApplyTracks() {
    if (!_state || _state->tracks.empty()) return;
    float len = _state->length;
    float t = _time;
    // At time 5 with length 2, a looping state samples at 1 and any other holds at 2.
    if (len > 0.0f) t = _state->loop ? std::fmod(std::max(0.0f, _time), len) : std::min(_time, len);
    if (_state->loop && len > 0.0f && _time > 0.0f && t == 0.0f) t = 0.0f;
    Ref<Animator> self(this);
    // Cached targets belong to one state's tracks by index, so another state needs a fresh, empty
    // list.
    if (_targets.size() != _state->tracks.size() || _targetsFor != _state) {
        _targets.assign(_state->tracks.size(), Ref<GameObject>());
        _targetsFor = _state;
    }
    for (size_t i = 0; i < _state->tracks.size(); ++i) {
        const AnimationTrack& track = _state->tracks[i];
        // Found once and kept while it lives; looked for again if it goes or was missing.
        GameObject* target = _targets[i].get();
        if (!target || target->destroyRequested()) {
            target = Resolve(gameObject(), track.path);
            _targets[i] = target;
        }
        if (!target) continue;
        ApplyProperty(*target, track.property, track.Sample(t));
        // The write may have run code that destroyed this animator, after which no member may be
        // touched.
        if (!self) return;
    }
}

// Gathers the names due in this step first and calls handlers afterwards. With a loop of length 2,
// a step from 1.5 to 2.5 collects events after 1.5 up to 2, then those from 0 to 0.5 of the next
// lap.
void Animator::RaiseEvents(float fromTime, float toTime) {
    if (!_state || _state->events.empty() || _eventHandlers.empty()) return;
    const AnimatorState* state = _state;
    float len = state->length;
    std::vector<std::string> due;
    auto collect = [&](float a, float b, bool inclusive) {
        // The start is normally left out because the previous step included it as its end;
        // otherwise an event on the boundary would fire twice.
        for (const auto& e : state->events)
            if ((inclusive ? e.time >= a : e.time > a) && e.time <= b) due.push_back(e.name);
    };
    if (state->loop && len > 0.0f) {
        // One pass per lap crossed this step.
        float lapStart = std::floor(fromTime / len) * len;
        bool inclusive = _eventsInclusive;
        while (lapStart <= toTime) {
            collect(fromTime - lapStart, std::min(toTime - lapStart, len), inclusive);
            lapStart += len;
            fromTime = lapStart;
            inclusive = true;  // a new lap starts at its own time 0
            // A very short loop or a very long step can cross a huge number of laps, so no more
            // are added once over 1000 names are due.
            if (due.size() > 1000) break;
        }
    } else {
        collect(fromTime, toTime, _eventsInclusive);
    }
    Ref<Animator> self(this);
    for (const auto& name : due) {
        auto range = _eventHandlers.equal_range(name);
        // The handlers are copied because one of them may destroy the animator, and with it the
        // map holding the function being run.
        std::vector<std::function<void()>> handlers;
        for (auto it = range.first; it != range.second; ++it)
            handlers.push_back(it->second);
        for (auto& h : handlers) {
            h();
            // Once the state has changed, the rest of the old state's due events are dropped.
            if (!self || _state != state) return;
        }
    }
}

void Animator::Advance(float dt) {
    if (!_state) return;
    // An event handler may hand this animator another controller; the old one's states stay
    // valid until this step ends.
    std::shared_ptr<const AnimatorController> keep = _controller;
    const AnimatorState* state = _state;
    float before = _time;
    float step = dt * _speed * state->speed;
    // A finished state keeps counting (normalised time past 1) and holds its last pose.
    _time += step;
    Ref<Animator> self(this);
    RaiseEvents(before, _time);
    if (!self) return;
    _eventsInclusive = false;
    if (_state != state) return;  // an event handler played another state
    // The pose is written before transitions are tried, so a state left on this step still leaves
    // its latest values on properties the next state does not animate.
    ApplyTracks();
    if (!self) return;
    TryTransitions();
}

void Animator::OnEnable() {
    // A re-enabled animator starts over like a fresh one; the first enable keeps what was set
    // up while building the object.
    if (_enabledBefore && _controller) {
        // With no current state, EnterState sees a change even if the default state was already
        // playing, so the state-changed handler is told about the restart.
        _state = nullptr;
        ResetParameters();
        EnterState(_controller->FindState(_controller->defaultState), 0.0f);
    }
    _enabledBefore = true;
}

void Animator::Update() {
    float dt = _updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                               : Time::deltaTime();
    Advance(dt);
}

std::string Animator::ObjectName() const {
    return "\"" + gameObject().name() + "\"";
}

}  // namespace Engine
