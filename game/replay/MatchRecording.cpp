/*
 * Gathers what a match was built with into a MatchRecord, gives it to a tape on the match's root
 * and points the drawing area at that tape; for a replay it turns a record back into stored values
 * and build options. Begin and RestoreStoredValues share one list of keys, so a key added there is
 * both saved and put back. Begin reads the stored values as they are when it is called, so it has
 * to run before the match changes them.
 */
#include "game/replay/MatchRecording.h"

#include <array>
#include <string_view>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/replay/MatchTape.h"

namespace Corvane::Gameplay {

namespace {

using Mirefall::Replay::MatchRecord;

// The stored values a match reads: the bot's learning, the cached bot of the registered match
// and the room it is played in. The integer one is kept as its decimal text.
constexpr std::array<std::string_view, 5> StringKeys = {
    "FakeAiLearn", "PhotonId", "CachedBotWeaponType", "CachedBotCharacter", "CachedBotName"};
constexpr std::string_view IntKey = "CachedBotTrophy";

}  // namespace

void MatchRecording::SeedLocalRandom(int32_t seed) {
    auto seedBits = static_cast<uint32_t>(seed);
    Engine::EngineRandom::InitState(seedBits);
    // The XOR always gives the recogniser a different seed from the engine's, while both still
    // follow from the one number.
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);
}

MatchTape* MatchRecording::Begin(const MatchScene& match, const MatchOptions& options,
                                 std::optional<int32_t> localRandomSeed) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Stays null without a runtime as well as for any other kind of clock, so the one test below
    // covers both.
    auto* clock = runtime ? dynamic_cast<const Engine::VirtualClock*>(&runtime->clock()) : nullptr;
    if (!clock || !match.root) {
        Engine::Log::Warning("MatchRecording: not on a virtual clock; the match is not recorded");
        return nullptr;
    }
    MatchRecord record;
    record.roomMatch = options.room != nullptr;
    record.seed = options.seed;
    record.localRandomSeed = localRandomSeed.value_or(options.seed);
    record.startWallClockTicks = clock->StartWallClockTicks();
    record.framesBeforeMatch = static_cast<uint32_t>(Engine::Time::frameCount());
    record.matchSeconds = options.matchSeconds;
    record.startingHp = options.startingHp;
    record.playerName = options.playerName;
    // Weapon and levels are kept in 8 bits each, so they must lie within 0 to 255 to come back
    // unchanged.
    record.localWeapon = static_cast<uint8_t>(options.localWeapon);
    record.localWeaponLevel = static_cast<uint8_t>(options.localWeaponLevel);
    // Left unset when the options name no weapon, so that OptionsOf leaves it unset too.
    if (options.botWeapon) record.botWeapon = static_cast<uint8_t>(*options.botWeapon);
    record.botWeaponLevel = static_cast<uint8_t>(options.botWeaponLevel);
    record.botReaction = options.botReaction;
    if (auto* info = SDK::GameInfoManager::Instance(); info && info->gameConfig)
        record.botMissRate = info->gameConfig->botMissRate;
    // The position in the list is the weapon's number, so the loop has to run in order from 0.
    // Without shooting the list stays empty.
    if (match.shooting)
        for (int w = 0; w < MatchRecord::WeaponCount; ++w)
            record.powerUpKillsNeeded.push_back(static_cast<uint16_t>(
                match.shooting->PowerUpKillsNeeded(static_cast<Core::WeaponType>(w))));
    // A missing key is left out, not stored as an empty text, so a replay can tell the two apart.
    for (std::string_view key : StringKeys)
        if (Engine::PlayerPrefs::HasKey(key))
            record.storedValues.emplace_back(key, Engine::PlayerPrefs::GetString(key));
    if (Engine::PlayerPrefs::HasKey(IntKey))
        record.storedValues.emplace_back(IntKey,
                                         std::to_string(Engine::PlayerPrefs::GetInt(IntKey)));

    auto* tape = match.root->AddComponent<MatchTape>();
    // The record is moved into the tape and must not be used after this.
    tape->Init(match, MatchTape::Mode::Record, std::move(record));
    if (match.drawArea) {
        // The sink captures the Ref and tests it for each pattern, so a drawing that comes when it
        // holds no tape is ignored.
        Engine::Ref<MatchTape> held(tape);
        match.drawArea->patternSink = [held](const std::string& pattern) {
            if (held) held->Drawn(pattern);
        };
    }
    return tape;
}

void MatchRecording::RestoreStoredValues(const MatchRecord& record) {
    // Clears the known keys first: one that the record lacks was missing in the match, and a value
    // left from before would change the replay.
    for (std::string_view key : StringKeys)
        Engine::PlayerPrefs::DeleteKey(key);
    Engine::PlayerPrefs::DeleteKey(IntKey);
    for (const auto& [key, value] : record.storedValues) {
        if (key == IntKey) {
            Engine::PlayerPrefs::SetInt(key, std::atoi(value.c_str()));
        } else {
            // Writes only keys from the list, so any other key in a record is ignored.
            for (std::string_view known : StringKeys)
                if (key == known) Engine::PlayerPrefs::SetString(key, value);
        }
    }
}

// Carries only what MatchOptions has room for here; the local random seed, the clock start, the
// miss rate and the room flag stay in the record for the caller to use.
MatchOptions MatchRecording::OptionsOf(const MatchRecord& record) {
    MatchOptions options;
    options.seed = record.seed;
    options.autoplay = false;
    options.localWeapon = static_cast<Core::WeaponType>(record.localWeapon);
    options.localWeaponLevel = record.localWeaponLevel;
    if (record.botWeapon) options.botWeapon = static_cast<Core::WeaponType>(*record.botWeapon);
    options.botWeaponLevel = record.botWeaponLevel;
    options.startingHp = record.startingHp;
    options.botReaction = record.botReaction;
    options.matchSeconds = record.matchSeconds;
    options.playerName = record.playerName;
    return options;
}

}  // namespace Corvane::Gameplay
