/*
 * Reads the three board files into a BoardData that starts out with its defaults. Load hands each
 * text to its parser, which reads it into a record through Report::Read, checks what a single
 * field's range cannot express, and only then copies the values into the data. The parsers write
 * to separate parts of the data, so one bad file does not spoil what the others deliver. Problems
 * go both to the log and to the caller's report.
 */
#include "game/match/board/BoardData.h"

#include <array>
#include <optional>
#include <utility>

#include "common/records/DataFiles.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Corvane::Core {

// Lists the ghost kinds for IsEnumMember and EnumName. The specialization must stand before its
// first use in this file, and a new kind needs an entry here and a larger array size, or
// ParseGhostData leaves its entries out.
template <>
struct EnumInfo<Gameplay::Units::GhostType> {
    using GhostType = Gameplay::Units::GhostType;
    static constexpr std::string_view typeName = "GhostType";
    static constexpr std::array<EnumMember<GhostType>, 3> members{{
        {GhostType::Normal, "Normal"},
        {GhostType::Fast, "Fast"},
        {GhostType::Slow, "Slow"},
    }};
};

}  // namespace Corvane::Core

namespace Corvane::Gameplay {

namespace {

using Core::Required;
using Core::RequiredKey;

constexpr double MaxSpeed = 1000.0;

// The three files as written; the loader checks what spans members before taking them.
struct GhostParamEntry {
    Scriptable::GhostParam param;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("ghostType", r.param.ghostType, RequiredKey());
        a("speedMultiplier", r.param.speedMultiplier, Required(0.0, 100.0));
    }
};

struct GhostDataRecord {
    Scriptable::GhostDataScriptable data;
    // Optional, so that a missing list can be told from one that was read; when missing, the
    // default parameters stay.
    std::optional<std::vector<GhostParamEntry>> ghostsParams;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("ghostOverallSpeed", r.data.ghostOverallSpeed, Required(0.0, MaxSpeed));
        a("ghostLaggedSpeed", r.data.ghostLaggedSpeed, Required(0.0, MaxSpeed));
        a("ghostsParams", r.ghostsParams, Required());
    }
};

struct SpawnWaveEntry {
    Scriptable::SpawnWave wave;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // A wave without any delay would spawn without end in one moment.
        a("waveDelay", r.wave.waveDelay, Required(0.05, 600.0));
        a("firstSpawn", r.wave.firstSpawn, Required(0, 255));
        a("secondSpawn", r.wave.secondSpawn, Required(0, 255));
    }
};

// The offsets and spawner settings are seeded with the board's current values before reading, so a
// field the file does not supply usefully keeps its default.
struct GhostSpawnRecord {
    std::optional<std::vector<SpawnWaveEntry>> spawnWaves;
    float sendOverMinOffset = 0.0f;
    float sendOverMaxOffset = 0.0f;
    SpawnerSettings spawner;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("spawnWaves", r.spawnWaves, Required());
        a("sendOverMinOffset", r.sendOverMinOffset, Required(0.0, 0.95));
        a("sendOverMaxOffset", r.sendOverMaxOffset, Required(0.0, 0.95));
        a("spawnIntervalDelay", r.spawner.spawnIntervalDelay, Required(0.0, 60.0));
        a("targetAbsPosition", r.spawner.targetAbsPosition, Required(1, 1000));
        a("ghostOffsetAbsX", r.spawner.ghostOffsetAbsX, Required(0.0, 100.0));
        a("minComboForGhostSendOver", r.spawner.minComboForGhostSendOver, Required(0, 255));
    }
};

struct LaneEntry {
    Engine::Vector2 portal;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("x", r.portal.x, RequiredKey(-1000.0, 1000.0));
        a("y", r.portal.y, Required(-1000.0, 1000.0));
    }
};

struct LaneLayoutRecord {
    std::optional<std::vector<LaneEntry>> lanes;
    Core::Json written;  // the list as written: a left-out entry must not pass for a short list
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("lanes", r.lanes, Required());
        // The same key is read a second time as raw JSON, only so that ParseLaneLayout can compare
        // the two lengths.
        a("lanes", r.written);
    }
};

// Logs and reports every line with the file's name in front.
class Report {
  public:
    // Keeps references only: the file name and the report must outlive this object, as the
    // parsers' own parameters do.
    Report(const std::string& file, BoardDataReport& report) : _file(file), _report(report) {}

    // A warning leaves BoardDataReport::ok() true; the file's other values are still used.
    void Warn(const std::string& text) {
        std::string line = _file + ": " + text;
        Engine::Log::Warning(line);
        _report.warnings.push_back(line);
    }
    // An error makes ok() false and stands for a whole file that gave nothing.
    void Fail(const std::string& text) {
        std::string line = _file + ": " + text + "; the defaults are used";
        Engine::Log::Error(line);
        _report.errors.push_back(line);
    }

    // The file's record with its warnings passed on; nothing when the text is of no use.
    template <Core::JsonRecord T>
    std::optional<T> Read(const std::string& text, T initial) {
        // The initial record carries the defaults into the read. Callers must test the result,
        // since an unusable text gives nullopt after the failure has been reported.
        Core::RecordResult<T> result = Core::ReadRecordText<T>(text, std::move(initial));
        if (!result.ok()) {
            Fail(result.error);
            return std::nullopt;
        }
        for (const std::string& w : result.warnings)
            Warn(w);
        return std::move(result.value);
    }

  private:
    const std::string& _file;
    BoardDataReport& _report;
};

}  // namespace

std::string BoardDataLoader::DefaultFolder() {
    return Engine::AssetPaths::Root() + "/data/board";
}

