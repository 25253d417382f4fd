#pragma once
// The player's last actions (button presses, message-box answers, backend calls), kept so
// that failure reports to the web service carry what the player just did. A single instance
// kept across scenes; the oldest entries fall out beyond maxActionLogCount. It also sets the
// crash reporter's metadata (never the game token).

#include <deque>
#include <functional>
#include <string>

#include "game/core/Singleton.h"

namespace Corvane::Logging {

struct ActionLog {
    int No = 0;
    std::string Name;
    std::string Scene;  // the scene's name without its last 6 characters
    std::string Time;   // local time of day, "9:5:30"
};

class CorvaneLogManager : public Core::Singleton<CorvaneLogManager> {
  public:
    int maxActionLogCount = 20;

    void LogAction(const std::string& actionName);
    // ["1-API:account_detail", ...]
    std::string GetNameOnlyJSONLog() const;
    // The entries as JSON, or "" when there are none.
    std::string GetJSONLog() const;
    const std::deque<ActionLog>& actionLogs() const { return _actionLogs; }

    // Logs the last actions when asked, then the error itself.
    void PrintError(const std::string& errorName, bool printActions);
    // "install_mode" and "install_store" from the install the platform layer describes.
    void BasicCrashReportMetadataSetup();
    // "user_nickname"; the token is taken and deliberately left out of the metadata.
    void FurtherCrashReportMetadataSetup(const std::string& token, const std::string& nickname);

    // Set by the platform layer: how and from where the game was installed.
    static inline std::string installMode = "Unknown";
    static inline std::string installStore = "Unknown";

    // Called after every new entry (the crash reporter keeps its copy current).
    std::function<void()> onChanged;

  private:
    std::deque<ActionLog> _actionLogs;
    int _next = 1;
};

}  // namespace Corvane::Logging
