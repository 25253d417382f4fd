// pattern_templates: draws every symbol and the reject strokes with the stroke generator,
// records each through PointCloudGestureTemplate and writes the template store
// ("templates.json") and the batch-test samples ("batch.json", drawn from other seeds).
//
//   pattern_templates [--out DIR] [--per-symbol N] [--null LINES,FLICKS,SCRIBBLES,BRACES]
//                     [--batch N]
//                     [--preview FILE.svg] [--human [DIR]] [--pool N] [--count SYMBOL=N]...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "game/recognition/PointCloudGestureTemplate.h"
#include "game/recognition/synth/HumanStrokes.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tools/patterns/TemplateChoice.h"
#include "tools/patterns/ToolArgs.h"

using namespace PatternRecognition;

namespace {

// Seeds: templates, batch samples and the accuracy check's strokes never share one.
constexpr int32_t TemplateSeedBase = 1000;
// Each symbol and reject kind draws from its own block of 1000 seeds above the base. The third
// symbol's templates start at seed 1000 + 2 * 1000 = 3000 and its batch samples at 502000.
constexpr int32_t BatchSeedBase = 500000;

// Settings from the command line. The initial values hold for options that are not given, except
// out, which main fills in before it parses.
struct Options {
    std::string out;
    int perSymbol = 5;
    // Reject strokes per kind, in the order of StrokeSynth::JunkNames(): straight lines need
    // the most, since a line's direction matters to the recogniser.
    std::vector<int> nullPerKind{6, 6, 2, 4};
    // Samples per symbol in batch.json. The reject kinds get none.
    int batch = 10;
    // When set, the run writes only this picture and leaves both stores alone.
    std::string preview;
    bool human = false;
    std::string humanFolder;
    // Candidates drawn per kind with --human. The limits are checked without it too, so
    // --per-symbol 300 also needs --pool 300.
    int pool = 200;
    // Symbols missing here get perSymbol templates.
    std::map<std::string, int> count;
};

float Sloppiness(int32_t seed) {
    // Spread evenly over the range a player's ordinary drawings cover.
    return 0.1f + 0.6f * static_cast<float>((static_cast<int64_t>(seed) * 7919) % 1000) / 999.0f;
}

// Turns one generated drawing into a template. The points go in between BeginPoints and EndPoints,
// all with 0 as the first argument because a drawing is a single stroke. Generated strokes have y
// growing downwards, as WritePreview shows by using it unchanged in SVG, so a point at y 30 is
// stored at -30.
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

// Writes either store, since both have the same layout, and replaces a file already there. If the
// file cannot be opened the whole program ends with status 1, so callers have no result to check.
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
        // Fixed notation with six decimals avoids the stream's default of six significant digits
        // and its exponents for very small or large values.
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
        // JSON allows no comma after the last entry.
        out << "]}" << (i + 1 < list.size() ? "," : "") << "\n";
    }
    out << "]}\n";
}

// Draws a table with one row per name and sloppiness rising from 0 in the first column to 1 in the
// last. columns must be at least 2, because the step is found by dividing by columns - 1.
void WritePreview(const std::string& path, const std::vector<std::string>& names, int columns) {
    std::ofstream out(path, std::ios::trunc);
    const int cell = 160;
    const int rows = static_cast<int>(names.size());
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << columns * cell << "' height='"
        << rows * cell << "'><rect width='100%' height='100%' fill='white'/>\n";
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Row 2, column 3 uses seed 1000 + 200 + 3 = 1203. Sloppiness comes from the column
            // and not from Sloppiness(), so the cells show the generator's range and not the
            // stored templates.
            const int32_t seed = TemplateSeedBase + row * 100 + col;
            const float s = static_cast<float>(col) / static_cast<float>(columns - 1);
            auto stroke = StrokeSynth::Generate(names[static_cast<size_t>(row)], seed, s);
            // The limits start inside out, so the first point replaces all four.
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (auto& p : stroke) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            // The longer side fills 140 of the cell's 160 pixels, which leaves a margin of 10
            // around it. A stroke of 70 by 35 gets scale 2 and becomes 140 by 70. The floor of 1
            // keeps a stroke without extent from dividing by zero.
            const float scale = (cell - 20) / std::max({maxX - minX, maxY - minY, 1.0f});
            out << "<polyline fill='none' stroke='black' stroke-width='1.5' points='";
            for (auto& p : stroke)
                out << col * cell + 10 + (p.x - minX) * scale << ","
                    << row * cell + 10 + (p.y - minY) * scale << " ";
            out << "'/>\n";
            // The dots mark the points themselves, so their spacing along the line can be seen.
            for (auto& p : stroke)
                out << "<circle r='1.8' fill='red' cx='" << col * cell + 10 + (p.x - minX) * scale
                    << "' cy='" << row * cell + 10 + (p.y - minY) * scale << "'/>";
            out << "\n";
        }
    }
    out << "</svg>\n";
}

}  // namespace

