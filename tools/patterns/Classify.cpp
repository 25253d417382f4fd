// pattern_classify: classifies strokes for scripts. Reads JSON lines from standard input,
// each {"board": [names...], "points": [[x, y], ...]} with the points in screen pixels (y
// down) as the drawing area delivers them, and prints one line per input:
// {"matchedSample": "...", "score": ...}, or {"error": "..."} for a line it cannot read.
//
//   pattern_classify [--assets DIR] [--time]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecognizer.h"

using namespace PatternRecognition;
using Json = nlohmann::json;

namespace {

const char* const Usage =
    "usage: pattern_classify [--assets DIR] [--time] < strokes.jsonl\n"
    "Each input line {\"board\": [names...], \"points\": [[x, y], ...]} (screen pixels, y down)\n"
    "is answered {\"matchedSample\": NAME, \"score\": DISTANCE}, or {\"error\": ...}; the\n"
    "exit status is 1 when any line could not be read.\n";

// A board name the store has no pattern for would silently never match.
bool KnownBoard(const C_DataManager& store, const std::vector<std::string>& board,
                std::string& error) {
    // Stops at the first unknown name and lists the stored categories in the message. An empty
    // board passes.
    for (const std::string& name : board) {
        if (store.FindPatternsInfo(name)) continue;
        error = "unknown pattern \"" + name + "\" on the board (patterns:";
        for (const PatternsInfo& info : store.GetAllPatternsInfo())
            error += " " + info.patternCategoryName;
        error += ")";
        return false;
    }
    return true;
}

// Appends to board and points without clearing them, so the caller must hand in empty vectors. On
// failure it sets error and returns false, and both vectors may hold the part read so far. An
// empty list is accepted for either key.
bool ReadRequest(const std::string& line, std::vector<std::string>& board,
                 std::vector<Point>& points, std::string& error) {
    Json request;
    try {
        request = Json::parse(line);
    } catch (const Json::out_of_range&) {
        // This handler has to stand ahead of the one for Json::exception, its base class, which
        // would otherwise take a number such as 1e999 and report it as invalid JSON.
        error = "a number is too large to read (beyond the range of a double)";
        return false;
    } catch (const Json::exception&) {
        error = "not valid JSON";
        return false;
    }
    if (!request.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // A missing key gives end(), so each iterator is compared with end() before it is
    // dereferenced.
    auto b = request.find("board");
    auto p = request.find("points");
    if (b == request.end() || !b->is_array()) {
        error = "\"board\" must be a list of pattern names";
        return false;
    }
    if (p == request.end() || !p->is_array()) {
        error = "\"points\" must be a list of [x, y] pairs";
        return false;
    }
    for (const Json& name : *b) {
        if (!name.is_string()) {
            error = "\"board\" must be a list of pattern names";
            return false;
        }
        board.push_back(name.get<std::string>());
    }
    for (const Json& xy : *p) {
        // The size is tested before xy[0] and xy[1] are read, so neither index can fall outside
        // the array.
        if (!xy.is_array() || xy.size() != 2 || !xy[0].is_number() || !xy[1].is_number()) {
            error = "\"points\" must be a list of [x, y] pairs";
            return false;
        }
        const Point q{xy[0].get<float>(), xy[1].get<float>()};
        // 1e39 parses as a double but exceeds the largest float, about 3.4e38, and becomes
        // infinite in the conversion above. The test is therefore made on the converted values.
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
            error = "a point lies beyond the range of a 32-bit float";
            return false;
        }
        points.push_back(q);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = C_DataManager::DefaultFolder();
    bool time = false;
    // --assets consumes the argument after it. Given last, without a value, it falls through to
    // the unknown-option branch and exit status 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            folder = std::string(argv[++i]) + "/patterns";
        else if (a == "--time")
            time = true;
        else if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else {
            std::cerr << "pattern_classify: unknown option " << a << "\n" << Usage;
            return 2;
        }
    }
    C_DataManager store;
    std::string error;
    if (!store.LoadFromFolder(folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    S_PatternRecognizer recognizer;
    // The recognizer is handed the store's address, so the store is declared first and outlives
    // it.
    recognizer.SetDataManager(&store);

    std::vector<double> micros;
    std::string line;
    int failures = 0;
    while (std::getline(std::cin, line)) {
        // A blank line, even one holding just a carriage return, gets no answer, so the output
        // lines pair up with the non-blank input lines in order.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::vector<std::string> board;
        std::vector<Point> points;
        // KnownBoard runs only after a complete read, so it sees the whole board. Whichever of the
        // two fails has left its message in error.
        if (!ReadRequest(line, board, points, error) || !KnownBoard(store, board, error)) {
            std::cout << Json{{"error", error}}.dump() << "\n";
            ++failures;
            continue;
        }
        // The clock covers the classification alone, not the JSON parsing or the output. Lines
        // answered with an error add no timing.
        const auto t0 = std::chrono::steady_clock::now();
        recognizer.IdentifySpecificSamples(points, board);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        Json answer{{"matchedSample", recognizer.result.matchedSample},
                    {"score", recognizer.result.score}};
        std::cout << answer.dump() << "\n";
    }
    if (time) {
        std::sort(micros.begin(), micros.end());
        // With an even count this is the upper of the two middle values; with no timings it is 0.
        const double median = micros.empty() ? 0.0 : micros[micros.size() / 2];
        std::cout << Json{{"medianMicroseconds", median}, {"classifications", micros.size()}}.dump()
                  << "\n";
    }
    return failures ? 1 : 0;
}
