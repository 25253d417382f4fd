// pattern_templates: draws every symbol and the reject strokes with the stroke generator,
// records each through PointCloudGestureTemplate and writes the template store
// ("templates.json") and the batch-test samples ("batch.json", drawn from other seeds).
//
//   pattern_templates [--out DIR] [--per-symbol N] [--null LINES,FLICKS,SCRIBBLES] [--batch N]
//                     [--preview FILE.svg]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/recognition/PointCloudGestureTemplate.h"
#include "game/recognition/synth/StrokeSynth.h"

using namespace PatternRecognition;

namespace {

// Seeds: templates, batch samples and the accuracy check's strokes never share one.
constexpr int32_t TemplateSeedBase = 1000;
constexpr int32_t BatchSeedBase = 500000;

struct Options {
    std::string out;
    int perSymbol = 5;
    // Reject strokes per kind, in the order of StrokeSynth::JunkNames(): straight lines need
    // the most, since a line's direction matters to the recogniser.
    std::vector<int> nullPerKind{6, 6, 2};
    int batch = 10;
    std::string preview;
};

float Sloppiness(int32_t seed) {
    // Spread evenly over the range a player's ordinary drawings cover.
    return 0.1f + 0.6f * static_cast<float>((static_cast<int64_t>(seed) * 7919) % 1000) / 999.0f;
}

PointCloudGestureTemplate Record(const std::string& name,
                                 const std::vector<Engine::Vector2>& stroke) {
    PointCloudGestureTemplate t(name);
    t.BeginPoints();
    // Stored y up, as the recogniser compares them.
    for (const Engine::Vector2& p : stroke)
        t.AddPoint(0, p.x, -p.y);
    t.EndPoints();
    return t;
}

void WriteTemplates(const std::string& path, const std::vector<PointCloudGestureTemplate>& list) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "pattern_templates: cannot write " << path << "\n";
        std::exit(1);
    }
    char buf[64];
    out << "{\"templates\": [\n";
    for (size_t i = 0; i < list.size(); ++i) {
        const PointCloudGestureTemplate& t = list[i];
        out << "{\"templateName\": \"" << t.TemplateName()
            << "\", \"strokeCount\": " << t.StrokeCount();
        std::snprintf(buf, sizeof buf, "%.6f, %.6f", t.Width(), t.Height());
        out << ", \"size\": [" << buf << "], \"strokeIds\": [";
        for (size_t k = 0; k < t.StrokeIds().size(); ++k)
            out << (k ? "," : "") << t.StrokeIds()[k];
        out << "],\n \"positions\": [";
        for (int k = 0; k < t.PointCount(); ++k) {
            const Point p = t.GetPosition(k);
            std::snprintf(buf, sizeof buf, "[%.6f,%.6f]", p.x, p.y);
            out << (k ? "," : "") << buf;
        }
        out << "]}" << (i + 1 < list.size() ? "," : "") << "\n";
    }
    out << "]}\n";
}

void WritePreview(const std::string& path, const std::vector<std::string>& names, int columns) {
    std::ofstream out(path, std::ios::trunc);
    const int cell = 160;
    const int rows = static_cast<int>(names.size());
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << columns * cell << "' height='"
        << rows * cell << "'><rect width='100%' height='100%' fill='white'/>\n";
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const int32_t seed = TemplateSeedBase + row * 100 + col;
            const float s = static_cast<float>(col) / static_cast<float>(columns - 1);
            auto stroke = StrokeSynth::Generate(names[static_cast<size_t>(row)], seed, s);
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (auto& p : stroke) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            const float scale = (cell - 20) / std::max({maxX - minX, maxY - minY, 1.0f});
            out << "<polyline fill='none' stroke='black' stroke-width='1.5' points='";
            for (auto& p : stroke)
                out << col * cell + 10 + (p.x - minX) * scale << ","
                    << row * cell + 10 + (p.y - minY) * scale << " ";
            out << "'/>\n";
            for (auto& p : stroke)
                out << "<circle r='1.8' fill='red' cx='" << col * cell + 10 + (p.x - minX) * scale
                    << "' cy='" << row * cell + 10 + (p.y - minY) * scale << "'/>";
            out << "\n";
        }
    }
    out << "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.out = std::string(MIREFALL_SOURCE_DIR) + "/assets/patterns";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "pattern_templates: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            o.out = value();
        else if (a == "--per-symbol")
            o.perSymbol = std::atoi(value().c_str());
        else if (a == "--null") {
            o.nullPerKind.clear();
            std::string list = value();
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                o.nullPerKind.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        } else if (a == "--batch")
            o.batch = std::atoi(value().c_str());
        else if (a == "--preview")
            o.preview = value();
        else {
            std::cerr << "usage: pattern_templates [--out DIR] [--per-symbol N] "
                         "[--null LINES,FLICKS,SCRIBBLES] [--batch N] [--preview FILE.svg]\n";
            return 2;
        }
    }
    if (!o.preview.empty()) {
        std::vector<std::string> names = StrokeSynth::SymbolNames();
        for (const auto& n : StrokeSynth::JunkNames())
            names.push_back(n);
        WritePreview(o.preview, names, 8);
        return 0;
    }
    const bool nullOk =
        o.nullPerKind.size() == StrokeSynth::JunkNames().size() &&
        std::all_of(o.nullPerKind.begin(), o.nullPerKind.end(), [](int v) { return v >= 0; });
    if (o.perSymbol < 1 || o.batch < 2 || !nullOk) {
        std::cerr << "pattern_templates: --per-symbol must be at least 1, --batch at least 2, "
                     "--null three counts\n";
        return 2;
    }
    std::filesystem::create_directories(o.out);

    std::vector<PointCloudGestureTemplate> templates, batch;
    int32_t symbolIndex = 0;
    for (const std::string& name : StrokeSynth::SymbolNames()) {
        for (int i = 0; i < o.perSymbol; ++i) {
            const int32_t seed = TemplateSeedBase + symbolIndex * 1000 + i;
            templates.push_back(Record(name + std::to_string(i + 1),
                                       StrokeSynth::Generate(name, seed, Sloppiness(seed))));
        }
        for (int i = 0; i < o.batch; ++i) {
            const int32_t seed = BatchSeedBase + symbolIndex * 1000 + i;
            batch.push_back(Record(name + std::to_string(i + 1),
                                   StrokeSynth::Generate(name, seed, Sloppiness(seed))));
        }
        ++symbolIndex;
    }
    // The reject class: each kind of accidental stroke, numbered on from 1.
    int nullNumber = 0;
    for (size_t k = 0; k < StrokeSynth::JunkNames().size(); ++k) {
        const std::string& kind = StrokeSynth::JunkNames()[k];
        for (int i = 0; i < o.nullPerKind[k]; ++i) {
            const int32_t seed = TemplateSeedBase + symbolIndex * 1000 + i;
            templates.push_back(Record("Null" + std::to_string(++nullNumber),
                                       StrokeSynth::Generate(kind, seed, Sloppiness(seed))));
        }
        ++symbolIndex;
    }
    WriteTemplates(o.out + "/templates.json", templates);
    WriteTemplates(o.out + "/batch.json", batch);
    std::cout << "pattern_templates: " << templates.size() << " templates (" << o.perSymbol
              << " per symbol, " << nullNumber << " Null), " << batch.size() << " batch samples -> "
              << o.out << "\n";
    return 0;
}
