// Frame time of the match screen in a busy moment, drawn by the software renderer at the
// phone's full 1080x1920: more than 40 ghosts on the board, a power-up running on each side
// (QuantumFreeze on the local lanes, TimeLag on the opponent's), figures, bullets and the
// heads-up layer. Each iteration is one whole frame (simulation and drawing); besides the
// mean, the counters give the mean and the 99th percentile of the frames of each run, since
// a few slow frames are what a player notices. Repeat with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/mirefall/HeadlessMatch.h"
#include "app/screen/MatchScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/render/RenderLoop.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostSpawner.h"
#include "game/powerups/EffectsManager.h"
#include "game/powerups/PowerUpStarter.h"

namespace {

int GhostsShown(Engine::GameObject* root) {
    int shown = 0;
    for (auto* ghost : root->GetComponentsInChildren<Corvane::Gameplay::Units::Ghost>()) {
        (void)ghost;
        ++shown;
    }
    return shown;
}

void BM_BusyScreenFrame(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = 17;
    options.autoplay = false;
    options.startingHp = 1000;
    Mirefall::HeadlessMatch::SeedLocalRandom(options.seed);
    Engine::Runtime runtime;
    Mirefall::MatchScene m = Mirefall::MatchBuilder::Build(options);
    Mirefall::MatchScreenOptions screenOptions;
    screenOptions.sounds = false;
    screenOptions.powerUps.loadouts = Corvane::Gameplay::PowerUps::PowerUpLoadouts{
        Corvane::Core::WeaponType::QuantumFreeze, Corvane::Core::WeaponType::TimeLag, 3, 3};
    Mirefall::MatchScreen::Attach(m, screenOptions);

    Engine::RenderLoopOptions loopOptions;
    loopOptions.mode = Engine::RenderMode::Offscreen;
    Engine::RenderLoop loop(runtime, loopOptions);
    std::string error;
    if (!loop.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past the countdown, then a crowd on both sides and both power-ups.
    runtime.Simulate(5.0);
    Engine::SeededRandom random(5);
    for (int wave = 0; wave < 6; ++wave) {
        for (bool local : {true, false})
            m.spawner->SpawnWaveOfGhosts(random, 4, local, 0.0f);
        runtime.Simulate(0.4);
    }
    auto* starter = m.root->GetComponent<Corvane::Gameplay::PowerUps::PowerUpStarter>();
    if (starter) {
        starter->CommencePowerUpUsage(true, 0.0f);
        starter->CommencePowerUpUsage(false, 0.0f);
    }
    runtime.Simulate(0.2);
    int ghosts = GhostsShown(m.root);
    int frames = loop.renderer()->frameCount();
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        runtime.RunFrame(1.0 / 60.0);
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    if (!frameMs.empty()) {
        double sum = 0.0;
        for (double ms : frameMs)
            sum += ms;
        std::sort(frameMs.begin(), frameMs.end());
        size_t p99 = std::min(frameMs.size() - 1, (frameMs.size() * 99 + 99) / 100 - 1);
        state.counters["frameMeanMs"] = sum / static_cast<double>(frameMs.size());
        state.counters["frameP99Ms"] = frameMs[p99];
        state.counters["frameMaxMs"] = frameMs.back();
    }
    state.counters["ghosts"] = ghosts;
    state.counters["ghostsAtEnd"] = GhostsShown(m.root);
    state.counters["framesDrawn"] = loop.renderer()->frameCount() - frames;
    auto* effects = m.root->GetComponent<Corvane::Gameplay::PowerUps::EffectsManager>();
    state.counters["powerUpsStarted"] =
        effects ? effects->Stats(true).started + effects->Stats(false).started : 0;
}

BENCHMARK(BM_BusyScreenFrame)
    ->Iterations(120)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
