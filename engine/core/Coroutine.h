#pragma once
// Timed sequences: C++20 coroutines owned by a component and run by the Scheduler on the frame
// loop. A sequence returns Engine::Coroutine and waits with co_await on one of the awaitables
// below; awaiting another Coroutine runs it nested, at once, and continues when it ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Scheduler;

// Weak handle to a started sequence. Default-constructed, it names no sequence.
struct CoroutineHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool valid() const { return index != UINT32_MAX; }
    // True while the sequence has neither finished nor been stopped.
    bool IsRunning() const;
    bool operator==(const CoroutineHandle&) const = default;
};

class [[nodiscard]] Coroutine {
  public:
    struct promise_type {
        std::coroutine_handle<promise_type> continuation;
        uint32_t slot = UINT32_MAX;
        std::exception_ptr exception;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (_handle) _handle.destroy();
    }

    bool valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Nested: the child runs at once inside the parent's slot; the parent continues after it.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{_handle}; }

  private:
    explicit Coroutine(Handle h) : _handle(h) {}
    Handle _handle;
};

// --- Awaitables -------------------------------------------------------------------------

// Seconds of scaled game time; resumes on the first frame whose time has reached the target,
// never in the frame that started the wait.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after Update in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after FixedUpdate in the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after rendering, at the end of this frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Continues at once if the predicate already holds; otherwise checks it once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}

    // The scheduler stores only "until" predicates.
    std::function<bool()> inverted() const {
        return [p = predicate] { return !p(); };
    }
};

// Waits for another started sequence to end (finish or be stopped).
struct WaitForCoroutine {
    CoroutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitForCoroutine operator co_await(CoroutineHandle h) {
    return WaitForCoroutine{h};
}

}  // namespace Engine
