#include "app/mirefall/HeadlessMatch.h"

#include "engine/core/EngineRandom.h"
#include "engine/core/Runtime.h"
#include "game/match/board/GameScene.h"
#include "game/recognition/PatternsUtils.h"

namespace Mirefall {

void HeadlessMatch::SeedLocalRandom(int32_t seed) {
    auto seedBits = static_cast<uint32_t>(seed);
    Engine::EngineRandom::InitState(seedBits);
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);
}

MatchReport HeadlessMatch::Play(const MatchOptions& options,
                                const Corvane::Gameplay::MatchTables* tables) {
    MatchReport report;
    report.seed = options.seed;
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    SeedLocalRandom(options.seed);
    Corvane::Gameplay::MatchContext context;
    context.options = options;
    context.tables = tables;
    MatchScene m = MatchBuilder::Build(context);
    Engine::Ref<Engine::GameObject> root(m.root);
    Corvane::Gameplay::MatchObserver::PlayOut(m, report);
    Corvane::Gameplay::Scene::GameScene::B = false;
    return report;
}

}  // namespace Mirefall
