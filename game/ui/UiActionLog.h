#pragma once
// Where the UI framework reports what the player did (button clicks, message-box answers).
// The game's action log installs itself as the writer; until then, and in tests, each action
// goes to the ordinary log as "Action: " + name.

#include <functional>
#include <string>

namespace Corvane::Core {

class UiActionLog {
  public:
    using Writer = std::function<void(const std::string& actionName)>;

    static void LogAction(const std::string& actionName);
    // An empty writer goes back to the ordinary log.
    static void SetWriter(Writer writer);
};

}  // namespace Corvane::Core
