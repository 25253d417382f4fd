#pragma once
// The pool of one-shot sound players on the audio manager's object. Idle players wait
// inactive on a stack, so the most recently returned one plays next; when none is idle a new
// one is made. The pool grows to the most sounds heard at once and never shrinks.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"

namespace Corvane::Core {

class S_SoundFx;

class S_SoundObjectPool : public Engine::Component {
  public:
    Engine::Prefab playerTemplate;  // authored; unset makes a bare player
    int initialSize = 0;

    void Start() override;

    S_SoundFx* GetObject();
    void ReturnObject(S_SoundFx* player);
    void Reset();

    size_t IdleCount() const { return _instances.size(); }
    size_t CreatedCount() const { return _created; }

  private:
    S_SoundFx* CreatePlayer();

    std::vector<Engine::Ref<S_SoundFx>> _instances;  // the idle stack, top at the back
    size_t _created = 0;
};

}  // namespace Corvane::Core
