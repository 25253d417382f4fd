// Peak resident memory of a whole match in a window: a bot match played by the autoplayer
// through mouse events, to the end of its clock (the sides start with enough life that nobody
// dies first), then the results screen for a few seconds. It runs on the virtual clock, so a
// 180 s match takes as long as the machine needs to draw it. Prints the resident size along
// the way and the peak at the end; the exit status says whether the peak stayed within the
// limit. Under SDL's offscreen video driver (the default here) it needs no display.
//
//   screen_match_memory [--seconds S] [--seed N] [--limit-mb MB] [--no-sounds] [--offscreen]

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/screen/RunMatchOnScreen.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/MatchPlayLinks.h"

namespace {

// Kilobytes of a "Name:   123 kB" line of /proc/self/status; -1 when missing.
long StatusKb(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(name);
    while (std::getline(status, line)) {
        if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
    return -1;
}

long PeakKb() {
    long hwm = StatusKb("VmHWM");
    if (hwm >= 0) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

constexpr const char* UsageText =
    "usage: screen_match_memory [--seconds S] [--seed N] [--limit-mb MB] [--no-sounds] "
    "[--offscreen]\n";

int Usage(const char* why) {
    std::fprintf(stderr, "%s\n%s", why, UsageText);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double matchSeconds = 180.0;
    int seed = 3;
    double limitMb = 300.0;
    bool sounds = true;
    bool offscreenTarget = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue)
            matchSeconds = std::atof(argv[++i]);
        else if (a == "--seed" && hasValue)
            seed = std::atoi(argv[++i]);
        else if (a == "--limit-mb" && hasValue)
            limitMb = std::atof(argv[++i]);
        else if (a == "--no-sounds")
            sounds = false;
        else if (a == "--offscreen")
            offscreenTarget = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        } else
            return Usage(("unknown or incomplete option " + a).c_str());
    }
    if (matchSeconds <= 0.0 || limitMb <= 0.0) return Usage("seconds and limit must be positive");
    // The window's road without a display, as the scripted window test takes it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions match;
    match.seed = seed;
    match.skill = 0.8f;
    match.startingHp = 1000;  // plays to the clock
    match.matchSeconds = static_cast<float>(matchSeconds);
    Engine::RenderLoopOptions loop;
    loop.mode = offscreenTarget ? Engine::RenderMode::Offscreen : Engine::RenderMode::Window;
    loop.window.vsync = false;
    // Countdown, the match, the wait before the results and the results themselves; the run
    // normally ends earlier, once the results have been up for ResultsSeconds.
    constexpr double ResultsSeconds = 5.0;
    loop.maxSeconds = matchSeconds + 30.0;
    Mirefall::ScreenRunOptions run;
    run.autoplayThroughMouse = !offscreenTarget;
    run.virtualClock = true;
    run.screen.sounds = sounds;

    Engine::RenderLoop* loopSeen = nullptr;
    int frame = 0;
    int resultsFrames = 0;
    long peakSeenKb = 0;
    size_t texturesAtPeak = 0;
    run.afterBuild = [&](Mirefall::MatchScene&, Mirefall::MatchScreen&, Engine::RenderLoop& l) {
        loopSeen = &l;
        std::printf("start: resident %.1f MB\n", Mb(StatusKb("VmRSS")));
    };
    run.afterFrame = [&](Mirefall::MatchScene& m, Mirefall::MatchScreen&) {
        ++frame;
        const long rss = StatusKb("VmRSS");
        auto* sdl = loopSeen ? dynamic_cast<Engine::SdlRenderer*>(loopSeen->renderer()) : nullptr;
        if (rss > peakSeenKb) {
            peakSeenKb = rss;
            texturesAtPeak = sdl ? sdl->textures().size() : 0;
        }
        if (frame % (30 * 60) == 0) {
            std::printf("%4d s: resident %.1f MB, peak %.1f MB, %zu textures\n", frame / 60,
                        Mb(rss), Mb(PeakKb()), sdl ? sdl->textures().size() : size_t{0});
        }
        if (m.play && m.play->gameUi && m.play->gameUi->endGamePopUp && loopSeen &&
            ++resultsFrames >= static_cast<int>(ResultsSeconds * 60.0)) {
            loopSeen->Quit();
        }
    };

    Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(match, loop, run);
    const double peak = Mb(PeakKb());
    std::printf("%s match of %.0f s: %d frames, %d strokes, %d kills, results shown %s\n",
                offscreenTarget ? "offscreen" : "window", matchSeconds, report.frames,
                report.strokesJudged, report.match.localKills, resultsFrames > 0 ? "yes" : "no");
    std::printf("peak resident memory: %.1f MB (limit %.0f MB), %zu textures at the peak\n", peak,
                limitMb, texturesAtPeak);
    if (report.result != 0) {
        std::fprintf(stderr, "the match run failed\n");
        return 1;
    }
    return peak <= limitMb ? 0 : 1;
}
