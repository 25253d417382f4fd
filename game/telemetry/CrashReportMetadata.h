#pragma once
// The crash reporter's metadata: a few named texts (install mode and store, the player's name)
// that every crash report carries. Setting a key to the value it already holds changes
// nothing; listeners hear of every real change (the crash reporter re-renders the report's
// header then, so that the signal handler only has to write bytes). Main loop only.

#include <functional>
#include <map>
#include <string>

namespace Corvane::Logging {

class CrashReportMetadata {
  public:
    static void Set(const std::string& key, const std::string& value);
    static std::string Get(const std::string& key);
    static const std::map<std::string, std::string>& All();
    static void Clear();

    // One listener slot (the crash reporter's).
    static void SetListener(std::function<void()> onChanged);

  private:
    static std::map<std::string, std::string>& Values();
    static std::function<void()>& Listener();
};

}  // namespace Corvane::Logging
