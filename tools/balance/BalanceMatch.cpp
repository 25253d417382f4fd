#include "tools/balance/BalanceMatch.h"

#include <cstdio>

#include "app/mirefall/MatchSceneAssembly.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/autoplay/Autoplayer.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/bot/BotBehaviour.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/EffectsManager.h"
#include "game/powerups/PowerUpsBuilder.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Balance {

namespace {
// A match lasts its 180 s clock plus the countdown; this is far past any real end.
constexpr double kLongestMatchSeconds = 400.0;
// After the end, bullets in flight land and sent-over ghosts still arrive and walk to the
// barrier; the run waits for the board to empty, at least the first, at most the second.
constexpr double kAfterEndSeconds = 2.0;
constexpr double kLongestAfterEndSeconds = 40.0;
Corvane::Gameplay::PowerUps::EffectsManager* AddPowerUps(
    Engine::GameObject* root, const Corvane::Gameplay::PowerUps::PowerUpLoadouts& loadouts) {
    Corvane::Gameplay::PowerUps::PowerUpsOptions options;
    options.loadouts = loadouts;
    return Corvane::Gameplay::PowerUps::PowerUpsBuilder::AddTo(root, options);
}

}  // namespace

std::string BalanceReport::ToJson() const {
    char powerUpText[320] = "";
    if (powerUps)
        std::snprintf(powerUpText, sizeof powerUpText,
                      ", \"weapons\": {\"local\": \"%s\", \"bot\": \"%s\"}, \"levels\": "
                      "{\"local\": %d, \"bot\": %d}, \"powerUps\": {\"started\": {\"local\": "
                      "%d, \"bot\": %d}, \"ghostsRemoved\": {\"local\": %d, \"bot\": %d}}",
                      Corvane::Core::EnumName(localWeapon).c_str(),
                      Corvane::Core::EnumName(botWeapon).c_str(), localWeaponLevel, botWeaponLevel,
                      powerUpReport.local.started, powerUpReport.opponent.started,
                      powerUpReport.local.ghostsRemoved, powerUpReport.opponent.ghostsRemoved);
    char text[1400];
    std::snprintf(
        text, sizeof text,
        "{\"seed\": %d, \"skill\": %.2f, \"winner\": \"%s\", \"endCause\": \"%s\", "
        "\"hp\": {\"local\": %d, \"bot\": %d}, \"kills\": {\"local\": %d, \"bot\": %d}, "
        "\"combos\": {\"local\": %d, \"bot\": %d}, \"ghostsSent\": {\"byLocal\": %d, \"byBot\": "
        "%d}, "
        "\"lengthSeconds\": %.2f, \"strokes\": %d, \"strokesMissed\": %d, \"misreads\": %d, "
        "\"bot\": {\"shots\": %d, \"misses\": %d, \"replayedDelays\": %d, \"defaultDelays\": %d, "
        "\"learnedSequences\": %d}%s}",
        seed, skill, winner.c_str(), endCause.c_str(), localHp, botHp, localKills, botKills,
        localCombos, botCombos, ghostsSentByLocal, ghostsSentByBot, lengthSeconds, strokes,
        strokesMissed, misreads, botShots, botMisses, botReplayedDelays, botDefaultDelays,
        learnedSequences, powerUpText);
    return text;
}

