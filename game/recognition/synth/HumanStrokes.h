#pragma once
// Strokes drawn by real people, read at run time from the shared collection beside the
// repository (never copied into it). They measure the recogniser and shape the stroke
// generator; a stroke keeps who drew it, so figures can be calibrated on some people and
// reported on others.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace PatternRecognition {

struct HumanStroke {
    std::string collection;
    std::string person;                   // collection and subject: an id within one collection
    std::string symbol;                   // catalogue name, empty for a shape outside the catalogue
    std::string other;                    // the shape's own name when symbol is empty
    std::string speed;                    // "slow", "medium", "fast" or empty
    std::vector<Engine::Vector2> points;  // screen pixels, y down
};

class HumanStrokes {
  public:
    // "../shared/human-strokes" beside the repository the program was built from, else the
    // same relative to the current folder; the first of them that exists.
    static std::string DefaultFolder();

    // Reads DIR/strokes.jsonl. On failure answers false and says why in error.
    static bool Load(const std::string& folder, std::vector<HumanStroke>& strokes,
                     std::string& error);

    // Half of the people (a fixed hash of the person's id) whose strokes may choose among
    // generated templates; the others only ever judge.
    static bool ChoosesTemplates(std::string_view person);

    // "left_bracket" -> "LeftBracket"; empty for a name that is not a catalogue symbol.
    static std::string CatalogueName(std::string_view gesture);
};

}  // namespace PatternRecognition
