#pragma once
// Runs timed sequences on the frame loop. Each started sequence holds a slot; waits park the
// slot in the queue of their kind, and the runtime drains those queues at fixed points of the
// frame. Stale queue entries (a stopped sequence) are recognised by the slot's generation.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/core/Coroutine.h"

namespace Engine {

class Component;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler* Current();

    // Runs the sequence at once up to its first wait.
    CoroutineHandle Start(Coroutine coroutine, Component* owner);
    void Stop(CoroutineHandle handle);
    bool IsRunning(CoroutineHandle handle) const;
    size_t LiveCount() const { return _live; }

    // Called by the runtime at the frame's fixed points. frame is the current frame number.
    void BeginFrame(int frame);
    void ResumeFixedStep();
    void ResumeUpdatePhase(double time, double realtime);
    void ResumeEndOfFrame();

    // Called by the awaitables.
    void WaitSeconds(uint32_t slot, double until);
    void WaitRealtime(uint32_t slot, double until);
    void WaitNextFrame(uint32_t slot);
    void WaitFixed(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    void WaitPredicate(uint32_t slot, std::function<bool()> predicate);
    void WaitOther(uint32_t slot, CoroutineHandle target);
    void SetCurrentFrame(uint32_t slot, Coroutine::Handle frame);
    void MarkFinished(uint32_t slot);

  private:
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };
    struct TimedEntry {
        double until;
        uint64_t order;
        int frame;
        Entry entry;
        bool operator>(const TimedEntry& o) const {
            return until != o.until ? until > o.until : order > o.order;
        }
    };
    struct PredicateEntry {
        Entry entry;
        std::function<bool()> predicate;
    };
    struct Slot {
        Coroutine::Handle top;
        Coroutine::Handle current;
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool inUse = false;
        bool running = false;
        bool finished = false;
        bool stopRequested = false;
        std::vector<Entry> waiters;
    };
    using TimedQueue =
        std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>>;

    Entry EntryFor(uint32_t slot) const { return {slot, _slots[slot].generation}; }
    bool Valid(Entry e) const {
        return e.slot < _slots.size() && _slots[e.slot].inUse &&
               _slots[e.slot].generation == e.generation;
    }
    void Resume(Entry e);
    void Release(uint32_t slot);
    void DrainTimed(TimedQueue& queue, double now);

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    size_t _live = 0;
    int _frame = 0;
    uint64_t _order = 0;

    std::vector<Entry> _frameNext, _frameDue;
    std::vector<Entry> _fixedNext, _fixedDue;
    std::vector<Entry> _endNext, _endDue;
    std::vector<PredicateEntry> _predNext, _predDue;
    TimedQueue _timed, _realtime;
    std::vector<TimedEntry> _timedDeferred;
};

}  // namespace Engine
