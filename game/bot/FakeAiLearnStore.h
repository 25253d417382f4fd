#pragma once
// The bot's learning as it is kept in the main stored settings under "FakeAiLearn": a JSON
// array of arrays of numbers, one inner array per recorded combo of the player, each number
// an interval in seconds between two of its kills.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Gameplay {

using ReactionSequences = std::vector<std::vector<float>>;

class FakeAiLearnStore {
  public:
    static constexpr std::string_view Key = "FakeAiLearn";
    // More are never kept: the oldest give way.
    static constexpr size_t MaxSequences = 50;

    // None when the text is not an array of arrays of finite, non-negative numbers. Empty
    // inner arrays (nothing to replay) are dropped, and of too many only the newest stay.
    static std::optional<ReactionSequences> Parse(std::string_view text);
    static std::string Format(const ReactionSequences& sequences);

    // From the main store; a missing value is empty, an unreadable one is empty and logged.
    static ReactionSequences Load();
    // Into the main store, flushed to disk.
    static bool Save(const ReactionSequences& sequences);
};

}  // namespace Corvane::Gameplay
