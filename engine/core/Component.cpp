/*
 * Connects a component to the current Runtime: switching it on or off, leaving frame phases it
 * does not override, and starting and stopping its coroutines. The scheduler runs the sequences;
 * the component keeps only weak handles in _coroutines, so that it can stop what it started.
 * Without a current Runtime, SetEnabled still stores its flag and the rest has no effect.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

Component::~Component() {
    if (Runtime::Current()) StopAllCoroutines();
}

void Component::FixedUpdate() {
    if (Runtime* rt = Runtime::Current()) rt->LeavePhaseForGood(this, Runtime::FixedPhase);
}

void Component::Update() {
    if (Runtime* rt = Runtime::Current()) rt->LeavePhaseForGood(this, Runtime::UpdatePhase);
}

void Component::LateUpdate() {
    if (Runtime* rt = Runtime::Current()) rt->LeavePhaseForGood(this, Runtime::LatePhase);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Runtime* rt = Runtime::Current();
    if (!rt || !_gameObject || !_gameObject->activeInHierarchy()) return;
    if (enabled)
        rt->ActivateComponent(this);
    else
        rt->DeactivateComponent(this);
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !coroutine.valid()) return {};
    if (!isActiveAndEnabled()) {
        Log::Warning("Coroutine couldn't be started because the the game object '" +
                     (_gameObject ? _gameObject->name() : std::string("?")) + "' is inactive!");
        return {};
    }
    // Drop handles of ended sequences now and then so the list stays short.
    if (_coroutines.size() >= 8 && _coroutines.size() == _coroutines.capacity()) {
        // Runs only when the next push_back would reallocate, so the cost of the sweep is spread
        // over many starts.
        std::erase_if(_coroutines, [](const CoroutineHandle& h) { return !h.IsRunning(); });
    }
    CoroutineHandle handle = rt->scheduler().Start(std::move(coroutine), this);
    // A sequence that has already ended by now is not kept, as there is nothing left to stop.
    if (handle.IsRunning()) _coroutines.push_back(handle);
    return handle;
}

void Component::StopCoroutine(CoroutineHandle handle) {
    Runtime* rt = Runtime::Current();
    if (!rt || !handle.valid()) return;
    rt->scheduler().Stop(handle);
}

void Component::StopAllCoroutines() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    std::vector<CoroutineHandle> handles;
    // The swap empties the member first, so the loop walks a private list that stays intact even
    // if stopping a sequence leads back into this component.
    handles.swap(_coroutines);
    for (const CoroutineHandle& h : handles)
        rt->scheduler().Stop(h);
}

}  // namespace Engine
