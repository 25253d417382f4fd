#pragma once
// Static state of a UI service that must start afresh with every engine runtime (each test
// builds its own), as the single-instance services do.

#include <cstdint>

#include "engine/core/Runtime.h"

namespace Corvane::Core {

template <class T>
class RuntimeLocal {
  public:
    T& Get() {
        uint64_t epoch = Engine::Runtime::Epoch();
        if (_epoch != epoch) {
            _value = T{};
            _epoch = epoch;
        }
        return _value;
    }

  private:
    T _value{};
    uint64_t _epoch = 0;
};

}  // namespace Corvane::Core
