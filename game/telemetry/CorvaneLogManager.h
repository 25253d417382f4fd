#pragma once
// The player's last actions (button presses, message-box answers, backend calls), kept so
// that failure reports to the web service carry what the player just did. A single instance
// kept across scenes; the oldest entries fall out beyond maxActionLogCount.

#include <deque>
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

  private:
    std::deque<ActionLog> _actionLogs;
    int _next = 1;
};

}  // namespace Corvane::Logging
