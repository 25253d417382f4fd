// The Mirefall client. For now it runs headless: an empty scene on the virtual clock.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {

void PrintUsage() {
    std::puts(
        "usage: mirefall --headless [--seconds S]\n"
        "  --headless     run without a window on the virtual clock\n"
        "  --seconds S    simulated seconds to run (default 10)");
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || seconds < 0) {
                std::fprintf(stderr, "mirefall: --seconds needs a non-negative number\n");
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "mirefall: unknown option '%s'\n", arg.c_str());
            PrintUsage();
            return 2;
        }
    }
    if (!headless) {
        std::fprintf(stderr, "mirefall: the window build is not available yet; use --headless\n");
        return 2;
    }

    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    Engine::SceneManager::Register("Empty", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("Empty");
    runtime.Simulate(seconds, 1.0 / 60.0);
    std::printf("{\"scene\": \"%s\", \"frames\": %d, \"seconds\": %.3f}\n",
                runtime.activeScene().name().c_str(), Engine::Time::frameCount(),
                Engine::Time::time());
    return 0;
}
