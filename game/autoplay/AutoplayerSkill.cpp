/*
 * Supplies the numbers for an autoplayer of a given level. The one-argument FromLevel gets its
 * anchors from LoadTable, or from BuiltInTable when the file is refused, and keeps them for the
 * rest of the run. The other overload clamps to the table's ends or blends two neighbouring
 * anchors, which relies on ascending levels; LoadTable sorts for that reason.
 */
#include "game/autoplay/AutoplayerSkill.h"

#include <algorithm>
#include <cmath>

#include "common/records/DataFiles.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Corvane::Gameplay {

namespace {

std::vector<AutoplayerSkill> BuiltInTable() {
    // The values are positional, in the order AutoplayerSkill declares its fields, so reordering
    // those fields would silently change these rows. The rows themselves must stay in ascending
    // level.
    AutoplayerSkill beginner{0.0f, 0.9f, 1.8f, 0.6f, 1.0f, 0.6f, 0.08f};
    AutoplayerSkill average{0.5f, 0.5f, 1.1f, 0.9f, 0.6f, 0.85f, 0.04f};
    AutoplayerSkill expert{1.0f, 0.25f, 0.6f, 1.3f, 0.25f, 1.0f, 0.01f};
    return {beginner, average, expert};
}

// Linear in each field: t = 0 gives a and t = 1 gives b. A field added to AutoplayerSkill needs
// its own entry here, or blended levels would carry its default.
AutoplayerSkill Blend(const AutoplayerSkill& a, const AutoplayerSkill& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.level, b.level),
            mix(a.minReactionTime, b.minReactionTime),
            mix(a.maxReactionTime, b.maxReactionTime),
            mix(a.drawingSpeed, b.drawingSpeed),
            mix(a.sloppiness, b.sloppiness),
            mix(a.focus, b.focus),
            mix(a.misreadChance, b.misreadChance)};
}

// Ties each JSON key to a skill field for the record reader; a field not listed here is not read
// from the file.
struct SkillRecord {
    AutoplayerSkill skill;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("level", r.skill.level, Core::Required());
        a("minReactionTime", r.skill.minReactionTime, Core::Required());
        a("maxReactionTime", r.skill.maxReactionTime, Core::Required());
        a("drawingSpeed", r.skill.drawingSpeed, Core::Required());
        a("sloppiness", r.skill.sloppiness, Core::Required());
        a("focus", r.skill.focus, Core::Required());
        a("misreadChance", r.skill.misreadChance, Core::Required());
    }
};

struct SkillTableRecord {
    std::vector<SkillRecord> levels;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("levels", r.levels, Core::Required());
    }
};

}  // namespace

std::string AutoplayerSkill::DefaultFile() {
    return Engine::AssetPaths::Root() + "/data/bot/autoplayer.json";
}

// Returns a complete table or none: the first problem found ends the load, and a single bad level
// rejects the whole file. The error text is written only on failure.
std::optional<std::vector<AutoplayerSkill>> AutoplayerSkill::LoadTable(const std::string& file,
                                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<AutoplayerSkill>> {
        if (error) *error = why;
        return std::nullopt;
    };
    Core::RecordResult<SkillTableRecord> read = Core::ReadRecordFile<SkillTableRecord>(file);
    if (!read.ok()) return fail(read.error);
    // A level with a value missing would blend against made-up numbers: refuse the table.
    if (!read.warnings.empty()) return fail(read.warnings.front());
    if (read.value->levels.empty())
        return fail(file + ": must be an object with a non-empty array \"levels\"");
    std::vector<AutoplayerSkill> table;
    for (const SkillRecord& entry : read.value->levels) {
        const AutoplayerSkill& skill = entry.skill;
        // Equal minimum and maximum reaction times pass, and so does zero; a drawing speed of zero
        // does not.
        if (skill.minReactionTime < 0.0f || skill.maxReactionTime < skill.minReactionTime ||
            skill.drawingSpeed <= 0.0f || skill.sloppiness < 0.0f || skill.focus < 0.0f ||
            skill.focus > 1.0f || skill.misreadChance < 0.0f || skill.misreadChance > 1.0f)
            return fail(file + ": level " + std::to_string(skill.level) +
                        " has a value out of range");
        table.push_back(skill);
    }
    std::sort(table.begin(), table.end(),
              [](const AutoplayerSkill& a, const AutoplayerSkill& b) { return a.level < b.level; });
    return table;
}

AutoplayerSkill AutoplayerSkill::FromLevel(float level) {
    // A function-local static, so the file is read once and later edits to it show only after a
    // restart.
    static const std::vector<AutoplayerSkill> table = [] {
        std::string error;
        if (auto loaded = LoadTable(DefaultFile(), &error)) return *loaded;
        Engine::Log::Warning("Autoplayer skills not loaded, using built-in values: " + error);
        return BuiltInTable();
    }();
    return FromLevel(level, table);
}

AutoplayerSkill AutoplayerSkill::FromLevel(float level, const std::vector<AutoplayerSkill>& table) {
    if (table.empty()) return FromLevel(level, BuiltInTable());
    // NaN fails each comparison below and would end up as the strongest level; infinities are also
    // treated as average, not clamped.
    if (!std::isfinite(level)) level = 0.5f;
    if (level <= table.front().level) return table.front();
    if (level >= table.back().level) return table.back();
    for (size_t i = 1; i < table.size(); ++i) {
        if (level <= table[i].level) {
            const auto& a = table[i - 1];
            const auto& b = table[i];
            float span = b.level - a.level;
            // With the built-in anchors, level 0.25 lies halfway between 0 and 0.5, giving a
            // drawing speed of 0.75 and a longest reaction of 1.45 s.
            AutoplayerSkill blended = Blend(a, b, span > 0.0f ? (level - a.level) / span : 1.0f);
            blended.level = level;
            return blended;
        }
    }
    return table.back();
}

}  // namespace Corvane::Gameplay
