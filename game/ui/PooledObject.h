#pragma once
// Marks a sound player made by a pool and names the pool it goes back to.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane::Core {

class S_SoundObjectPool;

class PooledObject : public Engine::Component {
  public:
    Engine::Ref<S_SoundObjectPool> pool;
};

}  // namespace Corvane::Core
