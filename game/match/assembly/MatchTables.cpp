/*
 * Loads the authored match data and keeps one copy per runtime for the callers of Authored. Load
 * always returns a table set: weapons and patterns that cannot be read leave defaults or empty
 * lists behind.
 */
#include "game/match/assembly/MatchTables.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"
#include "game/recognition/C_DataManager.h"

namespace Corvane::Gameplay {

namespace {
Engine::RuntimeLocal<std::optional<MatchTables>> g_authored;
}

const MatchTables& MatchTables::Authored() {
    std::optional<MatchTables>& data = g_authored.Get();
    // Loaded on first use. A result with missing patterns is kept too, so later calls do not try
    // the files again.
    if (!data) data = Load();
    return *data;
}

MatchTables MatchTables::Load() {
    MatchTables data;
    data.board = BoardDataLoader::Load(BoardDataLoader::DefaultFolder());
    std::string error;
    auto weapons = Scriptable::WeaponDataScriptable::LoadDefault(&error);
    data.weapons = std::make_shared<const Scriptable::WeaponDataScriptable>(
        weapons ? *weapons : Scriptable::WeaponDataScriptable{});
    // A store outside any scene reads the pattern files; every match copies from it.
    PatternRecognition::C_DataManager reader;
    // On failure patternsLoaded stays false and the lists stay empty, which tells callers there is
    // nothing to recognise with.
    if (reader.LoadFromFolder(PatternRecognition::C_DataManager::DefaultFolder(), &error)) {
        data.patterns = reader.GetAllPatternsInfo();
        data.templates = reader.GetAllSamples();
        data.weighted = reader.TurnOnPatternWeightage();
        data.patternsLoaded = true;
    } else {
        Engine::Log::Error("Pattern data could not be read: " + error);
    }
    return data;
}

}  // namespace Corvane::Gameplay
