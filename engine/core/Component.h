#pragma once
// Behaviour attached to a game object. The runtime calls the lifecycle in this order: Awake
// (when the object is first active), OnEnable, Start (once, before the first Update), then
// FixedUpdate / Update / LateUpdate every frame, OnDisable, OnDestroy. Timed sequences started
// here end when the component is disabled, deactivated or destroyed. The base FixedUpdate,
// Update and LateUpdate tell the runtime the class has none, so it stops calling them; an
// override therefore never calls the base one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Engine {

class Runtime;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const { return _gameObject->transform(); }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const {
        return _enabled && _awoken && _gameObject && _gameObject->activeInHierarchy();
    }

    template <class T>
    T* GetComponent() const {
        return _gameObject->GetComponent<T>();
    }

    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledInEffect = false;  // OnEnable ran and OnDisable has not
    bool _startQueued = false;
    bool _awakeQueued = false;
    bool _destroyRequested = false;
    size_t _runtimeIndex = SIZE_MAX;
    uint64_t _order = 0;        // attachment order, the order every frame phase runs in
    uint8_t _phasesUnused = 0;  // phases whose base (empty) function ran: never listed again
    uint8_t _phasesListed = 0;  // phases whose runtime list holds this component
    std::vector<CoroutineHandle> _coroutines;
};

}  // namespace Engine
