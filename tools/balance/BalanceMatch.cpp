/*
 * Plays one match from a set of balance options and gathers what a balance run wants to know about
 * it. Play seeds two random sources, builds the scene under a virtual clock, lets the observer
 * play it out while a callback counts misreads, and then copies the counters of the autoplayer,
 * the bot and the power-ups into the report. Those counters belong to the scene, so they are read
 * before it goes out of scope. ToJson prepares the power-up part first and splices it into the
 * main object.
 */
#include "tools/balance/BalanceMatch.h"

#include <cstdio>

#include "engine/core/EngineRandom.h"
#include "engine/core/Runtime.h"
#include "game/autoplay/Autoplayer.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/bot/BotBehaviour.h"
#include "game/match/board/GameScene.h"
#include "game/powerups/EffectsManager.h"
#include "game/powerups/PowerUpsBuilder.h"
#include "game/recognition/PatternsUtils.h"

namespace Balance {

std::string BalanceReport::ToJson() const {
    // Stays empty without power-ups, so the closing %s of the main format adds nothing. Otherwise
    // the text brings its own leading comma, which keeps the spliced object valid JSON.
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
    // A new field must still fit here: snprintf cuts longer text, and the closing brace would be
    // the first thing lost.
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
        localMisses, misreads, botShots, botMisses, botReplayedDelays, botDefaultDelays,
        learnedSequences, powerUpText);
    return text;
}

BalanceReport BalanceMatch::Play(const BalanceOptions& options) {
    using namespace Corvane::Gameplay;
    BalanceReport report;
    report.seed = options.seed;
    report.skill = options.skill;
    // The cast keeps the bit pattern, so a negative seed works too: -1 becomes 0xFFFFFFFF.
    auto seedBits = static_cast<uint32_t>(options.seed);
    Engine::EngineRandom::InitState(seedBits);

    // Declared ahead of the scene, so it is destroyed after it.
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    // The XOR starts this second source from another value of the same seed (seed 1 gives
    // 0x9E3779B8), so both repeat from run to run without sharing a starting number.
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);
    if (options.configuration)
        if (auto* info = Corvane::SDK::GameInfoManager::Instance())
            info->gameConfig = *options.configuration;
    MatchOptions matchOptions;
    matchOptions.seed = options.seed;
    matchOptions.skill = options.skill;
    matchOptions.autoplay = true;
    matchOptions.botReaction = options.botReaction;
    // Fixed loadouts on both sides; without them the default weapon on both, so the plain
    // report stays about skill alone.
    const PowerUps::PowerUpLoadouts loadouts =
        options.loadouts.value_or(PowerUps::PowerUpLoadouts{});
    matchOptions.localWeapon = loadouts.localWeapon;
    matchOptions.localWeaponLevel = loadouts.localWeaponLevel;
    matchOptions.botWeapon = loadouts.opponentWeapon;
    matchOptions.botWeaponLevel = loadouts.opponentWeaponLevel;
    MatchContext context;
    context.options = matchOptions;
    context.tables = options.tables;
    MatchScene m = MatchBuilder::Build(context);
    BotBehaviour* bot = m.bot;
    Autoplayer* player = m.drawer;
    report.powerUps = m.effects != nullptr;
    if (options.loadouts) {
        report.localWeapon = loadouts.localWeapon;
        report.botWeapon = loadouts.opponentWeapon;
        report.localWeaponLevel = loadouts.localWeaponLevel;
        report.botWeaponLevel = loadouts.opponentWeaponLevel;
    }
    // The callback holds a reference to the report, which is declared before the scene and so
    // outlives it.
    player->OnStroke = [&report](const AutoplayStroke& stroke) {
        if (stroke.misread) ++report.misreads;
    };

    // Fills the result fields that nothing else here sets, such as the winner and the end cause.
    MatchObserver::PlayOut(m, report);

    report.strokes = player->StrokesDrawn();
    report.botShots = bot->Stats().shots;
    report.botMisses = bot->Stats().misses;
    report.botReplayedDelays = bot->Stats().replayedDelays;
    report.botDefaultDelays = bot->Stats().defaultDelays;
    report.learnedSequences = static_cast<int>(bot->playerReactionTime.size());
    if (m.effects) report.powerUpReport = PowerUps::PowerUpsBuilder::Report(*m.effects);
    // A stroke still under way at the end is lifted while the drawing area and its recogniser
    // are still there: tearing the scene down would lift it after they are gone.
    player->SetEnabled(false);
    Scene::GameScene::B = false;
    return report;
}

}  // namespace Balance
