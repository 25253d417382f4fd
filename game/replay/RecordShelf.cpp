/*
 * Keeps encoded match records as files whose names sort by age, so no index is needed. Save builds
 * the name, has Write put the file in place, then lists the folder through Records and removes
 * what lies past the limit. Write and Read work without a shelf and report failure through their
 * error text.
 */
#include "game/replay/RecordShelf.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/replay/RecordCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/SettingsStores.h"

namespace Corvane::Gameplay {

namespace fs = std::filesystem;
using Mirefall::Replay::MatchRecord;
using Mirefall::Replay::RecordCodec;

RecordShelf::RecordShelf() : _folder(Engine::SettingsStores::Current().folder() / "replays") {}

bool RecordShelf::Write(const fs::path& file, const MatchRecord& record, std::string& error) {
    std::error_code ec;
    // The result is not looked at: without the folder the file below does not open, and the flush
    // reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Written beside and renamed, so a reader never sees half a record.
    fs::path part = file;
    part += ".part";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string bytes = RecordCodec::Encode(record);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

std::optional<MatchRecord> RecordShelf::Read(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string bytes;
    // One byte above the limit, so an oversized file shows by its length while the read stays
    // bounded.
    bytes.resize(RecordCodec::MaxRecordBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    auto record = RecordCodec::Decode(bytes, error);
    if (!record) error = file.string() + ": " + error;
    return record;
}

std::optional<fs::path> RecordShelf::Save(const MatchRecord& record) {
    // Named by the time the match's clock started and its seed: sorted, they are in order.
    char name[64];
    // Frames become ticks of 10,000,000 a second: at 60 frames a second, 90 frames would add
    // 15,000,000. Padding to 19 digits makes text order agree with number order.
    std::snprintf(name, sizeof name, "match-%019lld-%d",
                  static_cast<long long>(record.startWallClockTicks) +
                      static_cast<long long>(record.framesBeforeMatch) * 10'000'000 /
                          MatchRecord::FramesPerSecond,
                  record.seed);
    fs::path file = _folder / (std::string(name) + Extension);
    std::string error;
    if (!Write(file, record, error)) {
        Engine::Log::Warning("RecordShelf: " + error);
        return std::nullopt;
    }
    auto all = Records();
    std::error_code ec;
    // The list is newest first, so with seven files those at 5 and 6 go; one that cannot be
    // removed is left.
    for (size_t i = Kept; i < all.size(); ++i)
        fs::remove(all[i], ec);
    return file;
}

std::vector<fs::path> RecordShelf::Records() const {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == Extension) out.push_back(it->path());
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

std::optional<fs::path> RecordShelf::Latest() const {
    auto all = Records();
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace Corvane::Gameplay
