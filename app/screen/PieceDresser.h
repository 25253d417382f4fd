#pragma once
// Pictures of things that fly and burst: each bullet shows its weapon's bolt turned toward
// its ghost; the power-up effects' picture holders get their pictures; every particle effect
// of the match gets a renderer with a sprite and colour fitting its name, and a size and
// speed that read on a phone screen. PieceDresser finds the pooled copies as the pools make
// them and dresses each once.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane::Core {
template <class T>
class ObjectPool;
class ParticleEffect;
}  // namespace Corvane::Core

namespace Mirefall {

class PieceDresser : public Engine::Component {
  public:
    // Where the pools live (the match root).
    Engine::GameObject* scope = nullptr;
    // Given to bullets that have no shot sound of their own.
    void (*playSfx)(std::string_view sfx) = nullptr;

    void Start() override;
    void LateUpdate() override;

    // Dresses everything under scope that is not dressed yet (also called once at start).
    void DressNew();
    static void DressParticles(Corvane::Core::ParticleEffect& effect);
    static std::string BulletSprite(const std::string& objectName);

    int GhostsDressed() const { return _ghosts; }
    int BulletsDressed() const { return _bullets; }

  private:
    void FindPools();
    void DressObject(Engine::GameObject& object);

    std::vector<Engine::Ref<Corvane::Core::ObjectPool<void>>> _pools;
    std::map<const void*, size_t> _dressedCounts;
    int _framesSinceSearch = 0;
    int _ghosts = 0;
    int _bullets = 0;
};

}  // namespace Mirefall
