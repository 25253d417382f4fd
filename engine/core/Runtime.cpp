/*
 * Carries components from attachment through Awake, OnEnable and Start into the per-phase lists,
 * and finally out through destruction. Callbacks may add, disable or destroy components while a
 * loop is running, so leaving a list just empties a slot, destruction requests wait in queues, and
 * RunFrame ends by processing those queues and compacting. Time's static fields are shared by the
 * live runtimes and rewritten in each frame.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

const SceneManager::Builder* FindSceneBuilder(const std::string& name);

namespace {
Runtime* g_runtime = nullptr;
// Live runtimes, oldest first: when the current one ends, the one before it is current again.
std::vector<Runtime*> g_live;
constexpr const char* PersistentSceneName = "DontDestroyOnLoad";
// Process-wide, so no two components share one even across runtimes.
uint64_t g_nextComponentOrder = 0;

uint8_t PhaseBit(int phase) {
    return static_cast<uint8_t>(1u << phase);
}
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : _clock(std::move(clock)),
      _activeScene(std::make_unique<Scene>("Untitled")),
      _persistentScene(std::make_unique<Scene>(PersistentSceneName)) {
    if (g_runtime) Log::Warning("A second engine runtime replaces the current one");
    g_runtime = this;
    g_live.push_back(this);
    Time::Reset();
    _lastRealtime = _clock->RealtimeSeconds();
}

Runtime::~Runtime() {
    // Set first, so that ActivateComponent refuses to wake components already marked for
    // destruction while the scenes go down.
    _quitting = true;
    DestroyAllIn(*_activeScene);
    DestroyAllIn(*_persistentScene);
    ProcessDestroys();
    _pendingStart.clear();
    _pendingAwake.clear();
    Time::Reset();
    // Last made, first gone: a later value may refer to an earlier one.
    while (!_locals.empty()) {
        // Taken off the list before its release, so a destructor that looks up or sets a local
        // finds the list consistent.
        std::shared_ptr<void> last = std::move(_locals.back().second);
        _locals.pop_back();
        last.reset();
    }
    std::erase(g_live, this);
    if (g_runtime == this) g_runtime = g_live.empty() ? nullptr : g_live.back();
}

Runtime* Runtime::Current() {
    return g_runtime;
}

void* Runtime::FindLocal(const void* slot) const {
    for (const auto& [key, value] : _locals)
        if (key == slot) return value.get();
    return nullptr;
}

void Runtime::SetLocal(const void* slot, std::shared_ptr<void> value) {
    _locals.emplace_back(slot, std::move(value));
}

// --- Lifecycle --------------------------------------------------------------------------

void Runtime::OnComponentAttached(Component* c) {
    c->_runtimeIndex = _components.size();
    c->_order = ++g_nextComponentOrder;
    _components.push_back(c);
}

void Runtime::ActivateComponent(Component* c) {
    if (c->_destroyRequested && _quitting) return;
    if (!c->_awoken) {
        // Inside a batch Awake is put off; EndBatch calls back here at depth zero.
        if (_batchDepth > 0) {
            if (!c->_awakeQueued) {
                c->_awakeQueued = true;
                _pendingAwake.emplace_back(c);
            }
            return;
        }
        // Set before the call, so an Awake that toggles its own component isn't entered twice.
        c->_awoken = true;
        c->_awakeQueued = false;
        c->Awake();
    }
    if (!c->isActiveAndEnabled() || c->_enabledInEffect) return;
    c->_enabledInEffect = true;
    c->OnEnable();
    // OnEnable may have disabled it again, hence the second look at the flag. A component already
    // started rejoins the phases at once; a new one waits for RunPendingStarts.
    if (c->_started && c->_enabledInEffect) EnterPhases(c);
    if (!c->_started && !c->_startQueued && c->isActiveAndEnabled()) {
        c->_startQueued = true;
        _pendingStart.push_back(c);
    }
}

void Runtime::DeactivateComponent(Component* c) {
    LeavePhases(c);
    if (!c->_enabledInEffect) return;
    c->_enabledInEffect = false;
    c->OnDisable();
    c->StopAllCoroutines();
}

void Runtime::EndBatch() {
    // An unmatched call is ignored, and an inner batch leaves the waking to the outermost.
    if (_batchDepth == 0 || --_batchDepth > 0) return;
    // Wake in creation order; a component woken here may build more objects.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        // An Awake that runs a batch of its own reaches depth zero again, so that inner call wakes
        // the rest of the list and clears it; this loop then ends because it rereads the size.
        Component* c = _pendingAwake[i].get();
        if (!c) continue;
        c->_awakeQueued = false;
        if (!c->_awoken && c->gameObject().activeInHierarchy()) ActivateComponent(c);
    }
    _pendingAwake.clear();
}

void Runtime::RunPendingStarts() {
    // Starts may queue more Starts; the cap on rounds stops an endless chain, and what is left
    // waits for the next call.
    for (int round = 0; round < 8 && !_pendingStart.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(_pendingStart);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks, so a component skipped as disabled can be queued again
            // when it is next activated.
            c->_startQueued = false;
            if (c->_started || !c->isActiveAndEnabled()) continue;
            c->_started = true;
            EnterPhases(c);  // first: Start may deactivate or destroy it
            c->Start();
        }
    }
}

// --- Frame phases -----------------------------------------------------------------------

namespace {
template <class Entries>
auto FirstAtOrAfter(Entries& entries, uint64_t order) {
    // Needs the entries sorted by order, which is why an emptied slot keeps its order.
    return std::lower_bound(entries.begin(), entries.end(), order,
                            [](const auto& e, uint64_t o) { return e.order < o; });
}
}  // namespace

void Runtime::EnterPhases(Component* c) {
    for (int phase = 0; phase < PhaseCount; ++phase) {
        const uint8_t bit = PhaseBit(phase);
        if ((c->_phasesUnused | c->_phasesListed) & bit) continue;
        PhaseList& list = _phases[phase];
        auto it = FirstAtOrAfter(list.entries, c->_order);
        if (it != list.entries.end() && it->order == c->_order) {
            it->component = c;  // back into the slot it left this frame
        } else if (it == list.entries.end()) {
            list.entries.push_back({c->_order, c});
        } else {
            list.entries.insert(it, {c->_order, c});
            // An insertion moves later entries, which a running phase has to know; the append
            // above moves none.
            ++list.shifts;
        }
        c->_phasesListed |= bit;
    }
}

void Runtime::LeavePhase(Component* c, int phase) {
    const uint8_t bit = PhaseBit(phase);
    if (!(c->_phasesListed & bit)) return;
    PhaseList& list = _phases[phase];
    auto it = FirstAtOrAfter(list.entries, c->_order);
    if (it == list.entries.end() || it->component != c) return;  // listed by another runtime
    // Emptied and not erased, so positions hold for a phase that is iterating the list;
    // CompactPhases removes the slot later.
    it->component = nullptr;
    list.holes = true;
    c->_phasesListed &= static_cast<uint8_t>(~bit);
}

void Runtime::LeavePhases(Component* c) {
    for (int phase = 0; c->_phasesListed && phase < PhaseCount; ++phase)
        LeavePhase(c, phase);
}

void Runtime::LeavePhaseForGood(Component* c, int phase) {
    c->_phasesUnused |= PhaseBit(phase);
    LeavePhase(c, phase);
}

void Runtime::RunPhase(int phase, void (Component::*fn)()) {
    PhaseList& list = _phases[phase];
    // Orders above this belong to components attached after the phase began; as the list is
    // sorted, the loop can stop at the first of them.
    const uint64_t lastBeforePhase = g_nextComponentOrder;
    for (size_t i = 0; i < list.entries.size();) {
        const PhaseEntry entry = list.entries[i];
        if (entry.order > lastBeforePhase) break;
        Component* c = entry.component;
        if (c && c->_started && c->isActiveAndEnabled()) {
            const uint64_t shifts = list.shifts;
            (c->*fn)();
            if (list.shifts != shifts) {
                // Something was listed before us: carry on after the one that just ran.
                auto next =
                    std::upper_bound(list.entries.begin(), list.entries.end(), entry.order,
                                     [](uint64_t o, const PhaseEntry& e) { return o < e.order; });
                // With orders 3, 7, 9 and 7 running at index 1, inserting 5 moves 7 to index 2.
                // The search then gives 3, the place of 9, where a plain increment would run 7
                // again.
                i = static_cast<size_t>(next - list.entries.begin());
                continue;
            }
        }
        ++i;
    }
}

void Runtime::CompactPhases() {
    for (PhaseList& list : _phases) {
        if (!list.holes) continue;
        std::erase_if(list.entries, [](const PhaseEntry& e) { return e.component == nullptr; });
        list.holes = false;
        ++list.shifts;
    }
}

// --- Destruction ------------------------------------------------------------------------

void Runtime::RequestDestroy(GameObject* o) {
    if (o->_destroyRequested) return;
    o->_destroyRequested = true;
    _destroyObjects.emplace_back(o);
}

void Runtime::RequestDestroy(Component* c) {
    if (c->_destroyRequested) return;
    c->_destroyRequested = true;
    _destroyComponents.emplace_back(c);
}

void Runtime::Unregister(Component* c) {
    if (c->_runtimeIndex < _components.size() && _components[c->_runtimeIndex] == c) {
        // Nulled in place, so the index loops over _components stay valid until Compact closes the
        // gap.
        _components[c->_runtimeIndex] = nullptr;
        _needsCompaction = true;
    }
    c->_runtimeIndex = SIZE_MAX;
    LeavePhases(c);
}

void Runtime::DestroyComponentNow(Component* c) {
    DeactivateComponent(c);
    if (c->_awoken) c->OnDestroy();
    c->StopAllCoroutines();
    Unregister(c);
    GameObject& o = c->gameObject();
    auto it = std::find_if(o._components.begin(), o._components.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != o._components.end()) o._components.erase(it);
}

void Runtime::TearDownObject(GameObject* o) {
    // Own components first, then the children. Memory is not released here, so an OnDestroy can
    // still reach objects lower in the hierarchy; DestroyImmediate frees the tree afterwards.
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        if (c->_awoken) c->OnDestroy();
        c->StopAllCoroutines();
        Unregister(c);
    }
    for (size_t i = 0; i < o->_children.size(); ++i)
        TearDownObject(o->_children[i].get());
}

void Runtime::DestroyImmediate(GameObject* o) {
    if (o->_activeInHierarchy) {
        // Disable everything first, as a deactivation would, then tell of the destruction.
        o->_activeSelf = false;
        o->UpdateActiveInHierarchy();
    }
    TearDownObject(o);
    std::unique_ptr<GameObject> owned = o->Detach();
    owned.reset();
}

void Runtime::ProcessDestroys() {
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Swapping the queues out lets callbacks request more destructions, which the outer loop
        // picks up. A ref whose target already went with an earlier one is null and skipped.
        std::vector<Ref<Component>> comps;
        comps.swap(_destroyComponents);
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(_destroyObjects);
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) DestroyImmediate(o);
    }
}

void Runtime::DestroyAllIn(Scene& scene) {
    while (!scene._roots.empty())
        DestroyImmediate(scene._roots.front().get());
}

void Runtime::Compact() {
    CompactPhases();
    if (!_needsCompaction) return;
    size_t w = 0;
    for (size_t r = 0; r < _components.size(); ++r) {
        Component* c = _components[r];
        if (!c) continue;
        c->_runtimeIndex = w;
        // With A, null, B the write index is 1 when B is reached, so B moves from 2 to 1 and its
        // stored index follows.
        _components[w++] = c;
    }
    _components.resize(w);
    _needsCompaction = false;
}

// --- Scenes -----------------------------------------------------------------------------

void Runtime::RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
    if (!FindSceneBuilder(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        if (op) op->isDone = false;
        return;
    }
    _pendingScene = name;
    _pendingOp = std::move(op);
    _sceneRequested = true;
}

void Runtime::ProcessSceneLoad() {
    if (!_sceneRequested) return;
    if (_pendingOp) {
        // The first pass raises progress to 0.9 and returns; it then stays there for as long as
        // activation isn't allowed. Without an operation the load goes ahead on the first pass.
        if (_pendingOp->progress < 0.9f) {
            _pendingOp->progress = 0.9f;
            return;  // loading takes at least one frame
        }
        if (!_pendingOp->allowSceneActivation) return;
    }
    // Request state is cleared before the callbacks below, so a load they ask for is kept for the
    // next frame.
    _sceneRequested = false;
    std::string name = _pendingScene;
    auto op = std::move(_pendingOp);
    const SceneManager::Builder* builder = FindSceneBuilder(name);

    DestroyAllIn(*_activeScene);
    ProcessDestroys();
    _activeScene = std::make_unique<Scene>(name);
    // Holds back the Awakes until the builder has placed the whole scene. Listeners of
    // _sceneLoaded run after them, while the Starts come in the next frame.
    BeginBatch();
    if (builder) (*builder)(*_activeScene);
    EndBatch();
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
    _sceneLoaded.Invoke(*_activeScene);
}

// --- The frame --------------------------------------------------------------------------

void Runtime::Post(std::function<void()> callback) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(callback));
}

int Runtime::AddPoller(std::function<void()> poller) {
    int token = _nextPollerToken++;
    _pollers.emplace_back(token, std::move(poller));
    return token;
}

void Runtime::RemovePoller(int token) {
    std::erase_if(_pollers, [token](const auto& p) { return p.first == token; });
}

void Runtime::DeliverCallbacks() {
    // A copy lets a poller add or remove pollers; one removed during the pass is still called in
    // it if its turn hadn't come.
    auto pollers = _pollers;
    for (auto& [token, poll] : pollers)
        poll();
    std::vector<std::function<void()>> posted;
    {
        // Held for the swap alone, so a callback can Post again without deadlock; what it posts
        // goes out next frame.
        std::lock_guard lock(_postMutex);
        posted.swap(_posted);
    }
    for (auto& cb : posted)
        cb();
}

void Runtime::RunFrame(double dt) {
    if (_clock->IsVirtual()) static_cast<VirtualClock&>(*_clock).Advance(dt);
    double now = _clock->RealtimeSeconds();
    double raw = std::max(0.0, now - _lastRealtime);
    _lastRealtime = now;
    float unscaled = static_cast<float>(std::min<double>(raw, Time::_maximumDeltaTime));
    Time::_unscaledDeltaTime = unscaled;
    Time::_unscaledTime += unscaled;
    // A time scale of 0 stops game time and the fixed steps, while unscaled time runs on.
    Time::_deltaTime = unscaled * Time::_timeScale;
    Time::_time += Time::_deltaTime;
    Time::_frameCount = ++_frame;
    _scheduler.BeginFrame(_frame);

    DeliverCallbacks();
    RunPendingStarts();

    // Whole steps owed by the accumulator; the tiny tolerance absorbs float drift of frame dt.
    const double step = Time::_fixedDeltaTime;
    // With a step of 0.02 and frames of 1/60, the first frame runs no step; the second reaches
    // 0.0333 and runs one, leaving 0.0133.
    _accumulator += Time::_deltaTime;
    int steps = 0;
    while (_accumulator + 1e-7 >= step) {
        if (steps == _maxFixedSteps) {
            _accumulator = 0.0;  // give up the backlog rather than spiral
            break;
        }
        _accumulator -= step;
        Time::_fixedTime += step;
        Time::_inFixedStep = true;
        RunPhase(FixedPhase, &Component::FixedUpdate);
        _scheduler.ResumeFixedStep();
        Time::_inFixedStep = false;
        ++steps;
    }
    if (_accumulator < 0.0) _accumulator = 0.0;

    // Catches components enabled during the fixed steps, so their Start precedes their first
    // Update.
    RunPendingStarts();
    RunPhase(UpdatePhase, &Component::Update);
    _scheduler.ResumeUpdatePhase(Time::_time, now);
    RunPhase(LatePhase, &Component::LateUpdate);
    if (_renderHook) _renderHook();
    _scheduler.ResumeEndOfFrame();
    // Destruction, loading and compaction wait until the phase loops are done; Compact is last
    // because the other two leave holes.
    ProcessDestroys();
    ProcessSceneLoad();
    Compact();
}

void Runtime::Simulate(double seconds, double dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i)
        RunFrame(dt);
}

bool Runtime::RunWhile(const std::function<bool()>& predicate, double maxSeconds, double dt) {
    double elapsed = 0.0;
    // Tested before the limit, so a condition met on the last allowed frame still returns true.
    // The limit counts dt, not measured time.
    while (predicate()) {
        if (elapsed >= maxSeconds) return false;
        RunFrame(dt);
        elapsed += dt;
    }
    return true;
}

void Runtime::NotifyApplicationPause(bool paused) {
    // By index, since a callback may attach components and grow the vector; entries of destroyed
    // ones are null until Compact.
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->isActiveAndEnabled())
            c->OnApplicationPause(paused);
}

void Runtime::NotifyApplicationFocus(bool focused) {
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->isActiveAndEnabled())
            c->OnApplicationFocus(focused);
}

void Runtime::NotifyApplicationQuit() {
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

}  // namespace Engine
