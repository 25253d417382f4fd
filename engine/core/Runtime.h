#pragma once
// The frame loop and the home of everything alive: scenes, components, the scheduler and time.
// One frame: pollers and posted callbacks; pending Starts; the fixed steps owed by the
// accumulator (FixedUpdate, then physics-step waits); Update, then frame, seconds and predicate
// waits; LateUpdate; render hook; end-of-frame waits; deferred destruction; scene loads.
// Each of the three update phases keeps its own list of the started, enabled components that
// have the function, in attachment order, so a frame never walks pooled or idle components.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"

namespace Engine {

class Component;
class GameObject;
class Scene;

class Runtime {
  public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last among those alive.
    static Runtime* Current();

    // One frame. With a virtual clock, the clock first advances by dt seconds; with a real
    // clock, dt is ignored and the elapsed real time is used.
    void RunFrame(double dt = 1.0 / 60.0);
    // Frames of dt until the given simulated seconds have passed (virtual clock).
    void Simulate(double seconds, double dt = 1.0 / 60.0);
    // Frames of dt while the predicate holds, at most maxSeconds; true if it stopped holding.
    bool RunWhile(const std::function<bool()>& predicate, double maxSeconds,
                  double dt = 1.0 / 60.0);

    Clock& clock() { return *_clock; }
    Scheduler& scheduler() { return _scheduler; }
    Scene& activeScene() { return *_activeScene; }
    Scene& persistentScene() { return *_persistentScene; }

    // Thread-safe; delivered on the main loop at the start of the next frame.
    void Post(std::function<void()> callback);
    // Called at the start of every frame (network and HTTP polling). Returns a token.
    int AddPoller(std::function<void()> poller);
    void RemovePoller(int token);
    void SetRenderHook(std::function<void()> hook) { _renderHook = std::move(hook); }

    void NotifyApplicationPause(bool paused);
    void NotifyApplicationFocus(bool focused);
    void NotifyApplicationQuit();

    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps; }

    // Construction batches: components added inside wake when the outermost batch ends.
    void BeginBatch() { ++_batchDepth; }
    void EndBatch();

    // Scene loading (through SceneManager).
    void RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);
    Event<Scene&>& sceneLoaded() { return _sceneLoaded; }

    // Object model hooks (GameObject and Component call these).
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RequestDestroy(GameObject* o);
    void RequestDestroy(Component* c);
    void DestroyImmediate(GameObject* o);

    static constexpr int FixedPhase = 0;
    static constexpr int UpdatePhase = 1;
    static constexpr int LatePhase = 2;
    // The component's class has no function for the phase: it is not called there again.
    void LeavePhaseForGood(Component* c, int phase);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false);

    // The values of RuntimeLocal slots (see RuntimeLocal.h), keyed by the slot.
    void* FindLocal(const void* slot) const;
    void SetLocal(const void* slot, std::shared_ptr<void> value);

  private:
    void DeliverCallbacks();
    void RunPendingStarts();
    // Runs fn on the listed components in attachment order. One that becomes eligible during
    // the phase runs in it when it comes after the one running; one attached during it waits.
    void RunPhase(int phase, void (Component::*fn)());
    void EnterPhases(Component* c);
    void LeavePhases(Component* c);
    void LeavePhase(Component* c, int phase);
    void CompactPhases();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void Compact();
    void Unregister(Component* c);
    void DestroyComponentNow(Component* c);
    void TearDownObject(GameObject* o);
    void DestroyAllIn(Scene& scene);

    std::unique_ptr<Clock> _clock;
    Scheduler _scheduler;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;

    std::vector<Component*> _components;
    bool _needsCompaction = false;

    struct PhaseEntry {
        uint64_t order;
        Component* component;  // null once it left; the slot goes at the end of the frame
    };
    struct PhaseList {
        std::vector<PhaseEntry> entries;
        uint64_t shifts = 0;  // tells a running phase that positions moved
        bool holes = false;
    };
    static constexpr int PhaseCount = 3;
    PhaseList _phases[PhaseCount];
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _pendingAwake;
    int _batchDepth = 0;

    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;

    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::pair<int, std::function<void()>>> _pollers;
    int _nextPollerToken = 1;
    std::function<void()> _renderHook;

    std::string _pendingScene;
    std::shared_ptr<AsyncOperation> _pendingOp;
    bool _sceneRequested = false;
    Event<Scene&> _sceneLoaded;

    double _lastRealtime = 0.0;
    double _accumulator = 0.0;
    int _maxFixedSteps = 20;
    int _frame = 0;
    bool _quitting = false;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> _locals;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace Engine

#include "engine/core/Scene.h"

namespace Engine {

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) {
    if (T* t = _activeScene->FindFirst<T>(includeInactive)) return t;
    return _persistentScene->FindFirst<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace Engine
