/*
 * Creates players under its own object, lends them out and takes them back. Lending activates a
 * player and returning deactivates it, so the active state tells busy from idle. Reset relies on
 * this, together with the pool marker set in CreatePlayer, to find the players still out.
 */
#include "game/ui/S_SoundObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/ui/PooledObject.h"
#include "game/ui/S_SoundFx.h"

namespace Corvane::Core {

void S_SoundObjectPool::Start() {
    for (int i = 0; i < initialSize; ++i)
        if (S_SoundFx* player = CreatePlayer()) {
            player->gameObject().SetActive(false);
            _instances.emplace_back(player);
        }
}

S_SoundFx* S_SoundObjectPool::CreatePlayer() {
    Engine::GameObject* made = nullptr;
    if (playerTemplate) made = Engine::Prefabs::Instantiate(playerTemplate, &gameObject());
    // With no template, or one that yields nothing, a bare object is used; the components it lacks
    // are added below.
    if (!made) made = Engine::GameObject::Create("SoundFx", &gameObject());
    auto* player = made->GetComponent<S_SoundFx>();
    if (!player) player = made->AddComponent<S_SoundFx>();
    auto* marker = made->GetComponent<PooledObject>();
    if (!marker) marker = made->AddComponent<PooledObject>();
    marker->pool = this;
    // Counts creations and is not lowered when a player is destroyed.
    ++_created;
    return player;
}

S_SoundFx* S_SoundObjectPool::GetObject() {
    while (!_instances.empty()) {
        Engine::Ref<S_SoundFx> top = _instances.back();
        _instances.pop_back();
        // A player destroyed while idle leaves an empty reference, which is dropped before the
        // next one is tried.
        if (top) {
            top->gameObject().SetActive(true);
            return top.get();
        }
    }
    S_SoundFx* player = CreatePlayer();
    player->gameObject().SetActive(true);
    return player;
}

void S_SoundObjectPool::ReturnObject(S_SoundFx* player) {
    if (!player) return;
    // A player handed back twice must not sit on the stack twice.
    if (std::any_of(_instances.begin(), _instances.end(),
                    [player](const Engine::Ref<S_SoundFx>& r) { return r.get() == player; }))
        return;
    // Deactivation triggers the player's OnDisable, which stops its sound.
    player->gameObject().SetActive(false);
    _instances.emplace_back(player);
}

void S_SoundObjectPool::Reset() {
    for (const auto& child : gameObject().children()) {
        auto* marker = child->GetComponent<PooledObject>();
        auto* player = child->GetComponent<S_SoundFx>();
        if (marker && player && marker->pool == this && child->activeSelf()) ReturnObject(player);
    }
}

}  // namespace Corvane::Core
