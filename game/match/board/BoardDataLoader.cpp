#include "game/match/board/BoardData.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

namespace {

using nlohmann::json;

struct Reader {
    const std::string& file;
    BoardDataReport& report;

    void Warn(const std::string& text) {
        std::string line = file + ": " + text;
        Engine::Log::Warning(line);
        report.warnings.push_back(line);
    }
    void Fail(const std::string& text) {
        std::string line = file + ": " + text;
        Engine::Log::Error(line);
        report.errors.push_back(line);
    }

    // Parses the text as one JSON object; null and an error when it is not.
    std::optional<json> Object(const std::string& text) {
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            Fail("not valid JSON; the defaults are used");
            return std::nullopt;
        }
        if (!doc.is_object()) {
            Fail("expected a JSON object at the top; the defaults are used");
            return std::nullopt;
        }
        return doc;
    }

    const json* Member(const json& obj, const char* key, const std::string& where,
                       bool required = true) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Warn(where + "\"" + key + "\" is missing; the default is kept");
            return nullptr;
        }
        return &*it;
    }

    template <class T>
    void Number(const json& obj, const char* key, T& target, double min, double max,
                const std::string& where = {}) {
        const json* v = Member(obj, key, where);
        if (!v) return;
        if (!v->is_number()) {
            Warn(where + "\"" + key + "\" is not a number; the default is kept");
            return;
        }
        double d = v->get<double>();
        if (!std::isfinite(d) || d < min || d > max) {
            std::ostringstream range;
            range << where << "\"" << key << "\" = " << d << " is outside [" << min << ", " << max
                  << "]; the default is kept";
            Warn(range.str());
            return;
        }
        if constexpr (std::is_integral_v<T>) {
            if (d != std::floor(d)) {
                Warn(where + "\"" + key + "\" must be a whole number; the default is kept");
                return;
            }
        }
        target = static_cast<T>(d);
    }
};

