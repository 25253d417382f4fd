#pragma once
// Logging with three levels (information, warning, error) plus a debug log that writes only
// in a debug build. Texts go to every registered sink; tests capture them with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Debug(std::string_view text) {
#ifdef MIREFALL_DEBUG
        Write(LogLevel::Debug, text);
#else
        (void)text;
#endif
    }

    static void Write(LogLevel level, std::string_view text);

    // Lowest level written to the console (stderr); sinks always see everything.
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Captures every text logged while it lives; the console still gets what its level allows.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { _entries.clear(); }

  private:
    std::vector<LogEntry> _entries;
    int _token;
};

}  // namespace Engine