BalanceReport BalanceMatch::Play(const BalanceOptions& options) {
    using namespace Corvane::Gameplay;
    BalanceReport report;
    report.seed = options.seed;
    report.skill = options.skill;
    auto seedBits = static_cast<uint32_t>(options.seed);
    Engine::EngineRandom::InitState(seedBits);
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);

    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    if (options.configuration)
        if (auto* info = Corvane::SDK::GameInfoManager::Instance())
            info->gameConfig = *options.configuration;
    Mirefall::MatchOptions matchOptions;
    matchOptions.seed = options.seed;
    matchOptions.skill = options.skill;
    matchOptions.autoplay = true;
    matchOptions.botReaction = options.botReaction;
    if (options.loadouts) {
        matchOptions.localWeapon = options.loadouts->localWeapon;
        matchOptions.localWeaponLevel = options.loadouts->localWeaponLevel;
    }
    Mirefall::MatchScene m = Mirefall::MatchSceneAssembly::Build(matchOptions);
    BotBehaviour* bot = m.bot;
    Autoplayer* player = m.drawer;
    PowerUps::EffectsManager* effects = nullptr;
    // A match that carries power-ups anyway plays the plain report with the default weapon on
    // both sides, so that report stays about skill alone.
    if (options.loadouts || m.root->GetComponent<PowerUps::EffectsManager>())
        effects = AddPowerUps(m.root, options.loadouts.value_or(PowerUps::PowerUpLoadouts{}));
    report.powerUps = effects != nullptr;
    if (options.loadouts) {
        report.localWeapon = options.loadouts->localWeapon;
        report.botWeapon = options.loadouts->opponentWeapon;
        report.localWeaponLevel = options.loadouts->localWeaponLevel;
        report.botWeaponLevel = options.loadouts->opponentWeaponLevel;
    }
    player->OnStroke = [&report](const AutoplayStroke& stroke) {
        if (stroke.misread) ++report.misreads;
    };

    int lastLocalHp = -1, lastBotHp = -1;
    bool started = false;
    double clockStart = -1.0, endAt = -1.0;
    int endTransitions = 0;
    bool wasOngoing = false;
    auto watch = [&] {
        bool now = m.play->session.GameOngoing();
        if (wasOngoing && !now) ++endTransitions;
        wasOngoing = now;
        int localHp = m.players->GetLocalPlayerHp(), botHp = m.players->GetOpponentPlayerHp();
        if (started && (localHp > lastLocalHp || botHp > lastBotHp)) report.hpOnlyFell = false;
        if (now) {
            started = true;
            if (clockStart < 0.0 && m.clock->IsRunning()) clockStart = Engine::Time::timeAsDouble();
        } else if (started && endAt < 0.0) {
            endAt = Engine::Time::timeAsDouble();
        }
        if (started) {
            lastLocalHp = localHp;
            lastBotHp = botHp;
        }
    };
    auto boardEmpty = [&] {
        for (int lane = 0; lane < m.lanes->MaxLanes(); ++lane)
            for (bool side : {true, false})
                if (!m.lanes->GetLane(lane)->GetAllGhosts(side).empty()) return false;
        return m.spawner->QueuedSendOvers(true) == 0 && m.spawner->QueuedSendOvers(false) == 0;
    };
    runtime.RunWhile(
        [&] {
            watch();
            if (endAt < 0.0) return true;
            double since = Engine::Time::timeAsDouble() - endAt;
            return since < kAfterEndSeconds || (since < kLongestAfterEndSeconds && !boardEmpty());
        },
        kLongestMatchSeconds + kLongestAfterEndSeconds, FrameSeconds);
    watch();

    report.localHp = m.players->GetLocalPlayerHp();
    report.botHp = m.players->GetOpponentPlayerHp();
    report.winner = report.localHp > report.botHp   ? "local"
                    : report.localHp < report.botHp ? "bot"
                                                    : "draw";
    if (endAt < 0.0)
        report.endCause = "unfinished";
    else if (report.localHp <= 0 || report.botHp <= 0)
        report.endCause = "hit points";
    else
        report.endCause = "time";
    const auto& localStats = m.shooting->Stats(true);
    const auto& botStats = m.shooting->Stats(false);
    report.localKills = localStats.kills;
    report.botKills = botStats.kills;
    report.localCombos = localStats.combos;
    report.botCombos = botStats.combos;
    report.ghostsSentByLocal = m.services->GhostsSent(true);
    report.ghostsSentByBot = m.services->GhostsSent(false);
    report.lengthSeconds = (endAt >= 0.0 && clockStart >= 0.0) ? endAt - clockStart : 0.0;
    report.strokes = player->StrokesDrawn();
    report.strokesMissed = localStats.misses;
    report.botShots = bot->Stats().shots;
    report.botMisses = bot->Stats().misses;
    report.botReplayedDelays = bot->Stats().replayedDelays;
    report.botDefaultDelays = bot->Stats().defaultDelays;
    report.learnedSequences = static_cast<int>(bot->playerReactionTime.size());
    if (effects) report.powerUpReport = PowerUps::PowerUpsBuilder::Report(*effects);
    report.endCount = m.end->EndCount();
    if (endTransitions != report.endCount) report.endCount = -1;

    for (int lane = 0; lane < m.lanes->MaxLanes(); ++lane)
        for (bool side : {true, false})
            report.ghostsLeft +=
                static_cast<int>(m.lanes->GetLane(lane)->GetAllGhosts(side).size());
    for (GhostObjectPool* pool : m.spawner->ghostObjectPools)
        for (Units::Ghost* ghost : pool->instancesOfComponents())
            if (ghost && ghost->gameObject().activeSelf()) ++report.activeGhosts;
    // A stroke still under way at the end is lifted while the drawing area and its recogniser
    // are still there: tearing the scene down would lift it after they are gone.
    player->SetEnabled(false);
    Scene::GameScene::B = false;
    return report;
}

}  // namespace Balance
