/*
 * Loads the pattern catalogue and two template sets from JSON, checks them entry by entry, and
 * serves lookups by pattern name or picture. The read helpers throw DataError, which
 * LoadFromFolder turns into a false result and a message. SetData replaces the members only after
 * all three files have been read, then rebuilds the filter map. That map points into
 * _allSamplesTemplate, so the vector must not change without a rebuild.
 */
#include "game/recognition/C_DataManager.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"

namespace PatternRecognition {

namespace {

using Json = nlohmann::json;

// Set by Awake; OnDestroy and the destructor clear it only while it still names the store being
// destroyed, so a discarded duplicate leaves the live one registered.
Engine::RuntimeLocal<C_DataManager*> g_live;

// Thrown while reading one file; the message names the entry at fault.
struct DataError {
    std::string text;
};

float ReadFloat(const Json& value, const std::string& what) {
    if (!value.is_number()) throw DataError{what + " is not a number"};
    const double v = value.get<double>();
    if (!std::isfinite(v)) throw DataError{what + " is not finite"};
    return static_cast<float>(v);
}

// Each level extends the label it was given, so a bad coordinate is reported as, for example,
// "template 3 (Null) point 7.x is not a number".
Point ReadPoint(const Json& value, const std::string& what) {
    if (!value.is_array() || value.size() != 2) throw DataError{what + " is not a pair [x, y]"};
    return {ReadFloat(value[0], what + ".x"), ReadFloat(value[1], what + ".y")};
}

std::string ReadString(const Json& object, const char* key, const std::string& what) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw DataError{what + " has no text \"" + key + "\""};
    return it->get<std::string>();
}

// The messages start with a verb because LoadFromFolder puts the folder and file name in front of
// them.
Json ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError{"cannot be opened"};
    std::stringstream text;
    text << in.rdbuf();
    Json parsed;
    // The out_of_range handler must come first: that type derives from Json::exception, so the
    // general handler would otherwise take it.
    try {
        parsed = Json::parse(text.str());
    } catch (const Json::out_of_range& e) {
        // A number beyond what a double holds (1e999) is well-formed JSON we cannot keep.
        throw DataError{std::string("holds a number too large to read (") + e.what() + ")"};
    } catch (const Json::exception&) {
        throw DataError{"is not valid JSON"};
    }
    // The readers look up keys with value(), which throws on anything but an object.
    if (!parsed.is_object()) throw DataError{"is not a JSON object"};
    return parsed;
}

std::vector<PatternsInfo> ReadCatalogue(const Json& root, bool& weightage) {
    // A missing key gives false, while a value of the wrong type makes the library throw its own
    // exception, which LoadFromFolder catches as std::exception.
    weightage = root.value("turnOnPatternWeightage", false);
    auto list = root.find("patterns");
    if (list == root.end() || !list->is_array()) throw DataError{"has no list \"patterns\""};
    std::vector<PatternsInfo> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string what = "pattern " + std::to_string(i);
        if (!entry.is_object()) throw DataError{what + " is not an object"};
        PatternsInfo info;
        info.patternCategoryName = ReadString(entry, "patternCategoryName", what);
        info.patternSprite = ReadString(entry, "patternSprite", what);
        // The default is passed as Json so that a present value still goes through ReadFloat's
        // checks; a missing score becomes 0 and a missing weightage 1.
        info.maxRecognitionScore =
            ReadFloat(entry.value("maxRecognitionScore", Json(0.0)), what + " maxRecognitionScore");
        info.randomWeightage =
            ReadFloat(entry.value("randomWeightage", Json(1.0)), what + " randomWeightage");
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<PointCloudGestureTemplate> ReadTemplates(const Json& root) {
    auto list = root.find("templates");
    if (list == root.end() || !list->is_array()) throw DataError{"has no list \"templates\""};
    std::vector<PointCloudGestureTemplate> out;
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        std::string what = "template " + std::to_string(i);
        if (!entry.is_object()) throw DataError{what + " is not an object"};
        std::string name = ReadString(entry, "templateName", what);
        // From here on messages carry the name as well as the index.
        what += " (" + name + ")";
        auto positions = entry.find("positions");
        if (positions == entry.end() || !positions->is_array() || positions->empty())
            throw DataError{what + " has no points"};
        std::vector<Point> points;
        points.reserve(positions->size());
        for (size_t k = 0; k < positions->size(); ++k)
            points.push_back(ReadPoint((*positions)[k], what + " point " + std::to_string(k)));
        // Stroke ids are optional and stay empty when absent; likewise strokeCount falls back to 1
        // and size to (0, 0).
        std::vector<int> strokeIds;
        if (auto ids = entry.find("strokeIds"); ids != entry.end()) {
            if (!ids->is_array()) throw DataError{what + " strokeIds is not a list"};
            for (const Json& id : *ids) {
                // A number written as 1.0 is parsed as floating point, so it is rejected as well.
                if (!id.is_number_integer())
                    throw DataError{what + " has a stroke id that is not an integer"};
                strokeIds.push_back(id.get<int>());
            }
        }
        const int strokeCount = entry.value("strokeCount", 1);
        Point size{0.0f, 0.0f};
        if (auto s = entry.find("size"); s != entry.end()) size = ReadPoint(*s, what + " size");
        out.emplace_back(std::move(name), std::move(points), std::move(strokeIds), strokeCount,
                         size);
    }
    return out;
}

}  // namespace

