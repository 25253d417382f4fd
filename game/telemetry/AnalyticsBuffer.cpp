/*
 * Holds events as JSON lines in memory and mirrors them to one file. Push and Load both add
 * through Append, which enforces the byte cap; Push, and RemoveThrough when it removed something,
 * then rewrite the whole file through Save. The sequence numbers live only in memory, so Load
 * hands out fresh ones in file order.
 */
#include "game/telemetry/AnalyticsBuffer.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/settings/AtomicFile.h"

namespace Corvane::Logging {

AnalyticsBuffer::AnalyticsBuffer(std::filesystem::path file, size_t maxBytes)
    : _file(std::move(file)), _maxBytes(maxBytes) {}

std::string AnalyticsBuffer::ToLine(const AnalyticsEvent& event) {
    nlohmann::json j = {{"kind", AnalyticsKindName(event.kind)},
                        {"name", event.name},
                        {"params", event.params},
                        {"time", event.time}};
    if (event.value) j["value"] = *event.value;
    // The compact form escapes line breaks inside texts, so one event stays one line; invalid
    // UTF-8 is replaced, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsBuffer::Load() {
    std::string text, error;
    // The read limit is twice the cap, so a file written under a larger cap can still load; Append
    // then trims it to the newest lines.
    auto result = Engine::AtomicFile::Read(_file, text, error, _maxBytes * 2);
    if (result == Engine::AtomicFile::ReadResult::Missing) return;
    if (result != Engine::AtomicFile::ReadResult::Ok) {
        Engine::Log::Warning("Analytics: the stored events are unreadable and set aside: " + error);
        Engine::AtomicFile::SetAside(_file);
        return;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) continue;
        Append(std::move(line));
    }
}

void AnalyticsBuffer::Append(std::string line) {
    // The extra byte is the newline Save adds, which keeps _bytes equal to the file's size. A line
    // that could not fit even alone is dropped here, before it pushes out everything else.
    if (line.size() + 1 > _maxBytes) {
        ++_dropped;
        return;
    }
    while (!_entries.empty() && _bytes + line.size() + 1 > _maxBytes) {
        _bytes -= _entries.front().line.size() + 1;
        _entries.pop_front();
        ++_dropped;
    }
    _bytes += line.size() + 1;
    _entries.push_back({_nextSeq++, std::move(line)});
}

void AnalyticsBuffer::Push(const AnalyticsEvent& event) {
    Append(ToLine(event));
    Save();
}

std::vector<AnalyticsBuffer::Entry> AnalyticsBuffer::Oldest(size_t count) const {
    std::vector<Entry> out;
    for (size_t i = 0; i < _entries.size() && i < count; ++i)
        out.push_back(_entries[i]);
    return out;
}

void AnalyticsBuffer::RemoveThrough(uint64_t seq) {
    bool removed = false;
    // Numbers rise from front to back, so the loop can stop at the first larger one; if the cap
    // already dropped the batch, nothing newer is touched.
    while (!_entries.empty() && _entries.front().seq <= seq) {
        _bytes -= _entries.front().line.size() + 1;
        _entries.pop_front();
        removed = true;
    }
    if (removed) Save();
}

void AnalyticsBuffer::Clear() {
    // _nextSeq is left to run on, so a number handed out before cannot match a later entry.
    _entries.clear();
    _bytes = 0;
    std::error_code ec;
    std::filesystem::remove(_file, ec);
}

void AnalyticsBuffer::Save() {
    std::string text;
    text.reserve(_bytes);
    for (const Entry& e : _entries) {
        text += e.line;
        text += '\n';
    }
    std::string error;
    if (!Engine::AtomicFile::Write(_file, text, 0600, error))
        Engine::Log::Warning("Analytics: could not keep the events on disk: " + error);
}

}  // namespace Corvane::Logging
