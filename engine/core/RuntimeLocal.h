#pragma once
// The one way to keep state that must exist once: a RuntimeLocal<T> names a slot, and each
// engine runtime holds its own value of it, made (T{}) on first use and destroyed with the
// runtime after its scenes are gone. Two runtimes in one process, or one after another in a
// test, never see each other's values. Declare the slot where the state used to be a static
// (a namespace-scope object or a function-local static); the slot itself holds nothing.
// Single-instance services (Singleton<T>, the first-one-wins components) keep their instance
// pointer in one. Without a current runtime the slot falls back to a value of its own, for
// code that runs before any runtime exists (tools, plain unit tests). A slot also reads and
// assigns like the value itself, so a static flag can become one without its users changing.

#include <memory>

#include "engine/core/Runtime.h"

namespace Engine {

template <class T>
class RuntimeLocal {
  public:
    RuntimeLocal() = default;
    RuntimeLocal(const RuntimeLocal&) = delete;
    RuntimeLocal& operator=(const RuntimeLocal&) = delete;

    T& Get() const {
        Runtime* runtime = Runtime::Current();
        if (!runtime) {
            if (!_detached) _detached = std::make_unique<T>();
            return *_detached;
        }
        if (void* value = runtime->FindLocal(this)) return *static_cast<T*>(value);
        auto made = std::make_shared<T>();
        T& ref = *made;
        runtime->SetLocal(this, std::move(made));
        return ref;
    }
    T* operator->() const { return &Get(); }
    operator T&() const { return Get(); }
    RuntimeLocal& operator=(const T& value) {
        Get() = value;
        return *this;
    }

  private:
    mutable std::unique_ptr<T> _detached;
};

}  // namespace Engine
