/*
 * Drives coroutine sequences across frames. Start puts a sequence in a slot and resumes it at
 * once; when it waits, the awaitable's await_suspend parks an Entry in the queue for that kind of
 * wait. The phase functions later hand those entries to Resume, which continues the innermost
 * suspended frame and releases the slot once the sequence has finished or been stopped. Each
 * BeginFrame must be followed by ResumeUpdatePhase before the next one, because swapping again
 * would discard entries that are due but not yet resumed.
 */
#include "engine/core/Scheduler.h"

#include <cassert>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
Scheduler* g_current = nullptr;
}

// The newest scheduler becomes the one that awaitables and handles reach.
Scheduler::Scheduler() {
    g_current = this;
}

Scheduler::~Scheduler() {
    for (uint32_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].inUse && _slots[i].top) _slots[i].top.destroy();
    }
    // A scheduler created later may have taken over, and its pointer must survive.
    if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::Current() {
    return g_current;
}

bool CoroutineHandle::IsRunning() const {
    Scheduler* s = Scheduler::Current();
    return valid() && s && s->IsRunning(*this);
}

// A sequence asked to stop counts as ended at once, even while its code is still on the stack.
bool Scheduler::IsRunning(CoroutineHandle handle) const {
    return handle.index < _slots.size() && _slots[handle.index].inUse &&
           _slots[handle.index].generation == handle.generation && !_slots[handle.index].finished &&
           !_slots[handle.index].stopRequested;
}

CoroutineHandle Scheduler::Start(Coroutine coroutine, Component* owner) {
    if (!coroutine.valid()) return {};
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.top = coroutine.Release();
    slot.current = slot.top;
    slot.owner = owner;
    slot.inUse = true;
    slot.finished = false;
    slot.stopRequested = false;
    slot.running = false;
    slot.top.promise().slot = index;
    ++_live;
    // Taken before Resume, because a sequence that ends without waiting releases its slot at once.
    // In a fresh slot the handle then carries generation 1 while the slot is already at 2, so it
    // correctly reads as not running.
    CoroutineHandle handle{index, slot.generation};
    Resume(EntryFor(index));
    return handle;
}

// Runs a sequence up to its next wait or its end. An entry whose slot has been released or reused
// is ignored, so queues need no cleaning when a sequence stops.
void Scheduler::Resume(Entry e) {
    if (!Valid(e)) return;
    {
        Slot& slot = _slots[e.slot];
        // Resuming a coroutine that is already executing is undefined behaviour, so a re-entrant
        // call is dropped.
        if (slot.running || slot.finished) return;
        slot.running = true;
        Coroutine::Handle frame = slot.current;
        frame.resume();
    }
    // The slot vector may have grown while the sequence ran.
    Slot& slot = _slots[e.slot];
    slot.running = false;
    if (slot.finished) {
        // The exception lives in the top frame's promise, so it must be read before Release
        // destroys that frame. It is logged and goes no further, which lets the caller's loop
        // carry on with the other sequences.
        if (auto ex = slot.top.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& err) {
                Log::Error(std::string("Exception in a timed sequence: ") + err.what());
            } catch (...) {
                Log::Error("Exception in a timed sequence");
            }
        }
        Release(e.slot);
    } else if (slot.stopRequested) {
        Release(e.slot);
    }
}

// Brings the slot back to its free state before any foreign code runs. Destroying the frame and
// resuming waiters can both start new sequences, which may reuse this slot or reallocate _slots,
// so the handle and waiters are moved to locals first and slot is not touched afterwards.
void Scheduler::Release(uint32_t index) {
    Slot& slot = _slots[index];
    Coroutine::Handle top = slot.top;
    std::vector<Entry> waiters;
    waiters.swap(slot.waiters);
    slot.top = {};
    slot.current = {};
    slot.owner = nullptr;
    slot.inUse = false;
    slot.finished = false;
    slot.stopRequested = false;
    ++slot.generation;
    _free.push_back(index);
    --_live;
    // Destroying the top frame destroys nested frames through the Coroutine objects they sit in.
    if (top) top.destroy();
    // Waiters continue whether the target finished or was stopped.
    for (Entry w : waiters)
        Resume(w);
}

void Scheduler::Stop(CoroutineHandle handle) {
    if (!handle.valid() || handle.index >= _slots.size()) return;
    Slot& slot = _slots[handle.index];
    if (!slot.inUse || slot.generation != handle.generation) return;
    if (slot.running) {
        // It cannot be destroyed while its own code is on the stack; it goes at its next wait.
        slot.stopRequested = true;
        return;
    }
    Release(handle.index);
}

// Records the innermost frame, the one Resume must continue; top stays the outermost, which owns
// the rest.
void Scheduler::SetCurrentFrame(uint32_t slot, Coroutine::Handle frame) {
    _slots[slot].current = frame;
}

void Scheduler::MarkFinished(uint32_t slot) {
    _slots[slot].finished = true;
}

