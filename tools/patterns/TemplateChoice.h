#pragma once
// Picks, among many generated templates of one symbol, the few that lie nearest to how people
// draw it: one at a time, the template that most lowers the summed distance from the people's
// strokes to their nearest chosen template (distances counted up to the recogniser's cap).
// Only generated templates are ever chosen; the strokes only vote.

#include <vector>

#include "game/recognition/PointCloudGestureTemplate.h"
#include "game/recognition/synth/HumanStrokes.h"

namespace PatternRecognition {

class TemplateChoice {
  public:
    // Indices into candidates, most useful first; fewer when there are fewer candidates.
    static std::vector<size_t> Choose(const std::vector<PointCloudGestureTemplate>& candidates,
                                      const std::vector<const HumanStroke*>& strokes, int count);
};

}  // namespace PatternRecognition
