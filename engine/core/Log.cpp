/*
 * Writes each text to stderr if its level is high enough, and passes it to the registered sinks
 * whatever its level. The shared state sits in one LogState guarded by its mutex. Write copies the
 * sinks under the lock and calls them after releasing it, so a sink can call back into Log without
 * deadlock. LogCapture is such a sink, registered for its own lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextToken = 1;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.consoleLevel) {
            // A string_view need not end in a null character, hence the explicit length.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                         text.data());
        }
        sinks.reserve(s.sinks.size());
        for (auto& [token, sink] : s.sinks)
            sinks.push_back(sink);
    }
    for (auto& sink : sinks)
        sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
    std::lock_guard lock(State().mutex);
    return State().consoleLevel;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count upwards and are not handed out again on removal, so a stale token removes
    // nothing.
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [token](const auto& entry) { return entry.first == token; });
}

LogCapture::LogCapture()
    : _token(Log::AddSink([this](LogLevel level, std::string_view text) {
          // Copied because the view may not outlive the call.
          _entries.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(_token);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : _entries)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts entries, not occurrences: an entry "a a" adds one for "a".
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& e : _entries)
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace Engine