const std::vector<std::string> C_DataManager::defaultPatternToInlude{"Null"};

// Covers a store deleted without OnDestroy; after OnDestroy the comparison fails and nothing
// happens.
C_DataManager::~C_DataManager() {
    if (g_live.Get() == this) g_live.Get() = nullptr;
}

C_DataManager* C_DataManager::Instance() {
    return g_live.Get();
}

void C_DataManager::Awake() {
    // A duplicate leaves before it reads files or touches the live pointer, while a repeated call
    // on the live store itself passes through.
    if (g_live.Get() && g_live.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    g_live.Get() = this;
    Engine::DontDestroyOnLoad(&gameObject());
    // Data given through SetData before waking is kept. A failed load is only logged: the store
    // stays live but empty, with IsLoaded false.
    if (!_loaded) {
        std::string error;
        if (!LoadFromFolder(DefaultFolder(), &error)) Engine::Log::Error(error);
    }
}

void C_DataManager::OnDestroy() {
    if (g_live.Get() == this) g_live.Get() = nullptr;
}

std::string C_DataManager::DefaultFolder() {
    return Engine::AssetPaths::Root() + "/patterns";
}

// Everything is read into locals first, so a throw at any file leaves the members untouched. The
// variable current follows the file being read, so the message blames the right one.
bool C_DataManager::LoadFromFolder(const std::string& folder, std::string* error) {
    std::string current;
    try {
        current = "catalogue.json";
        bool weightage = false;
        std::vector<PatternsInfo> catalogue =
            ReadCatalogue(ReadFile(folder + "/" + current), weightage);
        current = "templates.json";
        std::vector<PointCloudGestureTemplate> samples =
            ReadTemplates(ReadFile(folder + "/" + current));
        current = "batch.json";
        std::vector<PointCloudGestureTemplate> batch =
            ReadTemplates(ReadFile(folder + "/" + current));
        SetData(std::move(catalogue), std::move(samples), std::move(batch), weightage);
        return true;
    } catch (const DataError& e) {
        if (error) *error = "C_DataManager: " + folder + "/" + current + " " + e.text;
    } catch (const std::exception& e) {
        if (error) *error = "C_DataManager: " + folder + "/" + current + " " + e.what();
    }
    return false;
}

void C_DataManager::SetData(std::vector<PatternsInfo> patternsInfos,
                            std::vector<PointCloudGestureTemplate> samples,
                            std::vector<PointCloudGestureTemplate> batchSamples,
                            bool turnOnPatternWeightage) {
    _allPatternsInfos = std::move(patternsInfos);
    _allSamplesTemplate = std::move(samples);
    _batchTestSamplesTemplate = std::move(batchSamples);
    _turnOnPatternWeightage = turnOnPatternWeightage;
    _loaded = true;
    // Must come after the move, because the map stores addresses of elements in the vector's final
    // place; pointers handed out earlier are dead by now.
    BuildFilterMap();
}

// Groups templates by Category() in stored order. Batch samples are left out, so filtered lookups
// don't return them.
void C_DataManager::BuildFilterMap() {
    _pointSamplesFilterByPattern.clear();
    for (const PointCloudGestureTemplate& sample : _allSamplesTemplate) {
        _pointSamplesFilterByPattern[sample.Category()].push_back(&sample);
        sample.Cloud();  // prepared now rather than on the first stroke
    }
}

std::vector<const PointCloudGestureTemplate*> C_DataManager::GetPointSampleFilterByPattern(
    std::span<const std::string> patternToCompare) const {
    std::vector<const PointCloudGestureTemplate*> out;
    auto append = [&](const std::string& name) {
        auto it = _pointSamplesFilterByPattern.find(name);
        if (it != _pointSamplesFilterByPattern.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    };
    for (const std::string& name : patternToCompare)
        append(name);
    // Appended without checking the request, so a caller that names "Null" itself gets those
    // templates twice.
    for (const std::string& name : defaultPatternToInlude)
        append(name);
    return out;
}

// The result is a view into the map's own vector, without a copy, and is valid only until the next
// rebuild. The map's transparent comparison lets a string_view be looked up without building a
// string.
std::span<const PointCloudGestureTemplate* const> C_DataManager::GetTemplatesOf(
    std::string_view name) const {
    auto it = _pointSamplesFilterByPattern.find(name);
    if (it == _pointSamplesFilterByPattern.end()) return {};
    return it->second;
}

// A linear scan in catalogue order: of duplicate names the first wins. The pointer refers into the
// catalogue and dies when SetData replaces it.
const PatternsInfo* C_DataManager::FindPatternsInfo(std::string_view patternCategoryName) const {
    for (const PatternsInfo& info : _allPatternsInfos)
        if (info.patternCategoryName == patternCategoryName) return &info;
    return nullptr;
}

// If two patterns share a picture, the earlier entry is returned.
const PatternsInfo* C_DataManager::FindPatternsInfoBySprite(std::string_view patternSprite) const {
    for (const PatternsInfo& info : _allPatternsInfos)
        if (info.patternSprite == patternSprite) return &info;
    return nullptr;
}

}  // namespace PatternRecognition
