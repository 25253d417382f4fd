/*
 * Builds a scene on a runtime of its own and lets MatchObserver play it out into a report, taping
 * it when a record is wanted.
 */
#include "app/mirefall/HeadlessMatch.h"

#include "engine/core/Runtime.h"
#include "game/match/board/GameScene.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"

namespace Mirefall {

void HeadlessMatch::SeedLocalRandom(int32_t seed) {
    Corvane::Gameplay::MatchRecording::SeedLocalRandom(seed);
}

MatchReport HeadlessMatch::Play(const MatchOptions& options,
                                const Corvane::Gameplay::MatchTables* tables,
                                Mirefall::Replay::MatchRecord* record) {
    MatchReport report;
    report.seed = options.seed;
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    // After the runtime, because the recogniser's source belongs to the current one, and before
    // Build, so that draws made while building follow the seed too.
    SeedLocalRandom(options.seed);
    Corvane::Gameplay::MatchContext context;
    context.options = options;
    context.tables = tables;
    MatchScene m = MatchBuilder::Build(context);
    Engine::Ref<Engine::GameObject> root(m.root);
    // Recording begins before the match is played out; without a record the tape stays null.
    Engine::Ref<Corvane::Gameplay::MatchTape> tape(
        record ? Corvane::Gameplay::MatchRecording::Begin(m, options) : nullptr);
    Corvane::Gameplay::MatchObserver::PlayOut(m, report);
    if (record && tape) *record = tape->record();
    Corvane::Gameplay::Scene::GameScene::B = false;
    return report;
}

}  // namespace Mirefall
