#pragma once
// The anti-tamper measure as a desktop build can honour it. The app-integrity value is the
// SHA-256 of the running program, computed once per application version and kept under
// "version" (with the version it belongs to under "code"); the score upload sends it. A
// desktop cannot tell a rooted device, so the device check passes and "isRootDevice" is false.
// Reporting sends the value to the service ("/version").

#include <string>

namespace Corvane::SDK {

class AntiTamper {
  public:
    static constexpr const char* Path = "/version";

    // Computes and stores the value when the stored one is absent or for another version.
    static void Prepare(const std::string& appVersion);
    // The value of the running program, "" when it cannot be read.
    static std::string IntegrityValue();
    static void ReportIntegrity();
};

}  // namespace Corvane::SDK
