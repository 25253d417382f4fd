#pragma once
// The player's last few match records, kept as files in a "replays" folder beside the stored
// settings (so a headless or screenshot run's stay in its temporary folder). Saving one more
// drops the oldest beyond the limit.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/replay/MatchRecord.h"

namespace Corvane::Gameplay {

class RecordShelf {
  public:
    static constexpr size_t Kept = 5;
    static constexpr const char* Extension = ".mfreplay";

    // The current stores' folder; a given one for tests and tools.
    RecordShelf();
    explicit RecordShelf(std::filesystem::path folder) : _folder(std::move(folder)) {}

    // The file written, or none (logged) when it cannot be.
    std::optional<std::filesystem::path> Save(const Mirefall::Replay::MatchRecord& record);
    // Newest first.
    std::vector<std::filesystem::path> Records() const;
    std::optional<std::filesystem::path> Latest() const;

    // A record file read and decoded; none, with the reason, otherwise.
    static std::optional<Mirefall::Replay::MatchRecord> Read(const std::filesystem::path& file,
                                                             std::string& error);
    static bool Write(const std::filesystem::path& file,
                      const Mirefall::Replay::MatchRecord& record, std::string& error);

    const std::filesystem::path& folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
};

}  // namespace Corvane::Gameplay
