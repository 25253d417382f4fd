#pragma once
// Authored data files under the assets folder (assets/data/*.json), read by the game and by
// the services that serve the same content.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/JsonRecord.h"

namespace Corvane::Core {

// MIREFALL_ASSETS when set, else the repository's assets folder.
std::filesystem::path AssetsRoot();
// AssetsRoot()/data/<name>.
std::filesystem::path DataFilePath(std::string_view name);

// The whole file's text; on failure nothing and a reason that names the file.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error);

// Reads a record from a file. Errors and warnings start with the file's path, so a log line
// says which file is broken.
template <JsonRecord T>
RecordResult<T> ReadRecordFile(const std::filesystem::path& file) {
    RecordResult<T> result;
    std::string error;
    std::optional<std::string> text = ReadTextFile(file, error);
    if (!text) {
        result.error = std::move(error);
        return result;
    }
    result = ReadRecordText<T>(*text);
    const std::string prefix = file.string() + ": ";
    if (!result.error.empty()) result.error = prefix + result.error;
    for (std::string& w : result.warnings)
        w = prefix + w;
    return result;
}

}  // namespace Corvane::Core
