/*
 * Finds the objects that pools hand out and gives each the sprites, sizes and layers it is drawn
 * with. DressNew runs at start and each frame: it searches the scope for pools now and then, and
 * passes the copies added to each pool since the last call to DressObject. That dresses ghosts,
 * then the bullet, then named picture holders, then particle effects. The count kept per pool is
 * what prevents repeated work, and the order matters because later steps skip pictures that
 * already have a sprite.
 */
#include "app/screen/PieceDresser.h"

#include "app/screen/BoardLook.h"
#include "app/screen/GhostLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ObjectPool.h"
#include "game/match/board/Ghost.h"
#include "game/match/shooting/Bullet.h"
#include "game/ui/ParticleEffect.h"

namespace Mirefall {

using Engine::Color;
using Engine::GameObject;

namespace {

// One row of particle styling, matched on the object's exact name. Size, speed and lifetime are
// upper ends; DressParticles derives the lower ones.
struct ParticleLook {
    const char* name;
    const char* sprite;
    uint32_t rgb;
    float size;
    float speed;
    float lifetime;
    int burst;  // particles at once; 0 keeps the rate
};

// By the name of the effect's object (the power-ups and the match name them).
constexpr ParticleLook ParticleLooks[] = {
    {"Puff", "Sprites/Particles/Smoke.svg", 0xE9F1FF, 0.9f, 3.0f, 0.45f, 10},
    {"Frozen", "Sprites/Particles/Spark.svg", 0xC4F1FF, 0.5f, 0.6f, 0.6f, 0},
    {"Cracking", "Sprites/Particles/Spark.svg", 0x5CC6F2, 0.5f, 1.5f, 0.4f, 0},
    {"Shatter", "Sprites/Particles/Spark.svg", 0xC4F1FF, 0.7f, 5.0f, 0.4f, 14},
    {"Mist", "Sprites/Particles/Smoke.svg", 0xF3D27A, 1.0f, 0.6f, 0.8f, 0},
    {"Bubble", "Sprites/Particles/Ember.svg", 0x7DFF9A, 0.5f, 1.0f, 0.6f, 0},
    {"Burst", "Sprites/Particles/Ember.svg", 0x7DFF9A, 0.7f, 5.0f, 0.4f, 14},
    {"Flash", "Sprites/Particles/Spark.svg", 0xFF4D6D, 0.8f, 2.0f, 0.25f, 0},
    {"Ring", "Sprites/Particles/Star.svg", 0xFFD54A, 0.9f, 9.0f, 0.5f, 24},
    {"Sparks", "Sprites/Particles/Spark.svg", 0xFFD54A, 0.6f, 6.0f, 0.4f, 16},
    {"Splash", "Sprites/Particles/Ember.svg", 0x7DFF9A, 0.6f, 4.0f, 0.3f, 10},
};

}  // namespace

// The renderer doubles as the mark of a dressed effect, so a second call returns before touching
// the settings. An effect whose name is not in the table keeps its own settings and is drawn with
// the ember sprite set below.
void PieceDresser::DressParticles(Corvane::Core::ParticleEffect& effect) {
    if (effect.GetComponent<Engine::ParticleRenderer>()) return;
    auto* renderer = effect.gameObject().AddComponent<Engine::ParticleRenderer>();
    renderer->system = &effect.system;
    renderer->sortingLayer = BoardLook::EffectLayer;
    renderer->sprite = "Sprites/Particles/Ember.svg";
    for (const ParticleLook& look : ParticleLooks) {
        if (effect.gameObject().name() != look.name) continue;
        Engine::ParticleSettings& s = effect.system.settings();
        renderer->sprite = look.sprite;
        Color tint = Color::FromRgb(look.rgb);
        s.startColorA = tint;
        s.startColorB = Color::white();
        // Sizes and lifetimes start at 70 percent of the listed value and speeds at half. Ring
        // thus gets sizes 0.63 to 0.9, speeds 4.5 to 9 and lifetimes 0.35 to 0.5.
        s.startSizeMin = look.size * 0.7f;
        s.startSizeMax = look.size;
        s.endSizeFactor = 0.5f;
        s.startSpeedMin = look.speed * 0.5f;
        s.startSpeedMax = look.speed;
        s.startLifetimeMin = look.lifetime * 0.7f;
        s.startLifetimeMax = look.lifetime;
        s.shapeRadius = 0.4f;
        s.startRotationMax = 360.0f;
        // The assignment replaces any bursts the effect had, so Ring emits 24 particles at time 0.
        // A row with 0, such as Mist, leaves them as they were.
        if (look.burst > 0) s.bursts = {Engine::ParticleBurst{0.0f, look.burst}};
        break;
    }
}

// The names are compared whole, so an object name with anything added to it falls through to the
// default picture.
std::string PieceDresser::BulletSprite(const std::string& objectName) {
    if (objectName == "EctoBlastBullet") return "Sprites/Bullets/EctoBlastShell.svg";
    if (objectName == "EctoRadiationBolt") return "Sprites/Bullets/RadiationBolt.svg";
    return "Sprites/Bullets/Default.svg";
}

void PieceDresser::Start() {
    DressNew();
}

void PieceDresser::LateUpdate() {
    DressNew();
}

void PieceDresser::FindPools() {
    // The list is rebuilt from nothing, but _dressedCounts is kept, so a pool found again carries
    // on where it stopped.
    _pools.clear();
    if (!scope) return;
    for (auto* pool : scope->GetComponentsInChildren<Corvane::Core::ObjectPool<void>>(true))
        _pools.emplace_back(pool);
}

void PieceDresser::DressNew() {
    // Pools are made with the match; a look now and then finds any added later.
    if (_framesSinceSearch-- <= 0) {
        FindPools();
        // The counter starts at 0, so the first call searches; the next 60 calls skip the search
        // and the one after them makes it again.
        _framesSinceSearch = 60;
    }
    for (auto& ref : _pools) {
        Corvane::Core::ObjectPool<void>* pool = ref.get();
        // A reference may have gone empty since the last search; such a pool is passed over until
        // the list is rebuilt.
        if (!pool) continue;
        // A reference into the map, 0 for a new pool, so advancing it is remembered. With 5
        // dressed and a count of 8, indexes 5, 6 and 7 are visited. This relies on pools adding
        // copies at the end; a null entry counts as done.
        size_t& done = _dressedCounts[pool];
        for (; done < pool->Count(); ++done)
            if (GameObject* made = pool->At(done)) DressObject(*made);
    }
}

void PieceDresser::DressObject(GameObject& object) {
    for (auto* ghost : object.GetComponentsInChildren<Corvane::Gameplay::Units::Ghost>(true)) {
        GhostLook::Dress(*ghost);
        ++_ghosts;
    }
    if (auto* bullet = object.GetComponent<Corvane::Gameplay::Bullet>()) {
        ++_bullets;
        std::string sprite = BulletSprite(object.name());
        auto* own = object.GetComponentInChildren<Engine::SpriteRenderer>(true);
        if (own && own->sprite.empty()) {
            own->sprite = sprite;
            own->size = {0.6f, 1.2f};
            own->sortingLayer = BoardLook::BulletLayer;
        } else if (!own) {
            auto* picture = object.AddComponent<Engine::SpriteRenderer>();
            picture->sprite = sprite;
            picture->size = {0.6f, 1.2f};
            picture->sortingLayer = BoardLook::BulletLayer;
        }
        if (!bullet->playSfx && playSfx) bullet->playSfx = playSfx;
    }
    // The power-up effects' picture holders, by the names the power-ups give them.
    for (auto* picture : object.GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
        // Pictures with a sprite keep it, including the bullet's own one filled in above.
        if (!picture->sprite.empty()) continue;
        const std::string& name = picture->gameObject().name();
        if (name == "Blast") {
            picture->sprite = "Sprites/Effects/Blast/Explosion.svg";
            picture->size = {4.0f, 4.0f};
        } else if (name == "Beam") {
            picture->sprite = "Sprites/Effects/Beam/Beam.svg";
            picture->size = {1.4f, 1.0f};
            picture->pivot = {0.5f, 0.0f};
        } else if (name == "Note") {
            // Only the size and layer are set for a note; its sprite stays empty here.
            picture->size = {2.2f, 2.2f};
        } else {
            continue;
        }
        picture->sortingLayer = BoardLook::EffectLayer;
    }
    for (auto* effect : object.GetComponentsInChildren<Corvane::Core::ParticleEffect>(true))
        DressParticles(*effect);
}

}  // namespace Mirefall
