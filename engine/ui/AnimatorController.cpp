/*
 * Holds the data an animator plays: controllers are built in code through the Add methods or read
 * from JSON, states and parameters are found by name, and tracks are sampled at a time. FromJson
 * reads parameters, then states, then transitions, because each transition is checked against the
 * names already read. The parsing helpers report a problem by throwing, and FromJson turns that
 * into a null result with a message. The Add methods make none of these checks.
 */
#include "engine/ui/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Engine {

using Json = nlohmann::json;

std::vector<float> AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().values;
    if (time >= keys.back().time) return keys.back().values;
    // Finds the first key later than the time. The two early returns guarantee that it exists and
    // is not the first key, so the one before it is valid. Of several keys at the same time the
    // last becomes the left one, which makes the value jump there.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *it;
    const AnimationKey& a = *(it - 1);
    if (stepped() || b.time <= a.time) return a.values;
    float f = (time - a.time) / (b.time - a.time);
    std::vector<float> out(a.values.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // The earlier key decides how many values come out; one that the later key lacks stays
        // constant.
        float bv = i < b.values.size() ? b.values[i] : a.values[i];
        out[i] = a.values[i] + (bv - a.values[i]) * f;
    }
    return out;
}

// On/off and integer properties have no in-between values, so the earlier key holds until the next
// one is reached.
bool AnimationTrack::stepped() const {
    return property == "active" || property.rfind("material:", 0) == 0;
}

// A negative length becomes zero, and the first state added becomes the default unless one is
// already named.
AnimatorState& AnimatorController::AddState(const std::string& stateName, float length, bool loop) {
    AnimatorState s;
    s.name = stateName;
    s.length = length < 0.0f ? 0.0f : length;
    s.loop = loop;
    states.push_back(std::move(s));
    if (defaultState.empty()) defaultState = stateName;
    return states.back();
}

AnimatorParameter& AnimatorController::AddParameter(const std::string& parameterName,
                                                    AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = parameterName;
    p.type = type;
    parameters.push_back(std::move(p));
    return parameters.back();
}

// Given neither conditions nor an exit time, the transition is taken as soon as it is tried in its
// source state.
AnimatorTransition& AnimatorController::AddTransition(const std::string& from,
                                                      const std::string& to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      std::optional<float> exitTime) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
    return transitions.back();
}