// Parses the options, handles the preview, checks the numbers, loads people's strokes if asked,
// then draws everything in memory before writing the two stores. Status 2 means a bad option,
// status 1 strokes that cannot be loaded or a store that cannot be opened.
int main(int argc, char** argv) {
    Options o;
    o.out = std::string(MIREFALL_SOURCE_DIR) + "/assets/patterns";
    const char* tool = "pattern_templates";
    const char* const usage =
        "usage: pattern_templates [--out DIR] [--per-symbol N] [--null "
        "LINES,FLICKS,SCRIBBLES,BRACES] "
        "[--batch N] [--preview FILE.svg]\n"
        "                         [--human [DIR]] [--pool N] [--count SYMBOL=N]...\n"
        "Draws the template store and the batch samples with the stroke generator and writes\n"
        "templates.json and batch.json (default: the repository's assets/patterns). With --human\n"
        "each symbol's templates are the --per-symbol of --pool generated ones that lie nearest\n"
        "to the strokes of half the people in DIR (default ../shared/human-strokes).\n";
    // OptionValue takes i by reference and moves it onto the value, so the loop's own step then
    // goes to the next option.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--out")
            OptionValue(tool, argc, argv, i, o.out);
        else if (a == "--per-symbol")
            OptionValue(tool, argc, argv, i, o.perSymbol);
        else if (a == "--null") {
            std::string list;
            OptionValue(tool, argc, argv, i, list);
            // The given list replaces the defaults. Without this its counts would be added behind
            // them and the size check below would fail.
            o.nullPerKind.clear();
            // The <= gives a trailing comma an empty last part. "6," yields 6 and then, at
            // position 2, an empty text that ParseInt refuses, so -1 is stored. The -1 is turned
            // down later by nullOk, together with a wrong number of parts.
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                int count = -1;
                if (!ParseInt(list.substr(at, comma - at), count)) count = -1;
                o.nullPerKind.push_back(count);
                at = comma + 1;
            }
        } else if (a == "--batch")
            OptionValue(tool, argc, argv, i, o.batch);
        else if (a == "--preview")
            OptionValue(tool, argc, argv, i, o.preview);
        else if (a == "--human") {
            o.human = true;
            // The folder is optional: the next argument is taken only when it does not start with
            // a dash, so "--human --pool 300" leaves the folder empty and the default is used.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.humanFolder = argv[++i];
        } else if (a == "--count") {
            // NAME=N: this symbol gets N templates instead of --per-symbol.
            std::string pair;
            OptionValue(tool, argc, argv, i, pair);
            const size_t eq = pair.find('=');
            int n = 0;
            if (eq == std::string::npos || !ParseInt(pair.substr(eq + 1), n) || n < 1 ||
                !StrokeSynth::Knows(pair.substr(0, eq))) {
                std::cerr << tool << ": --count wants SYMBOL=N, not \"" << pair << "\"\n";
                return 2;
            }
            // A repeated symbol keeps its last number. With --human an N above --pool gives no
            // more than the pool holds, because the choice ends when the candidates run out.
            o.count[pair.substr(0, eq)] = n;
        } else if (a == "--pool")
            OptionValue(tool, argc, argv, i, o.pool);
        else {
            std::cerr << tool << ": unknown option " << a << "\n" << usage;
            return 2;
        }
    }
    // This comes before the number checks, so they do not apply to a preview. The reject kinds
    // follow the symbols as further rows.
    if (!o.preview.empty()) {
        std::vector<std::string> names = StrokeSynth::SymbolNames();
        for (const auto& n : StrokeSynth::JunkNames())
            names.push_back(n);
        WritePreview(o.preview, names, 8);
        return 0;
    }
    // The reject loop below indexes nullPerKind by kind, so the sizes must match. A count of 0 is
    // allowed and leaves that kind out.
    const bool nullOk =
        o.nullPerKind.size() == StrokeSynth::JunkNames().size() &&
        std::all_of(o.nullPerKind.begin(), o.nullPerKind.end(), [](int v) { return v >= 0; });
    // A pool of at most 999 stays inside its kind's block of 1000 seeds, and one of at least
    // perSymbol leaves enough to choose from.
    if (o.perSymbol < 1 || o.batch < 2 || !nullOk || o.pool < o.perSymbol || o.pool > 999) {
        std::cerr
            << "pattern_templates: --per-symbol must be at least 1, --batch at least 2, "
               "--null one count per kind of reject stroke, --pool from --per-symbol to 999\n";
        return 2;
    }
    std::filesystem::create_directories(o.out);

    // Stays empty without --human. Voters are kept as pointers into this list, so it must not
    // change once drawing starts.
    std::vector<HumanStroke> people;
    if (o.human) {
        if (o.humanFolder.empty()) o.humanFolder = HumanStrokes::DefaultFolder();
        std::string error;
        if (!HumanStrokes::Load(o.humanFolder, people, error)) {
            std::cerr << tool << ": " << error << "\n";
            return 1;
        }
    }

    // count drawings of one kind: without people's strokes the first seeds, with them the
    // ones of the pool nearest to the strokes of the people who choose templates.
    auto draw = [&](const std::string& kind, int32_t seedBase, int count, auto&& votes,
                    const std::vector<HumanStroke>& alsoVoting) {
        // The templates carry the kind as a provisional name; the caller gives each its numbered
        // one.
        std::vector<PointCloudGestureTemplate> pool;
        for (int i = 0; i < (o.human ? o.pool : count); ++i) {
            const int32_t seed = seedBase + i;
            pool.push_back(Record(kind, StrokeSynth::Generate(kind, seed, Sloppiness(seed))));
        }
        // Without people's strokes the pool was drawn with exactly count entries and is already
        // the result.
        if (!o.human) return pool;
        // A person's stroke votes only if it has at least three points, its person belongs to
        // those who choose templates, and the caller's test accepts it. The strokes in alsoVoting
        // skip these tests.
        std::vector<const HumanStroke*> voters;
        for (const HumanStroke& h : people)
            if (h.points.size() >= 3 && HumanStrokes::ChoosesTemplates(h.person) && votes(h))
                voters.push_back(&h);
        for (const HumanStroke& h : alsoVoting)
            voters.push_back(&h);
        std::vector<PointCloudGestureTemplate> chosen;
        // Choose returns the most useful index first, so that template later gets number 1.
        for (size_t i : TemplateChoice::Choose(pool, voters, count))
            chosen.push_back(pool[i]);
        return chosen;
    };

    std::vector<PointCloudGestureTemplate> templates, batch;
    // Runs on through the reject kinds, so that they take seed blocks after those of the symbols.
    int32_t symbolIndex = 0;
    for (const std::string& name : StrokeSynth::SymbolNames()) {
        const auto own = o.count.find(name);
        const auto drawn = draw(name, TemplateSeedBase + symbolIndex * 1000,
                                own == o.count.end() ? o.perSymbol : own->second,
                                [&](const HumanStroke& h) { return h.symbol == name; }, {});
        for (size_t i = 0; i < drawn.size(); ++i) {
            templates.push_back(drawn[i]);
            templates.back().SetTemplateName(name + std::to_string(i + 1));
        }
        // Batch samples are recorded straight from their seeds, without draw, so people's strokes
        // have no influence on them.
        for (int i = 0; i < o.batch; ++i) {
            const int32_t seed = BatchSeedBase + symbolIndex * 1000 + i;
            batch.push_back(Record(name + std::to_string(i + 1),
                                   StrokeSynth::Generate(name, seed, Sloppiness(seed))));
        }
        ++symbolIndex;
    }
    // The reject class: each kind of stroke that is no symbol, numbered on from 1; chosen by
    // people's shapes outside the catalogue and by other drawings of the same kind, so that a
    // kind people never drew still covers its own.
    int nullNumber = 0;
    for (size_t k = 0; k < StrokeSynth::JunkNames().size(); ++k) {
        const std::string& kind = StrokeSynth::JunkNames()[k];
        // These strokes vote beside people's, and only with --human. Their seeds come from the
        // batch range: drawn from the template seeds, they would repeat candidates of the pool and
        // favour those.
        std::vector<HumanStroke> own(o.human ? 100 : 0);
        for (size_t i = 0; i < own.size(); ++i) {
            const int32_t seed = BatchSeedBase + symbolIndex * 1000 + static_cast<int32_t>(i);
            own[i].person = "generated";
            own[i].points = StrokeSynth::Generate(kind, seed, Sloppiness(seed));
        }
        // A person's stroke without a symbol votes for every reject kind, while the strokes in own
        // vote for this kind alone.
        const auto drawn = draw(
            kind, TemplateSeedBase + symbolIndex * 1000, o.nullPerKind[k],
            [](const HumanStroke& h) { return h.symbol.empty(); }, own);
        // The number runs on across kinds. With the default counts and no --human, the first kind
        // gets Null1 to Null6 and the second Null7 to Null12.
        for (const PointCloudGestureTemplate& t : drawn) {
            templates.push_back(t);
            templates.back().SetTemplateName("Null" + std::to_string(++nullNumber));
        }
        ++symbolIndex;
    }
    // If this file cannot be opened the program ends here and batch.json keeps its old content.
    WriteTemplates(o.out + "/templates.json", templates);
    WriteTemplates(o.out + "/batch.json", batch);
    std::cout << "pattern_templates: " << templates.size() << " templates (" << o.perSymbol
              << " per symbol, " << nullNumber << " Null), " << batch.size() << " batch samples -> "
              << o.out << "\n";
    return 0;
}