BoardData BoardDataLoader::Load(const std::string& folder, BoardDataReport* report) {
    BoardDataReport local;
    // Without a caller's report a local one takes its place, so the parsers always have somewhere
    // to write.
    BoardDataReport& r = report ? *report : local;
    BoardData data;
    struct Entry {
        const char* name;
        void (*parse)(const std::string&, const std::string&, BoardData&, BoardDataReport&);
    };
    const Entry files[] = {{GhostDataFile, &ParseGhostData},
                           {GhostSpawnFile, &ParseGhostSpawn},
                           {LaneLayoutFile, &ParseLaneLayout}};
    for (const Entry& e : files) {
        std::string path = folder + "/" + e.name;
        std::string error;
        std::optional<std::string> text = Core::ReadTextFile(path, error);
        if (!text) {
            // The reason already starts with the path.
            std::string line = error + "; the defaults are used";
            Engine::Log::Error(line);
            r.errors.push_back(line);
            // Goes on to the next file; only this file's part of the data stays at its defaults.
            continue;
        }
        // The full path serves as the label in the messages.
        e.parse(*text, path, data, r);
    }
    return data;
}

void BoardDataLoader::ParseGhostData(const std::string& text, const std::string& fileName,
                                     BoardData& data, BoardDataReport& report) {
    Report r{fileName, report};
    GhostDataRecord initial{data.ghostData, {}};
    std::optional<GhostDataRecord> file = r.Read<GhostDataRecord>(text, initial);
    if (!file) return;
    Scriptable::GhostDataScriptable& g = data.ghostData;
    g.ghostOverallSpeed = file->data.ghostOverallSpeed;
    g.ghostLaggedSpeed = file->data.ghostLaggedSpeed;
    if (!file->ghostsParams) return;  // missing or no list: already said
    // The list from the file replaces the default one instead of adding to it. This waits until
    // the list is known to exist.
    g.ghostsParams.clear();
    for (size_t i = 0; i < file->ghostsParams->size(); ++i) {
        const Scriptable::GhostParam& p = (*file->ghostsParams)[i].param;
        // Numbers are taken as they come; only the three kinds walk the board.
        if (!Core::IsEnumMember(p.ghostType)) {
            r.Warn("ghostsParams[" + std::to_string(i) + "]: unknown ghostType " +
                   Core::EnumName(p.ghostType) + "; entry left out");
            continue;
        }
        g.ghostsParams.push_back(p);
    }
}

void BoardDataLoader::ParseGhostSpawn(const std::string& text, const std::string& fileName,
                                      BoardData& data, BoardDataReport& report) {
    Report r{fileName, report};
    Scriptable::GhostSpawnScriptable& s = data.ghostSpawn;
    // Filled by position, so the values must follow the order of GhostSpawnRecord's members. The
    // waves start as nullopt to show whether the file gave any.
    GhostSpawnRecord initial{std::nullopt, s.sendOverMinOffset, s.sendOverMaxOffset, data.spawner};
    std::optional<GhostSpawnRecord> file = r.Read<GhostSpawnRecord>(text, initial);
    if (!file) return;
    if (file->spawnWaves) {
        // An empty list is refused and the present waves stay, so the spawner is not left without
        // a wave.
        if (file->spawnWaves->empty()) {
            r.Warn("spawnWaves: holds no usable wave; the default wave is kept");
        } else {
            s.spawnWaves.clear();
            for (const SpawnWaveEntry& e : *file->spawnWaves)
                s.spawnWaves.push_back(e.wave);
        }
    }
    // Each offset is within its own range here, but the pair may still be reversed. With 0.6 as
    // minimum and 0.2 as maximum neither is taken, as mixing one of them with a default could
    // reverse the pair again.
    if (file->sendOverMinOffset > file->sendOverMaxOffset) {
        r.Warn("sendOverMinOffset is above sendOverMaxOffset; the defaults are kept");
    } else {
        s.sendOverMinOffset = file->sendOverMinOffset;
        s.sendOverMaxOffset = file->sendOverMaxOffset;
    }
    // Taken even when the waves or offsets were refused, because these settings do not depend on
    // them.
    data.spawner = file->spawner;
}

void BoardDataLoader::ParseLaneLayout(const std::string& text, const std::string& fileName,
                                      BoardData& data, BoardDataReport& report) {
    Report r{fileName, report};
    std::optional<LaneLayoutRecord> file = r.Read<LaneLayoutRecord>(text, {});
    if (!file || !file->lanes) return;
    const std::vector<LaneEntry>& lanes = *file->lanes;
    // Both lengths must be 4. If one of five written entries is left out, lanes holds 4 but
    // written holds 5, and the layout is refused instead of passing with a portal missing.
    if (lanes.size() != static_cast<size_t>(LaneCount) || file->written.size() != lanes.size()) {
        r.Warn("lanes: must list " + std::to_string(LaneCount) +
               " portals; the default layout is kept");
        return;
    }
    // Collected apart from the data, so that a refusal halfway leaves the default layout whole.
    std::vector<Engine::Vector2> portals;
    for (size_t i = 0; i < lanes.size(); ++i) {
        const Engine::Vector2 p = lanes[i].portal;
        // Each x must be strictly greater than the one before. The values -6, -2, 2, 6 pass; -6,
        // -2, -2, 6 stop at lanes[2], because two lanes may not share a position.
        if (!portals.empty() && p.x <= portals.back().x) {
            r.Warn("lanes[" + std::to_string(i) +
                   "]: lanes must go from left to right; the default layout is kept");
            return;
        }
        portals.push_back(p);
    }
    data.lanePortals = std::move(portals);
}

}  // namespace Corvane::Gameplay
