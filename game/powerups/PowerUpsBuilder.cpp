/*
 * Builds the power-up object tree in code and wires it into a match whose components must already
 * sit on the root. AddTo makes the pools first, each fed by a prefab whose factory creates one
 * object and fills in its fields, then the effects manager that points at them, and last the
 * starter and bullet pools that need that manager. Links run both ways: the manager looks up the
 * spawner and the player behaviour, and these receive the manager or the starter in return. One
 * engine batch encloses the whole build.
 */
#include "game/powerups/PowerUpsBuilder.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/DevolveParticleEffect.h"
#include "game/powerups/DevolveParticleUnitEffect.h"
#include "game/powerups/DualShotEffect.h"
#include "game/powerups/EctoBlastEffect.h"
#include "game/powerups/EctoRadiationBullet.h"
#include "game/powerups/EctoRadiationEffect.h"
#include "game/powerups/EffectPools.h"
#include "game/powerups/LaserBeamEffect.h"
#include "game/powerups/PhotonWaveEffect.h"
#include "game/powerups/PowerUpLoadoutOverride.h"
#include "game/powerups/PowerUpStarter.h"
#include "game/powerups/QuantumFreezeEffect.h"
#include "game/powerups/QuantumFreezeUnitEffect.h"
#include "game/powerups/SingleNoteEffect.h"
#include "game/powerups/TimeLagEffect.h"
#include "game/powerups/TimeLagUnitEffect.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

using Core::WeaponType;
using Engine::GameObject;

namespace {

// A short one-shot particle burst (or a looping one) as a child object.
Core::ParticleEffect* MakeParticles(GameObject* parent, const char* name, float duration,
                                    bool loop = false) {
    GameObject* object = GameObject::Create(name, parent);
    auto* ps = object->AddComponent<Core::ParticleEffect>();
    // Bursts and loops share these numbers and differ only in duration and looping. At 20
    // particles a second, each living 0.15 s, about 3 are alive at a time, far below the cap of
    // 32.
    Engine::ParticleSettings& s = ps->system.settings();
    s.duration = duration;
    s.loop = loop;
    s.startLifetimeMin = s.startLifetimeMax = 0.15f;
    s.rateOverTime = 20.0f;
    s.maxParticles = 32;
    return ps;
}

template <class Effect>
Engine::Prefab EffectPrefab(std::string name,
                            std::function<void(Effect&, GameObject&)> author = {}) {
    // The factory captures the name and the callback by value because it can run long after this
    // function has returned, whenever a pool needs an object. An empty callback is skipped, so an
    // effect without extra parts needs none.
    return Engine::Prefab([name, author](GameObject* parent) {
        GameObject* object = GameObject::Create(name, parent);
        auto* effect = object->AddComponent<Effect>();
        if (author) author(*effect, *object);
        return object;
    });
}

template <class Effect>
void AddEffectPool(GameObject* parent, WeaponType type, int size,
                   std::function<void(Effect&, GameObject&)> author = {}) {
    std::string name = Core::EnumName(type);
    GameObject* holder = GameObject::Create(name + "EffectPool", parent);
    auto* pool =
        holder->AddComponent<WeaponPowerUpEffectPool>(EffectPrefab<Effect>(name, author), size);
    // The pool component has the same class for each weapon and only its prefab differs, so this
    // tag tells the pools apart.
    pool->weaponType = type;
}

template <class Unit>
void AddUnitPool(GameObject* parent, WeaponType type, int size,
                 std::function<void(Unit&, GameObject&)> author) {
    std::string name = Core::EnumName(type);
    GameObject* holder = GameObject::Create(name + "UnitEffectPool", parent);
    auto* pool = holder->AddComponent<PowerUpUnitEffectPool>(
        Engine::Prefab([author](GameObject* p) {
            GameObject* object = GameObject::Create("UnitEffect", p);
            auto* unit = object->AddComponent<Unit>();
            // The callback is called without a test, and an empty std::function throws when
            // called. That is why the parameter has no default here: a unit visual must be given
            // its particle parts.
            author(*unit, *object);
            return object;
        }),
        size);
    pool->weaponType = type;
}

}  // namespace

void PowerUpsBuilder::AddLoadouts(GameObject* root, const PowerUpLoadouts& loadouts) {
    // Nothing is applied to the players at this point. The weapons and levels are copied into a
    // component on the root, so the caller's options need not outlive the call. The players
    // manager is searched for below the root as well, unlike the components AddTo looks up.
    auto* loadout = root->AddComponent<PowerUpLoadoutOverride>();
    loadout->players = root->GetComponentInChildren<PlayersManager>(true);
    loadout->localWeapon = loadouts.localWeapon;
    loadout->opponentWeapon = loadouts.opponentWeapon;
    loadout->localWeaponLevel = loadouts.localWeaponLevel;
    loadout->opponentWeaponLevel = loadouts.opponentWeaponLevel;
}