std::optional<Units::GhostType> GhostTypeFrom(const json& v) {
    static const char* names[] = {"Normal", "Fast", "Slow"};
    if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n >= 0 && n < Units::GhostTypeCount) return static_cast<Units::GhostType>(n);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string s = v.get<std::string>();
    for (int i = 0; i < Units::GhostTypeCount; ++i)
        if (s == names[i]) return static_cast<Units::GhostType>(i);
    for (int i = 0; i < Units::GhostTypeCount; ++i) {
        std::string_view n = names[i];
        if (n.size() == s.size() && std::equal(n.begin(), n.end(), s.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<Units::GhostType>(i);
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

constexpr double kMaxSpeed = 1000.0;

}  // namespace

std::string BoardDataLoader::DefaultFolder() {
    if (const char* assets = std::getenv("MIREFALL_ASSETS"); assets && *assets)
        return std::string(assets) + "/data/board";
    return std::string(MIREFALL_SOURCE_DIR) + "/assets/data/board";
}

BoardData BoardDataLoader::Load(const std::string& folder, BoardDataReport* report) {
    BoardDataReport local;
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
        std::optional<std::string> text = ReadFile(path);
        if (!text) {
            Reader{path, r}.Fail("cannot be read; the defaults are used");
            continue;
        }
        e.parse(*text, path, data, r);
    }
    return data;
}

void BoardDataLoader::ParseGhostData(const std::string& text, const std::string& fileName,
                                     BoardData& data, BoardDataReport& report) {
    Reader r{fileName, report};
    std::optional<json> doc = r.Object(text);
    if (!doc) return;
    Scriptable::GhostDataScriptable& g = data.ghostData;
    r.Number(*doc, "ghostOverallSpeed", g.ghostOverallSpeed, 0.0, kMaxSpeed);
    r.Number(*doc, "ghostLaggedSpeed", g.ghostLaggedSpeed, 0.0, kMaxSpeed);
    const json* params = r.Member(*doc, "ghostsParams", {});
    if (!params) return;
    if (!params->is_array()) {
        r.Warn("\"ghostsParams\" is not a list; every type walks at the overall speed");
        return;
    }
    g.ghostsParams.clear();
    for (size_t i = 0; i < params->size(); ++i) {
        const json& p = (*params)[i];
        std::string where = "ghostsParams[" + std::to_string(i) + "]: ";
        if (!p.is_object()) {
            r.Warn(where + "not an object; skipped");
            continue;
        }
        const json* type = r.Member(p, "ghostType", where);
        std::optional<Units::GhostType> parsed = type ? GhostTypeFrom(*type) : std::nullopt;
        if (!parsed) {
            if (type) r.Warn(where + "unknown \"ghostType\"; skipped");
            continue;
        }
        Scriptable::GhostParam param{*parsed, 1.0f};
        r.Number(p, "speedMultiplier", param.speedMultiplier, 0.0, 100.0, where);
        g.ghostsParams.push_back(param);
    }
}

void BoardDataLoader::ParseGhostSpawn(const std::string& text, const std::string& fileName,
                                      BoardData& data, BoardDataReport& report) {
    Reader r{fileName, report};
    std::optional<json> doc = r.Object(text);
    if (!doc) return;
    Scriptable::GhostSpawnScriptable& s = data.ghostSpawn;
    if (const json* waves = r.Member(*doc, "spawnWaves", {})) {
        std::vector<Scriptable::SpawnWave> table;
        if (!waves->is_array()) {
            r.Warn("\"spawnWaves\" is not a list; the default wave is kept");
        } else {
            for (size_t i = 0; i < waves->size(); ++i) {
                const json& w = (*waves)[i];
                std::string where = "spawnWaves[" + std::to_string(i) + "]: ";
                if (!w.is_object()) {
                    r.Warn(where + "not an object; skipped");
                    continue;
                }
                Scriptable::SpawnWave wave;
                // A wave without any delay would spawn without end in one moment.
                r.Number(w, "waveDelay", wave.waveDelay, 0.05, 600.0, where);
                r.Number(w, "firstSpawn", wave.firstSpawn, 0, 255, where);
                r.Number(w, "secondSpawn", wave.secondSpawn, 0, 255, where);
                table.push_back(wave);
            }
            if (table.empty())
                r.Warn("\"spawnWaves\" holds no usable wave; the default wave is kept");
            else
                s.spawnWaves = std::move(table);
        }
    }
    float minOffset = s.sendOverMinOffset, maxOffset = s.sendOverMaxOffset;
    r.Number(*doc, "sendOverMinOffset", minOffset, 0.0, 0.95);
    r.Number(*doc, "sendOverMaxOffset", maxOffset, 0.0, 0.95);
    if (minOffset > maxOffset) {
        r.Warn("\"sendOverMinOffset\" is above \"sendOverMaxOffset\"; the defaults are kept");
    } else {
        s.sendOverMinOffset = minOffset;
        s.sendOverMaxOffset = maxOffset;
    }
    SpawnerSettings& sp = data.spawner;
    r.Number(*doc, "spawnIntervalDelay", sp.spawnIntervalDelay, 0.0, 60.0);
    r.Number(*doc, "targetAbsPosition", sp.targetAbsPosition, 1, 1000);
    r.Number(*doc, "ghostOffsetAbsX", sp.ghostOffsetAbsX, 0.0, 100.0);
    r.Number(*doc, "minComboForGhostSendOver", sp.minComboForGhostSendOver, 0, 255);
}

void BoardDataLoader::ParseLaneLayout(const std::string& text, const std::string& fileName,
                                      BoardData& data, BoardDataReport& report) {
    Reader r{fileName, report};
    std::optional<json> doc = r.Object(text);
    if (!doc) return;
    const json* lanes = r.Member(*doc, "lanes", {});
    if (!lanes) return;
    if (!lanes->is_array() || lanes->size() != static_cast<size_t>(LaneCount)) {
        r.Warn("\"lanes\" must list " + std::to_string(LaneCount) +
               " portals; the default layout is kept");
        return;
    }
    std::vector<Engine::Vector2> portals;
    for (size_t i = 0; i < lanes->size(); ++i) {
        const json& l = (*lanes)[i];
        std::string where = "lanes[" + std::to_string(i) + "]: ";
        if (!l.is_object()) {
            r.Warn(where + "not an object; the default layout is kept");
            return;
        }
        Engine::Vector2 p{std::numeric_limits<float>::quiet_NaN(), 0.0f};
        r.Number(l, "x", p.x, -1000.0, 1000.0, where);
        r.Number(l, "y", p.y, -1000.0, 1000.0, where);
        if (std::isnan(p.x)) {
            r.Warn(where + "no usable \"x\"; the default layout is kept");
            return;
        }
        if (!portals.empty() && p.x <= portals.back().x) {
            r.Warn(where + "lanes must go from left to right; the default layout is kept");
            return;
        }
        portals.push_back(p);
    }
    data.lanePortals = std::move(portals);
}

}  // namespace Corvane::Gameplay
