#pragma once
// The authored data a match plays on: the board's tables (lanes, ghosts, waves), the weapon
// table and the pattern catalogue with its templates. Load() reads the files; Authored() reads
// them once per runtime. A driver that plays many matches, each in a runtime of its own, loads
// them once and hands them to every match; tests hand in tables of their own.

#include <memory>
#include <vector>

#include "game/match/board/BoardData.h"
#include "game/match/scriptable/WeaponDataScriptable.h"
#include "game/recognition/PatternsInfo.h"
#include "game/recognition/PointCloudGestureTemplate.h"

namespace Corvane::Gameplay {

struct MatchTables {
    BoardData board;
    std::shared_ptr<const Scriptable::WeaponDataScriptable> weapons;
    std::vector<PatternRecognition::PatternsInfo> patterns;
    std::vector<PatternRecognition::PointCloudGestureTemplate> templates;
    bool weighted = false;
    bool patternsLoaded = false;  // the recogniser's store takes patterns and templates

    static MatchTables Load();
    static const MatchTables& Authored();
};

}  // namespace Corvane::Gameplay
