/*
 * Looks up pooled effect objects by weapon, shows unit and death visuals, plays sounds and counts
 * the ghosts on the board. The lookups rest on two maps filled at Start, or by the first query if
 * that comes sooner. Each map getter asks its matching Has method first, so a weapon without a
 * pool gives null. A sound request is counted first and then goes either to the hook or to a small
 * set of reused audio sources.
 */
#include "game/powerups/EffectsManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/EffectPools.h"

namespace Corvane::Gameplay::PowerUps {

namespace {
// Upper limit on sources, and so on how many sounds this manager can have playing at the same time
// on the device.
constexpr size_t MaxSoundSources = 8;
}

EffectsManager::~EffectsManager() = default;

void EffectsManager::Awake() {
    if (!laneManager) laneManager = FindSceneSibling<LaneManager>(*this);
    if (!ghostSpawner) ghostSpawner = FindSceneSibling<GhostSpawner>(*this);
    if (!playerBehaviour) playerBehaviour = FindSceneSibling<PlayerBehaviour>(*this);
}

void EffectsManager::Start() {
    if (!_poolsCollected) CollectPools();
}

void EffectsManager::CollectPools() {
    // Set before the parent is checked, so without a pool parent the maps stay empty and queries
    // do not search again. Calling this method directly rebuilds both maps.
    _poolsCollected = true;
    _powerUpEffectPools.clear();
    _unitEffectPools.clear();
    if (!mainPoolTransform) return;
    Engine::GameObject& parent = mainPoolTransform->gameObject();
    for (auto* pool : parent.GetComponentsInChildren<WeaponPowerUpEffectPool>(true))
        _powerUpEffectPools.try_emplace(pool->weaponType, pool);
    for (auto* pool : parent.GetComponentsInChildren<PowerUpUnitEffectPool>(true))
        _unitEffectPools.try_emplace(pool->weaponType, pool);
}

bool EffectsManager::HasPowerUpActivationEffect(Core::WeaponType weaponType) {
    // Another component may ask before Start has run here, so the maps are built on demand.
    if (!_poolsCollected) CollectPools();
    bool has = _powerUpEffectPools.count(weaponType) > 0;
#ifdef MIREFALL_DEBUG
    if (!has)
        Engine::Log::Warning("No power up activation effect for " + Core::EnumName(weaponType));
#endif
    return has;
}

WeaponPowerUpEffect* EffectsManager::GetPowerUpActivationEffectObject(Core::WeaponType weaponType) {
    if (!HasPowerUpActivationEffect(weaponType)) return nullptr;
    // The check above has proved that the key exists; without it, operator[] would insert a null
    // pool and the call would go through it.
    return _powerUpEffectPools[weaponType]->GetObjectComponent();
}

bool EffectsManager::HasUnitEffect(Core::WeaponType weaponType) {
    if (!_poolsCollected) CollectPools();
    bool has = _unitEffectPools.count(weaponType) > 0;
#ifdef MIREFALL_DEBUG
    if (!has) Engine::Log::Warning("No unit effect for " + Core::EnumName(weaponType));
#endif
    return has;
}

PowerUpUnitEffect* EffectsManager::GetUnitEffectObject(Core::WeaponType weaponType) {
    if (!HasUnitEffect(weaponType)) return nullptr;
    return _unitEffectPools[weaponType]->GetObjectComponent();
}

TemporaryEffect* EffectsManager::GetGhostOnDestroyEffect() {
    return ghostDestroyEffectPool ? ghostDestroyEffectPool->GetObjectComponent() : nullptr;
}

void EffectsManager::ShowGhostOnDestroyEffect(Engine::Vector3 position) {
    // With no death pool assigned, or no object from it, the ghost simply disappears without a
    // visual.
    if (TemporaryEffect* effect = GetGhostOnDestroyEffect())
        effect->transform().SetPosition(position);
}

Units::IPowerUpUnitEffect* EffectsManager::ActivateUnitEffect(Core::WeaponType weaponType,
                                                              Engine::Vector3 position,
                                                              float effectDuration,
                                                              Units::Ghost& ghost) {
    // A timed movement effect that names no power-up shows the slow's mist.
    if (weaponType == Core::WeaponType::Default) weaponType = Core::WeaponType::TimeLag;
    PowerUpUnitEffect* effect = GetUnitEffectObject(weaponType);
    if (!effect) return nullptr;
    effect->transform().SetPosition(position);
    // The effect may outlast the ghost, so the callback keeps a testable reference and skips a
    // ghost that no longer exists.
    Engine::Ref<Units::Ghost> target(&ghost);
    // Installed before the effect is activated, so that it is already in place however soon the
    // effect finishes.
    effect->SetOnEffectFinished([target](PowerUpUnitEffect* finished) {
        if (Units::Ghost* g = target.get()) g->OnAffectedUnitEffectFinished(finished);
    });
    effect->ActivateEffect(effectDuration, ghost);
    return effect;
}

void EffectsManager::PlaySfx(std::string_view sfxName) {
    // Counts requests, not sounds heard: one that is dropped or has no clip still adds to the
    // figure.
    ++_soundCounts[std::string(sfxName)];
    if (playSfx) {
        playSfx(sfxName);
        return;
    }
    Engine::AudioDevice* device = Engine::AudioDevice::Current();
    if (!device) return;
    auto it = _clips.find(sfxName);
    // The result of the load is kept even when it is null, so a missing file is looked for once
    // and not on each request.
    if (it == _clips.end())
        it = _clips
                 .emplace(std::string(sfxName),
                          device->LoadClip("audio/sfx/" + std::string(sfxName) + ".wav"))
                 .first;
    if (!it->second) return;
    Engine::AudioSource* source = nullptr;
    // Takes the first idle source and creates one only when all are busy. With three playing, a
    // fourth is added; with eight playing, the request is dropped.
    for (auto& s : _sources)
        if (!s->isPlaying()) {
            source = s.get();
            break;
        }
    if (!source) {
        if (_sources.size() >= MaxSoundSources) return;  // a crowded moment drops a sound
        _sources.push_back(device->CreateSource());
        source = _sources.back().get();
        // The empty slot is removed again because the search loop above dereferences every entry.
        if (!source) {
            _sources.pop_back();
            return;
        }
    }
    source->SetClip(it->second);
    source->Play();
}

// Adds up the lanes' own lists, skipping lanes that do not exist. PhotonWaveEffect calls it before
// and after its removal and takes the difference.
int EffectsManager::GhostsOnBoard(bool isLocalSide) const {
    if (!laneManager) return 0;
    int n = 0;
    for (int lane = 0; lane < laneManager->MaxLanes(); ++lane)
        if (SpawningLane* l = laneManager->GetLane(lane))
            n += static_cast<int>(l->GetAllGhosts(isLocalSide).size());
    return n;
}

int EffectsManager::SoundCount(std::string_view sfx) const {
    // Uses find so that asking about a sound that was never requested returns 0 without adding an
    // entry.
    auto it = _soundCounts.find(sfx);
    return it == _soundCounts.end() ? 0 : it->second;
}

}  // namespace Corvane::Gameplay::PowerUps
