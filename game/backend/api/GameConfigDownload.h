#pragma once
// Connects the configuration manager to the web service: with a service configured (neither
// offline nor the local configuration asked for) the configuration is downloaded through
// GetGameInfo; the failure and time-out boxes offer a retry that loads again.

namespace Corvane::SDK {

class GameConfigDownload {
  public:
    static constexpr const char* ProductName = "Mirefall";
    static constexpr const char* FailureText =
        "Unable to get information from game server. Please try again.";

    static void Install();
};

}  // namespace Corvane::SDK
