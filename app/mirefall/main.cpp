// The Mirefall client. For now it runs headless: an empty scene on the virtual clock, or whole
// bot matches played by the autoplayer, one JSON line per match.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/mirefall/HeadlessMatch.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace {

void PrintUsage() {
    std::puts(
        "usage: mirefall --headless [--seconds S]\n"
        "       mirefall --headless --bot --autoplay [--skill S] [--seed N] [--matches M]\n"
        "  --headless     run without a window on the virtual clock\n"
        "  --seconds S    simulated seconds to run an empty scene (default 10)\n"
        "  --bot          play bot matches (one JSON line per match)\n"
        "  --autoplay     someone draws for the local player\n"
        "  --skill S      the autoplayer's skill, 0 (beginner) to 1 (expert), default 0.5\n"
        "  --seed N       seed of the first match (default 1); match k uses N + k\n"
        "  --matches M    number of matches (default 1)\n"
        "  --bot-reaction MIN:MAX  the bot's delay range in seconds instead of the authored one\n"
        "  --verbose      write the game's log to stderr");
}

bool ParseDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0';
}

bool ParseLong(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && end != text && *end == '\0';
}

int Fail(const char* message) {
    std::fprintf(stderr, "mirefall: %s\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, bot = false, autoplay = false, verbose = false;
    double seconds = 10.0, skill = 0.5;
    long long seed = 1, matches = 1;
    std::optional<std::pair<float, float>> botReaction;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--bot") {
            bot = true;
        } else if (arg == "--autoplay") {
            autoplay = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--seconds") {
            if (!hasValue || !ParseDouble(argv[++i], seconds) || seconds < 0)
                return Fail("--seconds needs a non-negative number");
        } else if (arg == "--skill") {
            if (!hasValue || !ParseDouble(argv[++i], skill) || skill < 0 || skill > 1)
                return Fail("--skill needs a number from 0 to 1");
        } else if (arg == "--seed") {
            if (!hasValue || !ParseLong(argv[++i], seed) || seed < INT32_MIN || seed > INT32_MAX)
                return Fail("--seed needs a 32-bit integer");
        } else if (arg == "--matches") {
            if (!hasValue || !ParseLong(argv[++i], matches) || matches < 1 || matches > 100000)
                return Fail("--matches needs a whole number from 1 to 100000");
        } else if (arg == "--bot-reaction") {
            double lo = 0, hi = 0;
            std::string range = hasValue ? argv[++i] : "";
            size_t colon = range.find(':');
            if (colon == std::string::npos || !ParseDouble(range.substr(0, colon).c_str(), lo) ||
                !ParseDouble(range.substr(colon + 1).c_str(), hi) || lo <= 0 || hi < lo)
                return Fail("--bot-reaction needs MIN:MAX, positive seconds with MIN <= MAX");
            botReaction = std::make_pair(static_cast<float>(lo), static_cast<float>(hi));
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "mirefall: unknown option '%s'\n", arg.c_str());
            PrintUsage();
            return 2;
        }
    }
    if (!headless) return Fail("the window build is not available yet; use --headless");
    if (autoplay && !bot) return Fail("--autoplay plays bot matches; add --bot");

    if (!bot) {
        Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
        Engine::SceneManager::Register("Empty", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene("Empty");
        runtime.Simulate(seconds, 1.0 / 60.0);
        std::printf("{\"scene\": \"%s\", \"frames\": %d, \"seconds\": %.3f}\n",
                    runtime.activeScene().name().c_str(), Engine::Time::frameCount(),
                    Engine::Time::time());
        return 0;
    }

    Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
    // Headless runs keep their stored settings (the bot's learning among them) for the run
    // only: they never touch the player's own.
    Engine::TemporarySettings settings;
    for (long long k = 0; k < matches; ++k) {
        Mirefall::MatchOptions options;
        options.seed = static_cast<int32_t>(static_cast<uint32_t>(seed + k));
        options.skill = static_cast<float>(skill);
        options.autoplay = autoplay;
        options.botReaction = botReaction;
        Mirefall::MatchReport report = Mirefall::HeadlessMatch::Play(options);
        std::printf("%s\n", report.ToJson().c_str());
        std::fflush(stdout);
    }
    return 0;
}
