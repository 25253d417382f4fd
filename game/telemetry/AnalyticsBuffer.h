#pragma once
// The analytics events not yet taken by the collector, kept in a file so that nothing is lost
// while the game is offline or closed: one JSON line per event, oldest first. The file never
// grows past its cap; a new event that would cross it pushes the oldest ones out first (they
// are counted). Every entry carries a rising number, so a batch in flight is removed exactly
// even when older entries were dropped meanwhile.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "game/telemetry/AnalyticsEvent.h"

namespace Corvane::Logging {

class AnalyticsBuffer {
  public:
    struct Entry {
        uint64_t seq = 0;
        std::string line;  // the event as one JSON object
    };

    AnalyticsBuffer(std::filesystem::path file, size_t maxBytes);

    // Reads what an earlier run left; unreadable lines are skipped.
    void Load();
    void Push(const AnalyticsEvent& event);
    // Up to `count` of the oldest entries.
    std::vector<Entry> Oldest(size_t count) const;
    // Removes every entry up to and including `seq` (a batch that arrived).
    void RemoveThrough(uint64_t seq);
    // Forgets everything, the file too.
    void Clear();

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    size_t bytes() const { return _bytes; }
    size_t dropped() const { return _dropped; }
    const std::filesystem::path& file() const { return _file; }

    static std::string ToLine(const AnalyticsEvent& event);

  private:
    void Append(std::string line);
    void Save();

    std::filesystem::path _file;
    size_t _maxBytes;
    std::deque<Entry> _entries;
    size_t _bytes = 0;
    size_t _dropped = 0;
    uint64_t _nextSeq = 1;
};

}  // namespace Corvane::Logging
