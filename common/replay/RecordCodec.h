#pragma once
// The wire form of a match record: a magic and version byte, then little-endian varints and
// length-prefixed strings, the drawn patterns as frame deltas into a table of names. A 180 s
// match takes a few KB. Decoding checks every length and range: a record comes from outside.

#include <optional>
#include <string>
#include <string_view>

#include "common/replay/MatchRecord.h"

namespace Mirefall::Replay {

class RecordCodec {
  public:
    // Refused above this; an honest record is far smaller.
    static constexpr size_t MaxRecordBytes = 64 * 1024;
    static constexpr size_t MaxInputs = 20'000;

    static std::string Encode(const MatchRecord& record);
    // None, with the reason in `error`, for anything but a whole, well-formed record.
    static std::optional<MatchRecord> Decode(std::string_view bytes, std::string& error);
};

}  // namespace Mirefall::Replay
