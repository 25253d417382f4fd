#pragma once
// The game against its services: the login scene (configuration, sign-in, name), then a bot
// match registered with the web service, whose result is uploaded for real. Headless runs go
// on the virtual clock with someone at the login screens and the autoplayer drawing, and print
// one JSON line: what the upload answered and what the account holds afterwards.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/RenderLoop.h"

namespace Mirefall {

struct OnlineGameOptions {
    std::string servicesUrl;  // empty: the settings' address
    std::string identityUrl;  // empty: the settings' (or the services address)
    bool headless = false;
    bool autoplay = false;
    std::string playerName = "GHOST";
    float skill = 0.5f;
    int32_t seed = 1;
    double maxSeconds = 900.0;  // headless: simulated seconds before giving up
    Engine::RenderLoopOptions loop;
};

class OnlineGame {
  public:
    // 0 when the result was uploaded (headless) or the window was closed.
    static int Run(const OnlineGameOptions& options, FILE* out);
    // A services address is configured (settings file or environment), so the game starts
    // at the login scene.
    static bool Configured();
};

}  // namespace Mirefall
