#pragma once
// Reads an authored table from its JSON file: every problem is logged as a warning naming the
// file; a file that cannot be used at all is logged as an error and gives nothing.

#include <filesystem>
#include <optional>
#include <string>

#include "common/records/DataFiles.h"
#include "engine/core/Log.h"

namespace Corvane::Gameplay::Scriptable {

template <Core::JsonRecord T>
std::optional<T> LoadTableFile(const std::filesystem::path& file, std::string* error) {
    Core::RecordResult<T> result = Core::ReadRecordFile<T>(file);
    for (const std::string& w : result.warnings)
        Engine::Log::Warning(w);
    if (!result.ok()) {
        Engine::Log::Error("Unable to load the table " + result.error);
        if (error) *error = result.error;
        return std::nullopt;
    }
    return std::move(result.value);
}

}  // namespace Corvane::Gameplay::Scriptable
