// A recorded match played again gives the state it ended in, across the record's wire form, and
// the record stays small; an edited record plays to another end.

#include <gtest/gtest.h>

#include "app/mirefall/HeadlessMatch.h"
#include "common/replay/RecordCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/assembly/MatchTables.h"
#include "game/match/board/GameScene.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/replay/ReplayMatch.h"
#include "tests/game/replay/LaggedRoomMatch.h"

namespace {

using Corvane::Gameplay::MatchTables;
using Corvane::Gameplay::ReplayMatch;
using Mirefall::HeadlessMatch;
using Mirefall::MatchOptions;
using Mirefall::Replay::MatchRecord;
using Mirefall::Replay::RecordCodec;

const MatchTables& Tables() {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    static const MatchTables tables = MatchTables::Load();
    return tables;
}

MatchRecord Recorded(const MatchOptions& options) {
    Engine::TemporarySettings settings;
    MatchRecord record;
    HeadlessMatch::Play(options, &Tables(), &record);
    return record;
}

std::optional<Mirefall::Replay::MatchOutcome> Replayed(const MatchRecord& record,
                                                       std::string& error) {
    Engine::TemporarySettings settings;
    return ReplayMatch::Play(record, &Tables(), error);
}

struct Case {
    int seed;
    float skill;
    Corvane::Core::WeaponType weapon;
    std::optional<Corvane::Core::WeaponType> botWeapon;
};

class ReplayMatchTest : public testing::TestWithParam<Case> {};

TEST_P(ReplayMatchTest, ReplayEndsAsTheRecordedMatchDid) {
    MatchOptions options;
    options.seed = GetParam().seed;
    options.skill = GetParam().skill;
    options.localWeapon = GetParam().weapon;
    options.botWeapon = GetParam().botWeapon;
    MatchRecord record = Recorded(options);
    ASSERT_TRUE(record.outcome) << "the recorded match did not end";
    EXPECT_FALSE(record.inputs.empty());

    const std::string bytes = RecordCodec::Encode(record);
    EXPECT_LT(bytes.size(), 8u * 1024u);
    std::string error;
    auto decoded = RecordCodec::Decode(bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, record);

    auto outcome = Replayed(*decoded, error);
    ASSERT_TRUE(outcome) << error;
    EXPECT_EQ(outcome->ToJson(), record.outcome->ToJson());
}

using W = Corvane::Core::WeaponType;
INSTANTIATE_TEST_SUITE_P(Seeds, ReplayMatchTest,
                         testing::Values(Case{1, 0.2f, W::Default, std::nullopt},
                                         Case{2, 0.6f, W::Default, std::nullopt},
                                         Case{3, 0.95f, W::Default, std::nullopt},
                                         Case{4, 0.6f, W::QuantumFreeze, W::PhotonWave},
                                         Case{5, 0.8f, W::TimeLag, W::SingleNote},
                                         Case{6, 0.4f, W::LaserBeam, W::EctoBlast}));

TEST(ReplayMatchEdits, ExtraShotsChangeTheEnd) {
    MatchOptions options;
    options.seed = 11;
    options.skill = 0.5f;
    MatchRecord record = Recorded(options);
    ASSERT_TRUE(record.outcome);
    // Every frame a shot at every symbol the game knows: far more kills than were made.
    MatchRecord forged = record;
    forged.inputs.clear();
    for (uint32_t frame = 0; frame < record.outcome->endFrame; frame += 20)
        for (const auto& pattern : Tables().patterns)
            forged.inputs.push_back({frame, pattern.patternCategoryName});
    std::string error;
    auto outcome = Replayed(forged, error);
    ASSERT_TRUE(outcome) << error;
    EXPECT_NE(outcome->ToJson(), record.outcome->ToJson());
}

// As in the game that signs in first: the match is built into a runtime that has run the menus
// for a while, with the bot's learning and cached loadout in the stored values.
TEST(ReplayMatchEdits, MatchAfterMenusReplaysFromTheSameClocks) {
    Engine::TemporarySettings settings;
    Engine::PlayerPrefs::SetString("FakeAiLearn", "[[0.4,0.6,0.5],[0.9,0.3]]");
    Engine::PlayerPrefs::SetString("CachedBotWeaponType", "EctoBlast");
    MatchRecord record;
    {
        Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
        for (int i = 0; i < 777; ++i)
            runtime.RunFrame(ReplayMatch::FrameSeconds);
        MatchOptions options;
        options.seed = 21;
        options.skill = 0.7f;
        Corvane::Gameplay::MatchRecording::SeedLocalRandom(options.seed);
        Corvane::Gameplay::MatchContext context;
        context.options = options;
        context.tables = &Tables();
        auto m = Corvane::Gameplay::MatchBuilder::Build(context);
        Engine::Ref<Corvane::Gameplay::MatchTape> tape(
            Corvane::Gameplay::MatchRecording::Begin(m, options));
        ASSERT_TRUE(tape);
        Corvane::Gameplay::MatchReport report;
        Corvane::Gameplay::MatchObserver::PlayOut(m, report);
        record = tape->record();
    }
    Corvane::Gameplay::Scene::GameScene::B = false;
    EXPECT_EQ(record.framesBeforeMatch, 777u);
    ASSERT_TRUE(record.outcome);
    // The replay starts from nothing: what the match read comes from the record.
    Engine::PlayerPrefs::DeleteAll();
    std::string error;
    auto outcome = Replayed(record, error);
    ASSERT_TRUE(outcome) << error;
    EXPECT_EQ(outcome->ToJson(), record.outcome->ToJson());
}

// A room match over a lagging, lossy network replays from its record alone (the opponent's
// messages and the clock as they came in), in a process with no room service; without the
// opponent's shots it plays to another end.
TEST(ReplayRoomMatch, OverLatencyJitterAndLossReplaysExactly) {
    Tables();
    std::optional<MatchRecord> record;
    {
        Engine::TemporarySettings settings;
        record = Mirefall::Testing::RecordLaggedRoomMatch({});
    }
    ASSERT_TRUE(record && record->outcome && record->room);
    EXPECT_TRUE(record->roomMatch);
    EXPECT_GT(record->outcome->opponentKills, 0);
    EXPECT_EQ(record->room->others.size(), 1u);
    std::string error;
    auto decoded = RecordCodec::Decode(RecordCodec::Encode(*record), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, *record);
    auto replayed = Replayed(*decoded, error);
    ASSERT_TRUE(replayed) << error;
    EXPECT_EQ(*replayed, *record->outcome)
        << replayed->ToJson() << " against " << record->outcome->ToJson();

    MatchRecord noShots = *record;
    std::erase_if(noShots.room->inputs, [](const Mirefall::Replay::RoomInput& in) {
        return in.method == "OpponentAttackGhostRPC";
    });
    auto without = Replayed(noShots, error);
    ASSERT_TRUE(without) << error;
    EXPECT_NE(*without, *record->outcome);
}

}  // namespace