// The order number makes equal deadlines resume first come, first served. The frame number lets
// DrainTimed hold back waits begun in the current frame.
void Scheduler::WaitSeconds(uint32_t slot, double until) {
    _timed.push({until, _order++, _frame, EntryFor(slot)});
}
void Scheduler::WaitRealtime(uint32_t slot, double until) {
    _realtime.push({until, _order++, _frame, EntryFor(slot)});
}
void Scheduler::WaitNextFrame(uint32_t slot) {
    _frameNext.push_back(EntryFor(slot));
}
void Scheduler::WaitFixed(uint32_t slot) {
    _fixedNext.push_back(EntryFor(slot));
}
void Scheduler::WaitEndOfFrame(uint32_t slot) {
    _endNext.push_back(EntryFor(slot));
}
// Goes to the next-frame list, so the predicate is first tested in the following frame even if it
// is already true.
void Scheduler::WaitPredicate(uint32_t slot, std::function<bool()> predicate) {
    _predNext.push_back({EntryFor(slot), std::move(predicate)});
}
void Scheduler::WaitOther(uint32_t slot, CoroutineHandle target) {
    if (!IsRunning(target)) {
        // Ended between await_ready and here (cannot happen on one thread, but stay safe).
        _frameNext.push_back(EntryFor(slot));
        return;
    }
    _slots[target.index].waiters.push_back(EntryFor(slot));
}

void Scheduler::BeginFrame(int frame) {
    _frame = frame;
    _frameDue.swap(_frameNext);
    _frameNext.clear();
    _predDue.swap(_predNext);
    _predNext.clear();
}

// The swap separates this step's entries from new ones: a sequence that waits for a fixed step
// again while being resumed lands in _fixedNext and runs at the next step, not in this loop.
void Scheduler::ResumeFixedStep() {
    _fixedDue.swap(_fixedNext);
    _fixedNext.clear();
    for (size_t i = 0; i < _fixedDue.size(); ++i)
        Resume(_fixedDue[i]);
    _fixedDue.clear();
}

void Scheduler::DrainTimed(TimedQueue& queue, double now) {
    _timedDeferred.clear();
    while (!queue.empty() && queue.top().until <= now) {
        TimedEntry t = queue.top();
        queue.pop();
        if (!Valid(t.entry)) continue;
        // A zero-second wait begun in frame 7 is already due in frame 7, but 7 >= 7 defers it to
        // frame 8. Without this, a loop of zero waits would never let the drain finish.
        if (t.frame >= _frame) {
            _timedDeferred.push_back(t);  // started this frame: never resumes in it
            continue;
        }
        Resume(t.entry);
    }
    // Put back only after the loop, which would otherwise pop the same due entries again. They
    // keep their order numbers.
    for (const TimedEntry& t : _timedDeferred)
        queue.push(t);
    _timedDeferred.clear();
}

// Order within a frame: next-frame waits, game-time waits, real-time waits, then predicates, so a
// predicate sees what the sequences before it changed.
void Scheduler::ResumeUpdatePhase(double time, double realtime) {
    for (size_t i = 0; i < _frameDue.size(); ++i)
        Resume(_frameDue[i]);
    _frameDue.clear();
    DrainTimed(_timed, time);
    DrainTimed(_realtime, realtime);
    for (size_t i = 0; i < _predDue.size(); ++i) {
        PredicateEntry& p = _predDue[i];
        if (!Valid(p.entry)) continue;
        if (p.predicate()) {
            Resume(p.entry);
        } else {
            // Still false: tested again next frame.
            _predNext.push_back(std::move(p));
        }
    }
    _predDue.clear();
}

void Scheduler::ResumeEndOfFrame() {
    _endDue.swap(_endNext);
    _endNext.clear();
    for (size_t i = 0; i < _endDue.size(); ++i)
        Resume(_endDue[i]);
    _endDue.clear();
}

// --- Awaitables -------------------------------------------------------------------------

std::coroutine_handle<> Coroutine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    // The child runs in its parent's slot, so stopping or resuming that slot covers the whole
    // nest. Returning the child transfers control straight into it.
    uint32_t slot = parent.promise().slot;
    child.promise().continuation = parent;
    child.promise().slot = slot;
    Scheduler::Current()->SetCurrentFrame(slot, child);
    return child;
}

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    Scheduler* s = Scheduler::Current();
    // A nested sequence hands control back to its parent within the same resume, so finishing
    // costs no extra frame.
    if (p.continuation) {
        s->SetCurrentFrame(p.slot, p.continuation);
        return p.continuation;
    }
    s->MarkFinished(p.slot);
    // With nothing to continue, control returns to Resume, which sees the finished mark and
    // releases the slot.
    return std::noop_coroutine();
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitSeconds(h.promise().slot, Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitRealtime(h.promise().slot,
                                       Time::realtimeSinceStartupAsDouble() + seconds);
}

void NextFrame::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitNextFrame(h.promise().slot);
}

void WaitForFixedUpdate::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitFixed(h.promise().slot);
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitEndOfFrame(h.promise().slot);
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitPredicate(h.promise().slot, predicate);
}

void WaitWhile::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitPredicate(h.promise().slot, inverted());
}

void WaitForCoroutine::await_suspend(Coroutine::Handle h) const {
    Scheduler::Current()->WaitOther(h.promise().slot, target);
}

}  // namespace Engine
