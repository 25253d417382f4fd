/*
 * Assembles a playable board in code and returns its root object. The folder overload loads the
 * board data and passes it to the other overload, which does the building. That one creates lanes
 * and pools first, then the coordinator, lane manager and spawner, because the later components
 * are handed pointers to the earlier objects. The lane manager, the spawner and the optional local
 * starter share one clock, so their times can be compared.
 */
#include "game/match/board/GameSceneBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LocalMatchStarter.h"
#include "game/match/board/SpawningLane.h"

namespace Corvane::Gameplay {

namespace {
// Indexed by the numeric ghost type, so the names must follow the enum's order and there must be
// at least GhostTypeCount of them.
constexpr const char* PoolNames[] = {"NormalGhostPool", "FastGhostPool", "SlowGhostPool"};
}

// The object's origin is the ghost's foot point: pivot and collider centre both sit 0.5 above it,
// and with radius 0.5 the circle just touches the origin. Move the two together, or effects placed
// at the pivot drift away from the area that can be hit.
Engine::GameObject* GameSceneBuilder::MakeGhost(Engine::GameObject* parent) {
    Engine::GameObject* object = Engine::GameObject::Create("Ghost", parent);
    Engine::GameObject* pivot = Engine::GameObject::Create("Pivot", object);
    pivot->transform().SetLocalPosition(Engine::Vector3(0.0f, 0.5f, 0.0f));
    auto* ghost = object->AddComponent<Units::Ghost>();
    ghost->ghostPivotTransform = &pivot->transform();
    // Blasts and beams find ghosts by their colliders.
    object->SetLayer(Physics::PhysicsLayers::Ghost);
    auto* collider = object->AddComponent<Physics::CircleCollider2D>();
    collider->radius = 0.5f;
    collider->offset = Engine::Vector2(0.0f, 0.5f);
    return object;
}

Engine::GameObject* GameSceneBuilder::Build(const GameSceneOptions& options) {
    std::string folder = options.boardDataFolder.empty() ? BoardDataLoader::DefaultFolder()
                                                         : options.boardDataFolder;
    return Build(options, BoardDataLoader::Load(folder));
}

Engine::GameObject* GameSceneBuilder::Build(const GameSceneOptions& options,
                                            const BoardData& data) {
    INetworkTime* clock = options.networkTime ? options.networkTime : &LocalNetworkTime::Default();
    // Components wake once the whole board exists and is wired.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Must stay paired with EndBatch below; an early return in between would leave the batch open.
    if (runtime) runtime->BeginBatch();
    Engine::GameObject* root = Engine::GameObject::Create("GameScene");

    Engine::GameObject* portals = Engine::GameObject::Create("Portals", root);
    for (size_t i = 0; i < data.lanePortals.size(); ++i) {
        Engine::GameObject* lane = Engine::GameObject::Create("Lane" + std::to_string(i), portals);
        lane->transform().SetLocalPosition(Engine::Vector3(data.lanePortals[i]));
        lane->AddComponent<SpawningLane>();
    }

    Engine::GameObject* pools = Engine::GameObject::Create("GhostPools", root);
    std::vector<GhostObjectPool*> ghostPools;
    for (int type = 0; type < Units::GhostTypeCount; ++type) {
        Engine::GameObject* holder = Engine::GameObject::Create(PoolNames[type], pools);
        auto* pool = holder->AddComponent<GhostObjectPool>(
            Engine::Prefab([](Engine::GameObject* parent) { return MakeGhost(parent); }),
            options.ghostsPerPool);
        pool->representedGhostType = static_cast<Units::GhostType>(type);
        ghostPools.push_back(pool);
    }

    // The result is dereferenced below without a check, so an addCoordinator callback must return
    // a component and not null.
    Scene::GameScene* scene = options.addCoordinator ? options.addCoordinator(*root)
                                                     : root->AddComponent<Scene::GameScene>();
    auto* lanes = root->AddComponent<LaneManager>();
    lanes->portalTransforms = &portals->transform();
    lanes->networkTime = clock;
    if (options.patternCatalogue) lanes->patternCatalogue = options.patternCatalogue();
    scene->laneManagerInst = lanes;

    auto* spawner = root->AddComponent<GhostSpawner>();
    // The spawner gets its own copies of the ghost and wave data, so the BoardData passed in may
    // be destroyed once Build returns.
    spawner->ghostData = std::make_shared<Scriptable::GhostDataScriptable>(data.ghostData);
    spawner->ghostSpawnScriptableData =
        std::make_shared<Scriptable::GhostSpawnScriptable>(data.ghostSpawn);
    spawner->spawnIntervalDelay = data.spawner.spawnIntervalDelay;
    spawner->targetAbsPosition = data.spawner.targetAbsPosition;
    spawner->ghostOffsetAbsX = data.spawner.ghostOffsetAbsX;
    spawner->minComboForGhostSendOver = data.spawner.minComboForGhostSendOver;
    spawner->ghostObjectPools = ghostPools;
    spawner->networkTime = clock;

    if (options.startLocally) root->AddComponent<LocalMatchStarter>()->networkTime = clock;
    if (runtime) runtime->EndBatch();
    return root;
}

}  // namespace Corvane::Gameplay
