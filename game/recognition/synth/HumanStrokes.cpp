/*
 * Loads recorded strokes from a JSON-lines file, one record a line, and maps each gesture name
 * onto the synthesiser's symbol names. Load stops at the first malformed record, while gestures
 * outside the symbol list are kept under their own name. ChoosesTemplates sorts people into two
 * groups by their identifier alone.
 */
#include "game/recognition/synth/HumanStrokes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/recognition/synth/StrokeSynth.h"

namespace PatternRecognition {

namespace {

using Json = nlohmann::json;

// A missing key and a value of another type both give an empty string, so only "points" can make
// Load refuse a record.
std::string StringOr(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string HumanStrokes::DefaultFolder() {
    const std::filesystem::path relative = std::filesystem::path("..") / "shared" / "human-strokes";
    const std::filesystem::path beside = std::filesystem::path(MIREFALL_SOURCE_DIR) / relative;
    std::error_code ignored;
    if (std::filesystem::exists(beside / "strokes.jsonl", ignored))
        return beside.lexically_normal().string();
    return relative.string();
}

bool HumanStrokes::ChoosesTemplates(std::string_view person) {
    // All strokes of one person get the same answer in every run, because it hangs on the
    // identifier alone.
    uint32_t hash = 2166136261u;  // FNV-1a: the same on every platform
    for (char c : person)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    // Bit 7 of the hash decides: clear means true.
    return (hash >> 7) % 2 == 0;
}

std::string HumanStrokes::CatalogueName(std::string_view gesture) {
    std::string name;
    bool upper = true;
    for (char c : gesture) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // Raises the first letter of each part and drops the underscores, so "two_words" becomes
        // "TwoWords". The result counts only if it is in the symbol list; otherwise the function
        // returns an empty string.
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    const auto& symbols = StrokeSynth::SymbolNames();
    for (const std::string& s : symbols)
        if (s == name) return name;
    return {};
}

bool HumanStrokes::Load(const std::string& folder, std::vector<HumanStroke>& strokes,
                        std::string& error) {
    // Strokes are appended to what the vector already holds, and those read before a bad line stay
    // in it when Load returns false.
    const std::string path = folder + "/strokes.jsonl";
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the number in an error matches the
        // file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions switched off, bad JSON comes back as a discarded value, which is tested
        // below.
        const Json record = Json::parse(line, nullptr, false);
        const auto points = record.is_object() ? record.find("points") : record.end();
        if (record.is_discarded() || !record.is_object() || points == record.end() ||
            !points->is_array()) {
            error = path + " line " + std::to_string(number) + ": not a stroke record";
            return false;
        }
        HumanStroke s;
        s.collection = StringOr(record, "source");
        // The collection is part of the identifier, so equal subject names in two collections stay
        // two people.
        s.person = s.collection + "/" + StringOr(record, "subject");
        const std::string gesture = StringOr(record, "gesture");
        s.symbol = CatalogueName(gesture);
        // "other:zigzag" is stored as "zigzag"; 6 is the length of the prefix.
        if (s.symbol.empty())
            s.other = gesture.rfind("other:", 0) == 0 ? gesture.substr(6) : gesture;
        s.speed = StringOr(record, "speed");
        // An empty array passes, so a stroke may have no points.
        for (const Json& xy : *points) {
            if (!xy.is_array() || xy.size() != 2 || !xy[0].is_number() || !xy[1].is_number()) {
                error = path + " line " + std::to_string(number) + ": a point is not [x, y]";
                return false;
            }
            s.points.push_back({xy[0].get<float>(), xy[1].get<float>()});
        }
        strokes.push_back(std::move(s));
    }
    return true;
}

}  // namespace PatternRecognition