EffectsManager* PowerUpsBuilder::AddTo(GameObject* root, const PowerUpsOptions& options) {
    // A match that carries them already only takes the fixed loadouts.
    if (auto* existing = root->GetComponent<EffectsManager>()) {
        // The pool size in the options has no effect on this path, since the pools exist already.
        // It also returns before the batch is opened, so there is none to close.
        if (options.loadouts) AddLoadouts(root, *options.loadouts);
        return existing;
    }
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // This is paired with EndBatch just before the final return. An early return added in between
    // would leave the batch open. Without a current runtime the build runs unbatched.
    if (runtime) runtime->BeginBatch();
    const int size = options.effectsPerPool;

    GameObject* pools = GameObject::Create("PowerUpEffects", root);
    AddEffectPool<QuantumFreezeEffect>(pools, WeaponType::QuantumFreeze, size);
    // The multiplier goes through Set so that it is stored in its masked form from the start. It
    // reaches the lanes as the movement factor: 0.4 here, where the freeze passes 0.
    AddEffectPool<TimeLagEffect>(
        pools, WeaponType::TimeLag, size,
        [](TimeLagEffect& e, GameObject&) { e.slowDownMultiplier.Set(0.4f); });
    AddEffectPool<DevolveParticleEffect>(pools, WeaponType::DevolveParticle, size);
    AddEffectPool<EctoBlastEffect>(pools, WeaponType::EctoBlast, size,
                                   [](EctoBlastEffect& e, GameObject& o) {
                                       GameObject* picture = GameObject::Create("Blast", &o);
                                       picture->AddComponent<Engine::SpriteRenderer>();
                                       e.blastPicture = &picture->transform();
                                       // In the life sequence this is the wait between acting and
                                       // hiding, so the blast picture gets 0.3 s on screen before
                                       // the object may return to its pool.
                                       e.preDisablingCheckDelay = 0.3f;
                                   });
    AddEffectPool<LaserBeamEffect>(
        pools, WeaponType::LaserBeam, size, [](LaserBeamEffect& e, GameObject& o) {
            // The beam hangs below the pivot, not directly below the effect, so turning the pivot
            // swings the beam around the pivot's position and leaves the flash, a child of the
            // effect itself, where it is.
            GameObject* pivot = GameObject::Create("Pivot", &o);
            e.rotationalPivot = &pivot->transform();
            GameObject* beam = GameObject::Create("Beam", pivot);
            beam->AddComponent<Engine::SpriteRenderer>();
            e.beamsTransform = &beam->transform();
            // The muzzle flash lasts as long as the beam: the
            // object ends once the beam has stopped it.
            e.firingParticleSystem = MakeParticles(&o, "Flash", 1.0f, true);
            e.disablingDependentPS = e.firingParticleSystem;
        });
    AddEffectPool<EctoRadiationEffect>(pools, WeaponType::EctoRadiation, size);
    AddEffectPool<PhotonWaveEffect>(pools, WeaponType::PhotonWave, size,
                                    [](PhotonWaveEffect& e, GameObject& o) {
                                        GameObject* explosion = GameObject::Create("Explosion", &o);
                                        MakeParticles(explosion, "Ring", 0.4f);
                                        MakeParticles(explosion, "Sparks", 0.3f);
                                        e.waveExplosionObject = explosion;
                                        // No closing particle effect is set for this one, so the
                                        // delay alone has to cover the explosion. It is longer
                                        // than the 0.4 s duration of the ring, the longer of the
                                        // two bursts.
                                        e.preDisablingCheckDelay = 0.5f;
                                    });
    AddEffectPool<SingleNoteEffect>(
        pools, WeaponType::SingleNote, size, [](SingleNoteEffect& e, GameObject& o) {
            GameObject* note = GameObject::Create("Note", &o);
            e.noteSpriteRenderer = note->AddComponent<Engine::SpriteRenderer>();
            // The note starts invisible and the blink raises its alpha. SetupDependencies puts it
            // back to 0 for later showings.
            e.noteSpriteRenderer->color.a = 0.0f;
        });
    AddEffectPool<DualShotEffect>(pools, WeaponType::DualShot, size);

    // The first two stages loop because their length follows from the freeze, which is known only
    // on activation. The shatter must not loop: the ice waits for it to die out before hiding, and
    // a looping one would keep the object out of its pool.
    AddUnitPool<QuantumFreezeUnitEffect>(
        pools, WeaponType::QuantumFreeze, 8, [](QuantumFreezeUnitEffect& u, GameObject& o) {
            u.initStatePS = MakeParticles(&o, "Frozen", 1.0f, true);
            u.shakingStatePS = MakeParticles(&o, "Cracking", 1.0f, true);
            u.breakStatePS = MakeParticles(&o, "Shatter", 0.2f);
        });
    AddUnitPool<TimeLagUnitEffect>(pools, WeaponType::TimeLag, 8,
                                   [](TimeLagUnitEffect& u, GameObject& o) {
                                       u.mistParticle = MakeParticles(&o, "Mist", 1.0f, true);
                                   });
    AddUnitPool<DevolveParticleUnitEffect>(pools, WeaponType::DevolveParticle, 4,
                                           [](DevolveParticleUnitEffect& u, GameObject& o) {
                                               u.bubblePS = MakeParticles(&o, "Bubble", 1.0f, true);
                                               u.burstPS = MakeParticles(&o, "Burst", 0.3f);
                                           });

    auto* deaths = GameObject::Create("GhostDestroyEffectPool", pools)
                       ->AddComponent<GhostDestroyEffectPool>(
                           EffectPrefab<TemporaryEffect>("GhostDeath",
                                                         [](TemporaryEffect& e, GameObject& o) {
                                                             // A plain TemporaryEffect does nothing when it acts,
                                                             // so this visual is only its puff. It waits a frame,
                                                             // then 0.05 s, then until the puff has died out.
                                                             // With 0.2 s of emission and particles living 0.15
                                                             // s, that is roughly 0.35 s in all.
                                                             e.disablingDependentPS =
                                                                 MakeParticles(&o, "Puff", 0.2f);
                                                             e.preDisablingCheckDelay = 0.05f;
                                                         }),
                           8);

    auto* manager = root->AddComponent<EffectsManager>();
    manager->mainPoolTransform = &pools->transform();
    manager->ghostDestroyEffectPool = deaths;
    // These three are looked up on the root itself and may come back null. The spawner and player
    // behaviour are tested below before they are used, so a match without shooting still gets its
    // pools and manager.
    manager->laneManager = root->GetComponent<LaneManager>();
    manager->ghostSpawner = root->GetComponent<GhostSpawner>();
    manager->playerBehaviour = root->GetComponent<PlayerBehaviour>();
    if (manager->ghostSpawner) manager->ghostSpawner->effectsManager = manager;

    auto* starter = root->AddComponent<PowerUpStarter>();
    starter->effectsManager = manager;
    starter->playerBehaviour = manager->playerBehaviour;

    if (PlayerBehaviour* shooting = manager->playerBehaviour) {
        shooting->powerUpUsage = starter;
        // The bullet factories and each bullet they make keep a copy of this callback, so it holds
        // the manager through a Ref and tests it at every sound instead of keeping a raw pointer.
        Engine::Ref<EffectsManager> sounds(manager);
        auto playSfx = [sounds](std::string_view sfx) {
            if (sounds) sounds->PlaySfx(sfx);
        };
        // An existing bullet pool parent is reused so that the power-up pools sit beside the
        // ordinary ones. Otherwise a new parent is made under the root and handed to shooting
        // further down.
        GameObject* bulletParent = shooting->bulletPoolsTransform
                                       ? &shooting->bulletPoolsTransform->gameObject()
                                       : GameObject::Create("PowerUpBulletPools", root);
        auto* blastPool = GameObject::Create("EctoBlastBulletPool", bulletParent)
                              ->AddComponent<BulletPool>(
                                  Engine::Prefab([playSfx](GameObject* parent) {
                                      GameObject* o = GameObject::Create("EctoBlastBullet", parent);
                                      auto* b = o->AddComponent<Bullet>();
                                      b->powerUpRepresented = WeaponType::EctoBlast;
                                      b->playSfx = playSfx;
                                      return o;
                                  }),
                                  2);
        blastPool->representedPowerUp = WeaponType::EctoBlast;
        auto* boltPool =
            GameObject::Create("EctoRadiationBulletPool", bulletParent)
                ->AddComponent<BulletPool>(Engine::Prefab([playSfx](GameObject* parent) {
                                               GameObject* o =
                                                   GameObject::Create("EctoRadiationBolt", parent);
                                               // The bolt picture is a child of its own, next to
                                               // the splash, so it can be hidden on a hit while the
                                               // splash still plays on the same bullet object.
                                               GameObject* picture = GameObject::Create("Bolt", o);
                                               picture->AddComponent<Engine::SpriteRenderer>();
                                               auto* b = o->AddComponent<EctoRadiationBullet>();
                                               b->powerUpRepresented = WeaponType::EctoRadiation;
                                               b->speed = 25.0f;
                                               b->mainBulletObject = picture;
                                               b->onHitPS = MakeParticles(o, "Splash", 0.15f);
                                               b->playSfx = playSfx;
                                               return o;
                                           }),
                                           8);
        boltPool->representedPowerUp = WeaponType::EctoRadiation;
        if (!shooting->bulletPoolsTransform)
            shooting->bulletPoolsTransform = &bulletParent->transform();
        // Collecting comes last because both pools must exist, carry their weapon tag and hang
        // under the transform shooting knows. A pool added after this call needs another
        // collection.
        shooting->CollectBulletPools();
    }

    if (options.loadouts) AddLoadouts(root, *options.loadouts);
    if (runtime) runtime->EndBatch();
    return manager;
}

PowerUpReport PowerUpsBuilder::Report(const EffectsManager& effects) {
    // The initialisation goes by position: the local side has to come first to match the field
    // order of PowerUpReport.
    return {effects.Stats(true), effects.Stats(false)};
}

}  // namespace Corvane::Gameplay::PowerUps