// The pointer refers to an element of states, not to a copy, and Animator keeps it as its current
// state. The controller must therefore stay alive, with that element in place, while it is played.
const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameterName) const {
    for (const auto& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

namespace {

// Carries a message from the parsing helpers to FromJson, which catches it, so it does not reach
// the caller.
struct ParseError {
    std::string what;
};

[[noreturn]] void Fail(const std::string& what) {
    throw ParseError{what};
}

// The result refers into j, so it is valid only as long as j is.
const Json& Need(const Json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) Fail(where + ": missing \"" + key + "\"");
    return j.at(key);
}

std::string NeedString(const Json& j, const char* key, const std::string& where) {
    const Json& v = Need(j, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        Fail(where + ": \"" + key + "\" must be a non-empty string");
    return v.get<std::string>();
}

// The fallback covers only an absent key. A key with a value of the wrong type is an error, so a
// mistyped number does not quietly turn into the default.
float Number(const Json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number()) Fail(where + ": \"" + key + "\" must be a number");
    return j.at(key).get<float>();
}

AnimatorParameterType ParameterType(const std::string& t, const std::string& where) {
    if (t == "float") return AnimatorParameterType::Float;
    if (t == "int") return AnimatorParameterType::Int;
    if (t == "bool") return AnimatorParameterType::Bool;
    if (t == "trigger") return AnimatorParameterType::Trigger;
    Fail(where + ": unknown parameter type \"" + t + "\"");
}

ConditionMode Mode(const std::string& m, const std::string& where) {
    if (m == "if" || m == "true") return ConditionMode::If;
    if (m == "ifNot" || m == "false") return ConditionMode::IfNot;
    if (m == "greater") return ConditionMode::Greater;
    if (m == "less") return ConditionMode::Less;
    if (m == "equals") return ConditionMode::Equals;
    if (m == "notEqual") return ConditionMode::NotEqual;
    Fail(where + ": unknown condition mode \"" + m + "\"");
}

// These are the names that the animator's ApplyProperty acts on. It ignores unknown ones silently,
// so a new property has to be added in both places to be accepted and have an effect.
bool KnownProperty(const std::string& p) {
    static const char* known[] = {"position", "scale",      "rotation",  "alpha",
                                  "color",    "fillAmount", "sizeDelta", "active"};
    for (const char* k : known)
        if (p == k) return true;
    // The prefix alone is 9 characters long and names no material property, so more must follow.
    return p.rfind("material:", 0) == 0 && p.size() > 9;
}

// Errors name the state by its index until its name has been read, and by that name afterwards.
AnimatorState ParseState(const Json& j, size_t index) {
    std::string where = "state " + std::to_string(index);
    AnimatorState s;
    s.name = NeedString(j, "name", where);
    where = "state \"" + s.name + "\"";
    s.loop = j.value("loop", false);
    s.speed = Number(j, "speed", 1.0f, where);
    // Collects the latest key or event time as the default length: keys up to 1.5 and an event at
    // 2 give a state of 2 seconds.
    float last = 0.0f;
    if (j.contains("tracks")) {
        for (const Json& t : j.at("tracks")) {
            AnimationTrack track;
            track.path = t.value("path", std::string());
            track.property = NeedString(t, "property", where);
            if (!KnownProperty(track.property))
                Fail(where + ": unknown track property \"" + track.property + "\"");
            const Json& keys = Need(t, "keys", where);
            if (!keys.is_array() || keys.empty()) Fail(where + ": a track needs keys");
            for (const Json& k : keys) {
                // At least one value must follow the time, so a parsed track never samples to an
                // empty list.
                if (!k.is_array() || k.size() < 2) Fail(where + ": a key is [time, value...]");
                AnimationKey key;
                for (size_t i = 0; i < k.size(); ++i) {
                    if (!k[i].is_number()) Fail(where + ": key values must be numbers");
                    if (i == 0)
                        key.time = k[i].get<float>();
                    else
                        key.values.push_back(k[i].get<float>());
                }
                // Sample searches the keys by halves and needs them sorted. Equal times are
                // allowed and make a jump.
                if (!track.keys.empty() && key.time < track.keys.back().time)
                    Fail(where + ": keys must be in time order");
                last = std::max(last, key.time);
                track.keys.push_back(std::move(key));
            }
            s.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("events")) {
        for (const Json& e : j.at("events")) {
            AnimationEvent ev;
            ev.time = Number(e, "time", 0.0f, where);
            ev.name = NeedString(e, "name", where);
            last = std::max(last, ev.time);
            s.events.push_back(std::move(ev));
        }
    }
    // A given length wins even if it is shorter than the last key; playback then stops or wraps
    // before reaching the later keys.
    s.length = Number(j, "length", last, where);
    if (s.length < 0.0f) Fail(where + ": length must not be negative");
    return s;
}

}  // namespace

// The result is all or nothing: the first problem discards everything read so far and returns
// null, with the message stored if error is given.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                 std::string* error) {
    try {
        Json j = Json::parse(text);
        if (!j.is_object()) Fail("the controller must be an object");
        auto c = std::make_shared<AnimatorController>();
        c->name = j.value("name", std::string());
        if (j.contains("parameters")) {
            for (const Json& p : j.at("parameters")) {
                AnimatorParameter param;
                param.name = NeedString(p, "name", "parameter");
                param.type = ParameterType(NeedString(p, "type", param.name), param.name);
                if (p.contains("default")) {
                    const Json& d = p.at("default");
                    // The kind of the JSON value decides which fields are filled, not the declared
                    // type. A default of 3 sets both the int and the float, 2.5 sets only the
                    // float, and true sets only the bool.
                    if (d.is_boolean())
                        param.defaultBool = d.get<bool>();
                    else if (d.is_number_integer())
                        param.defaultInt = d.get<int>();
                    if (d.is_number()) param.defaultFloat = d.get<float>();
                }
                // Checked before the parameter is added, since afterwards it would find itself.
                if (c->FindParameter(param.name)) Fail("parameter \"" + param.name + "\" twice");
                c->parameters.push_back(std::move(param));
            }
        }
        const Json& states = Need(j, "states", "controller");
        if (!states.is_array() || states.empty()) Fail("a controller needs at least one state");
        for (size_t i = 0; i < states.size(); ++i) {
            AnimatorState s = ParseState(states[i], i);
            if (c->FindState(s.name)) Fail("state \"" + s.name + "\" twice");
            c->states.push_back(std::move(s));
        }
        // Without a named default, the first state in the list is used.
        c->defaultState = j.value("defaultState", c->states.front().name);
        if (!c->FindState(c->defaultState))
            Fail("default state \"" + c->defaultState + "\" does not exist");
        if (j.contains("transitions")) {
            for (const Json& t : j.at("transitions")) {
                AnimatorTransition tr;
                tr.from = NeedString(t, "from", "transition");
                tr.to = NeedString(t, "to", "transition");
                std::string where = "transition " + tr.from + " -> " + tr.to;
                // "Any" stands for whichever state is playing, so it is not looked up among the
                // states.
                if (tr.from != "Any" && !c->FindState(tr.from))
                    Fail(where + ": no state \"" + tr.from + "\"");
                if (!c->FindState(tr.to)) Fail(where + ": no state \"" + tr.to + "\"");
                // Set only when the key is there: an empty exitTime means the transition does not
                // wait for the state to progress.
                if (t.contains("exitTime")) tr.exitTime = Number(t, "exitTime", 1.0f, where);
                tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
                if (t.contains("conditions")) {
                    for (const Json& cj : t.at("conditions")) {
                        AnimatorCondition cond;
                        cond.parameter = NeedString(cj, "parameter", where);
                        const AnimatorParameter* p = c->FindParameter(cond.parameter);
                        if (!p) Fail(where + ": no parameter \"" + cond.parameter + "\"");
                        cond.mode = Mode(cj.value("mode", std::string("if")), where);
                        cond.threshold = Number(cj, "threshold", 0.0f, where);
                        tr.conditions.push_back(std::move(cond));
                    }
                }
                // Such a transition would always hold and leave its state on the first try.
                if (tr.conditions.empty() && !tr.exitTime)
                    Fail(where + ": needs a condition or an exit time");
                c->transitions.push_back(std::move(tr));
            }
        }
        return c;
    } catch (const ParseError& e) {
        if (error) *error = e.what;
    } catch (const Json::exception& e) {
        // Malformed text and values of the wrong type make the JSON library throw, so calls such
        // as value() above need no type check of their own.
        if (error) *error = e.what();
    }
    return nullptr;
}

// Both an unreadable file and a rejected controller are logged with the path and give null, so
// callers need only test the result.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("AnimatorController: cannot open " + path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto c = FromJson(ss.str(), &error);
    if (!c) Log::Error("AnimatorController: " + path + ": " + error);
    return c;
}

}  // namespace Engine
