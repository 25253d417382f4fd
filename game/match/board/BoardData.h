#pragma once
// The board's authored data as loaded from assets/data/board: ghost speeds, the wave table and
// send-over offsets, the spawner's spacing and geometry, and the lane layout (portal
// positions, left to right as the local player sees them).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/match/board/GhostDataScriptable.h"
#include "game/match/board/GhostSpawnScriptable.h"

namespace Corvane::Gameplay {

struct SpawnerSettings {
    float spawnIntervalDelay = 1.0f;
    int targetAbsPosition = 20;
    float ghostOffsetAbsX = 0.2f;
    int minComboForGhostSendOver = 1;
};

struct BoardData {
    Scriptable::GhostDataScriptable ghostData;
    Scriptable::GhostSpawnScriptable ghostSpawn;
    SpawnerSettings spawner;
    std::vector<Engine::Vector2> lanePortals{
        {-6.0f, 0.0f}, {-2.0f, 0.0f}, {2.0f, 0.0f}, {6.0f, 0.0f}};
};

// What loading found wrong. Errors name the file; the data keeps its defaults where a file or
// a value could not be used.
struct BoardDataReport {
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class BoardDataLoader {
  public:
    static constexpr const char* GhostDataFile = "ghost_data.json";
    static constexpr const char* GhostSpawnFile = "ghost_spawn.json";
    static constexpr const char* LaneLayoutFile = "lane_layout.json";
    static constexpr int LaneCount = 4;

    // $MIREFALL_ASSETS/data/board, or the repository's assets/data/board.
    static std::string DefaultFolder();
    // Reads the three files of the folder; never throws. Problems are logged and reported.
    static BoardData Load(const std::string& folder, BoardDataReport* report = nullptr);

    // The same from texts already read (file names only label the messages).
    static void ParseGhostData(const std::string& text, const std::string& fileName,
                               BoardData& data, BoardDataReport& report);
    static void ParseGhostSpawn(const std::string& text, const std::string& fileName,
                                BoardData& data, BoardDataReport& report);
    static void ParseLaneLayout(const std::string& text, const std::string& fileName,
                                BoardData& data, BoardDataReport& report);
};

}  // namespace Corvane::Gameplay
