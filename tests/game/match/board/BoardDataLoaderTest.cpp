/*
 * Checks how the board's JSON files become BoardData and how trouble in them is reported. The
 * authored files must load without a complaint, and the parsers are then fed small texts directly.
 * Problems go into a BoardDataReport, as errors when a text cannot be used as a whole and as
 * warnings when single values are refused, and they are logged as well. Whatever is refused leaves
 * a usable default behind, so a caller still gets waves and four lanes. The last tests go through
 * Load with a missing folder and with one broken file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/match/board/BoardData.h"

namespace {

using namespace Corvane::Gameplay;
using Corvane::Gameplay::Units::GhostType;

// Looks for a part of a line, so the tests do not depend on a message's full wording.
bool Mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Runs on the data the game ships with, so editing those files can fail it. It checks relations
// between values and not the values themselves, which leaves room for tuning.
TEST(BoardDataLoaderTest, AuthoredDataLoadsCleanAndEscalates) {
    BoardDataReport report;
    BoardData data = BoardDataLoader::Load(BoardDataLoader::DefaultFolder(), &report);
    EXPECT_TRUE(report.ok());
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    ASSERT_EQ(data.lanePortals.size(), 4u);
    for (int i = 0; i < 4; ++i)  // mirror-symmetric, so both phones agree on columns
        EXPECT_FLOAT_EQ(data.lanePortals[i].x, -data.lanePortals[3 - i].x);
    EXPECT_GT(data.ghostData.GetSpeed(GhostType::Fast), data.ghostData.GetSpeed(GhostType::Normal));
    EXPECT_LT(data.ghostData.GetSpeed(GhostType::Slow), data.ghostData.GetSpeed(GhostType::Normal));
    const auto& waves = data.ghostSpawn.spawnWaves;
    // With fewer than two waves, first and last would be the same one and the comparison below
    // would mean nothing.
    ASSERT_GE(waves.size(), 2u);
    const auto& first = waves.front();
    const auto& last = waves.back();
    // Compares ghosts per unit of delay. If the first wave sent 2 + 2 ghosts with a delay of 4,
    // its rate would be 1, and the last wave would need a rate above 2.5.
    EXPECT_GT((last.firstSpawn + last.secondSpawn) / last.waveDelay,
              2.5f * (first.firstSpawn + first.secondSpawn) / first.waveDelay);
}

// A type's speed is the overall speed times its multiplier: Fast gives 2 * 1.5 = 3, and type
// number 2, which is Slow, gives 2 * 0.5 = 1. Normal has no entry and keeps the plain 2. The
// lagged speed of 9 is returned as it stands, and the unknown key is no error.
TEST(BoardDataLoaderTest, GhostSpeedsByTypeNameOrNumber) {
    BoardData data;
    BoardDataReport report;
    BoardDataLoader::ParseGhostData(
        R"({"ghostOverallSpeed": 2, "ghostLaggedSpeed": 9,
            "ghostsParams": [{"ghostType": "Fast", "speedMultiplier": 1.5},
                             {"ghostType": 2, "speedMultiplier": 0.5},
                             {"ghostType": "slow", "speedMultiplier": 9}],
            "unknownKey": true})",
        "ghost_data.json", data, report);
    EXPECT_TRUE(report.ok());
    EXPECT_FLOAT_EQ(data.ghostData.GetSpeed(GhostType::Fast), 3.0f);
    EXPECT_FLOAT_EQ(data.ghostData.GetSpeed(GhostType::Slow), 1.0f);  // the first entry wins
    EXPECT_FLOAT_EQ(data.ghostData.GetSpeed(GhostType::Normal), 2.0f);
    EXPECT_FLOAT_EQ(data.ghostData.GetLaggedSpeed(), 9.0f);
}

// One faulty text with the parser it is meant for. The parsers share one signature, so a plain
// function pointer can pick among them.
struct BadCase {
    const char* name;
    void (*parse)(const std::string&, const std::string&, BoardData&, BoardDataReport&);
    const char* text;
    const char* expectedInMessage;
    // Selects the list that must hold the message: errors when true, warnings when false.
    bool isError;
};

class BadBoardDataTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBoardDataTest, LoadsWhatItCanAndSaysWhatWasWrong) {
    BoardData data;
    // An untouched BoardData to compare with, so the test need not repeat the default lane
    // positions.
    const BoardData defaults;
    BoardDataReport report;
    // The capture must exist before the parser runs, because the message is expected in the log as
    // well as in the report.
    Engine::LogCapture log;
    GetParam().parse(GetParam().text, "file.json", data, report);
    const auto& lines = GetParam().isError ? report.errors : report.warnings;
    EXPECT_TRUE(Mentions(lines, "file.json: ")) << GetParam().name;
    EXPECT_TRUE(Mentions(lines, GetParam().expectedInMessage)) << GetParam().name;
    EXPECT_TRUE(log.Contains(GetParam().expectedInMessage));
    // Holds even for the "offsets swapped" case, whose text gives an empty list of waves: the
    // board is never left without one.
    EXPECT_FALSE(data.ghostSpawn.spawnWaves.empty());
    // The sizes are asserted first because the loop indexes both lists. The lanes must match the
    // defaults in the lane cases too, so a faulty layout is refused as a whole and not mixed with
    // default positions.
    ASSERT_EQ(data.lanePortals.size(), defaults.lanePortals.size());
    for (size_t i = 0; i < defaults.lanePortals.size(); ++i)
        EXPECT_FLOAT_EQ(data.lanePortals[i].x, defaults.lanePortals[i].x) << GetParam().name;
}

// Only the first two cases are errors, since nothing can be read from malformed text or from
// something that is not an object. The others are warnings that name the exact place, such as
// spawnWaves[0].waveDelay. In the case of five lanes, dropping the entry without an x would leave
// four good ones, yet the layout is still refused, because a gap in the list makes the remaining
// lanes doubtful.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBoardDataTest,
    ::testing::Values(
        BadCase{"malformed", &BoardDataLoader::ParseGhostSpawn, "{\"spawnWaves\": [",
                "malformed JSON", true},
        BadCase{"not an object", &BoardDataLoader::ParseGhostData, "[1, 2]",
                "expected a JSON object", true},
        BadCase{"missing section", &BoardDataLoader::ParseGhostSpawn, "{\"spawnIntervalDelay\": 1}",
                "spawnWaves: missing", false},
        BadCase{"zero delay", &BoardDataLoader::ParseGhostSpawn,
                R"({"spawnWaves": [{"waveDelay": 0, "firstSpawn": 1, "secondSpawn": 1}]})",
                "spawnWaves[0].waveDelay: number 0 is outside [0.05, 600]", false},
        BadCase{"count too big", &BoardDataLoader::ParseGhostSpawn,
                R"({"spawnWaves": [{"waveDelay": 1, "firstSpawn": 300, "secondSpawn": 1}]})",
                "spawnWaves[0].firstSpawn: number 300", false},
        BadCase{"offsets swapped", &BoardDataLoader::ParseGhostSpawn,
                R"({"spawnWaves": [], "sendOverMinOffset": 0.5, "sendOverMaxOffset": 0.1})",
                "above", false},
        BadCase{"wrong type", &BoardDataLoader::ParseGhostData,
                R"({"ghostOverallSpeed": "fast", "ghostLaggedSpeed": 1, "ghostsParams": []})",
                "ghostOverallSpeed: expected a number", false},
        BadCase{"unknown ghost type", &BoardDataLoader::ParseGhostData,
                R"({"ghostOverallSpeed": 1, "ghostLaggedSpeed": 1,
                    "ghostsParams": [{"ghostType": "Huge", "speedMultiplier": 2}]})",
                "ghostsParams[0].ghostType: expected a number or a name of GhostType", false},
        BadCase{"unknown ghost number", &BoardDataLoader::ParseGhostData,
                R"({"ghostOverallSpeed": 1, "ghostLaggedSpeed": 1,
                    "ghostsParams": [{"ghostType": 7, "speedMultiplier": 2}]})",
                "ghostsParams[0]: unknown ghostType 7", false},
        BadCase{"missing ghost type", &BoardDataLoader::ParseGhostData,
                R"({"ghostOverallSpeed": 1, "ghostLaggedSpeed": 1,
                    "ghostsParams": [{"speedMultiplier": 2}]})",
                "ghostsParams[0]: entry left out", false},
        BadCase{"one of five lanes unusable", &BoardDataLoader::ParseLaneLayout,
                R"({"lanes": [{"x": -4}, {"x": -1}, {"y": 0}, {"x": 1}, {"x": 4}]})",
                "must list 4 portals", false},
        BadCase{"three lanes", &BoardDataLoader::ParseLaneLayout,
                R"({"lanes": [{"x": -1}, {"x": 0}, {"x": 1}]})", "must list 4 portals", false},
        BadCase{"lanes out of order", &BoardDataLoader::ParseLaneLayout,
                R"({"lanes": [{"x": -1}, {"x": 2}, {"x": 1}, {"x": 3}]})", "left to right", false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "not an
        // object" becomes not_an_object. Two case names must not become equal this way, as
        // duplicates are rejected.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(BoardDataLoaderTest, MissingFolderFailsNamingEachFileAndKeepsDefaults) {
    BoardDataReport report;
    BoardData data = BoardDataLoader::Load("/nonexistent/board", &report);
    EXPECT_FALSE(report.ok());
    // One error for each of the three files shows that loading goes on after the first failure.
    ASSERT_EQ(report.errors.size(), 3u);
    EXPECT_TRUE(Mentions(report.errors, "/nonexistent/board/ghost_data.json: cannot open"));
    EXPECT_TRUE(Mentions(report.errors, "/nonexistent/board/ghost_spawn.json"));
    EXPECT_TRUE(Mentions(report.errors, "/nonexistent/board/lane_layout.json"));
    EXPECT_FLOAT_EQ(data.ghostData.ghostOverallSpeed, 2.0f);
    EXPECT_EQ(data.ghostSpawn.spawnWaves.size(), 1u);
}

// Only the ghost data is malformed here. The other two files hold values that differ from the
// defaults, so finding them in the result proves that they were really read.
TEST(BoardDataLoaderTest, OneBrokenFileDoesNotSpoilTheOthers) {
    // The process id in the folder's name keeps test processes that run at the same time apart.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("board-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before Load opens them.
    std::ofstream(dir / "ghost_data.json") << "{ nope";
    std::ofstream(dir / "ghost_spawn.json")
        << R"({"spawnWaves": [{"waveDelay": 2, "firstSpawn": 4, "secondSpawn": 5}],
               "sendOverMinOffset": 0.1, "sendOverMaxOffset": 0.2, "spawnIntervalDelay": 0.7,
               "targetAbsPosition": 25, "ghostOffsetAbsX": 0.3, "minComboForGhostSendOver": 2})";
    std::ofstream(dir / "lane_layout.json")
        << R"({"lanes": [{"x": -4}, {"x": -1}, {"x": 1}, {"x": 4}]})";
    BoardDataReport report;
    BoardData data = BoardDataLoader::Load(dir.string(), &report);
    // The folder goes before the checks, so a failed ASSERT cannot leave it behind. The results
    // are already in memory.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_TRUE(Mentions(report.errors, "ghost_data.json: malformed JSON"));
    EXPECT_EQ(data.ghostSpawn.spawnWaves[0].secondSpawn, 5);
    // The spawn file fills two parts of the result: its waves go to ghostSpawn, while values such
    // as the interval, the target position and the minimum combo go to spawner.
    EXPECT_FLOAT_EQ(data.spawner.spawnIntervalDelay, 0.7f);
    EXPECT_EQ(data.spawner.targetAbsPosition, 25);
    EXPECT_EQ(data.spawner.minComboForGhostSendOver, 2);
    EXPECT_FLOAT_EQ(data.lanePortals[3].x, 4.0f);
}

}  // namespace
