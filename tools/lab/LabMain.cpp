// The recogniser's developer scene on its own. In a window you draw with the mouse; with
// --screenshot it runs offscreen, draws a generated stroke of the given pattern (and, with
// --batch, runs the batch test first) and saves the frame at --at seconds.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderLoop.h"
#include "game/recognition/lab/RecognizerLabScene.h"
#include "game/recognition/lab/S_RecognizerLab.h"
#include "game/recognition/lab/ScriptedPointer.h"
#include "game/recognition/synth/StrokeSynth.h"

namespace {

using PatternRecognition::RecognizerLabScene;
using PatternRecognition::ScriptedPointer;
using PatternRecognition::StrokeSynth;

void PrintUsage() {
    std::puts(
        "usage: mirefall-lab [--reports DIR]\n"
        "       mirefall-lab --screenshot OUT.png [--at S] [--stroke NAME] [--seed N]\n"
        "                    [--sloppiness X] [--batch] [--leave-out P]... [--reports DIR]\n"
        "  --reports DIR   where the batch test writes its reports (default: current folder)\n"
        "  --screenshot P  run offscreen and save the frame at --at seconds as PNG\n"
        "  --at S          seconds of the frame to save (default 2)\n"
        "  --stroke NAME   the pattern drawn before the screenshot (default Circle)\n"
        "  --seed N        the stroke's seed (default 1)\n"
        "  --sloppiness X  0 careful to 1 hurried (default 0.3)\n"
        "  --batch         press the batch-test button before drawing\n"
        "  --leave-out P   leave pattern P out of the comparison before drawing (repeatable)");
}

// Returning the exit code lets main report and leave in one statement. Every rejected command line
// ends with status 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "mirefall-lab: %s\n", message.c_str());
    return 2;
}

// Accepts the text only if strtod used all of it: end == text means no number was found, and a
// leftover character rejects input such as "2s". The isfinite test turns away "inf", "nan" and
// values too large for a double, such as "1e999". out is overwritten even on failure, so callers
// must not go on using it after false.
bool ParseDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0' && std::isfinite(out);
}

// The generated stroke in the middle of the drawing surface, as pointer positions (y up).
std::vector<Engine::Vector2> StrokeOnSurface(const std::string& name, int seed, float sloppiness) {
    std::vector<Engine::Vector2> drawn = StrokeSynth::Generate(name, seed, sloppiness);
    // The bounds start inverted so that the first point replaces all four. An empty stroke leaves
    // them inverted, but then the loop below has nothing to place and the path comes back empty.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Engine::Vector2 p : drawn) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const float cx = RecognizerLabScene::SurfaceLeft + RecognizerLabScene::SurfaceWidth * 0.5f;
    const float cy = RecognizerLabScene::SurfaceBottom + RecognizerLabScene::SurfaceHeight * 0.5f;
    std::vector<Engine::Vector2> path;
    // Moves the centre of the stroke's bounding box to the centre of the surface without scaling
    // it. Subtracting in y also flips the stroke: with y running from 0 to 100, a point at 0 lands
    // at cy + 50 and one at 100 at cy - 50.
    for (Engine::Vector2 p : drawn)
        path.emplace_back(cx + p.x - (minX + maxX) * 0.5f, cy - (p.y - (minY + maxY) * 0.5f));
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot, stroke = "Circle", reports;
    // The seed is held as a double so that ParseDouble can read it too; a double represents every
    // 32-bit integer exactly.
    double at = 2.0, seed = 1.0, sloppiness = 0.3;
    bool batch = false;
    std::vector<std::string> leaveOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--screenshot") {
            if (!hasValue || !*argv[i + 1]) return Fail("--screenshot needs a file name");
            screenshot = argv[++i];
        } else if (arg == "--at") {
            // The order of the tests matters: hasValue stops argv from being read past its end,
            // then ParseDouble takes the value and advances i, and only then is the new value of
            // at compared with its range.
            if (!hasValue || !ParseDouble(argv[++i], at) || at <= 0 || at > 600)
                return Fail("--at needs seconds above 0 and up to 600");
        } else if (arg == "--stroke") {
            if (!hasValue || !StrokeSynth::Knows(argv[i + 1]))
                return Fail("--stroke needs a pattern name the stroke generator knows");
            stroke = argv[++i];
        } else if (arg == "--seed") {
            // The floor comparison rejects fractions such as 1.5, and the two bounds keep the
            // later cast to int well defined.
            if (!hasValue || !ParseDouble(argv[++i], seed) || seed != std::floor(seed) ||
                seed < -2147483648.0 || seed > 2147483647.0)
                return Fail("--seed needs a 32-bit integer");
        } else if (arg == "--sloppiness") {
            if (!hasValue || !ParseDouble(argv[++i], sloppiness) || sloppiness < 0 ||
                sloppiness > 1.5)
                return Fail("--sloppiness needs a number from 0 to 1.5");
        } else if (arg == "--reports") {
            if (!hasValue || !*argv[i + 1]) return Fail("--reports needs a folder");
            reports = argv[++i];
        } else if (arg == "--leave-out") {
            if (!hasValue || !*argv[i + 1]) return Fail("--leave-out needs a pattern name");
            leaveOut.push_back(argv[++i]);
        } else if (arg == "--batch") {
            batch = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            PrintUsage();
            return Fail("unknown option '" + arg + "'");
        }
    }
    // Checked once all options are read and before the runtime exists, so a mistyped folder ends
    // the run at once instead of after the batch test.
    if (!reports.empty() && !std::filesystem::is_directory(reports))
        return Fail("--reports: no such folder: " + reports);

    // The screenshot path alone selects the mode. In a window the stroke, seed, sloppiness, batch
    // and leave-out options are still validated but have no effect, because the callback below
    // returns early.
    const bool offscreen = !screenshot.empty();
    // The scripted stroke's answer is in the picture; a person at the window reads it here.
    if (offscreen) Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    // The first branch names the base pointer type explicitly, since unique_ptrs to two different
    // clock classes share no common type for the conditional operator.
    Engine::Runtime runtime(
        offscreen ? std::unique_ptr<Engine::Clock>(std::make_unique<Engine::VirtualClock>())
                  : std::make_unique<Engine::RealClock>());
    PatternRecognition::RecognizerLabOptions options;
    options.reportFolder = reports;
    // Registration, which carries the report folder, comes first because the load that follows
    // refers to the scene by name only.
    RecognizerLabScene::Register(options);
    Engine::SceneManager::LoadScene(RecognizerLabScene::SceneName);

    Engine::RenderLoopOptions loopOptions;
    loopOptions.mode = offscreen ? Engine::RenderMode::Offscreen : Engine::RenderMode::Window;
    loopOptions.screenshotPath = screenshot;
    loopOptions.screenshotAt = at;
    loopOptions.clearColor = Engine::Color::FromRgb(0x0B0819);
    loopOptions.window.title = "Mirefall recogniser lab";
    return Engine::RunFrameLoop(runtime, loopOptions, [&](Engine::RenderLoop& loop) {
        if (!offscreen) return;
        const auto path =
            StrokeOnSurface(stroke, static_cast<int>(seed), static_cast<float>(sloppiness));
        auto* object = Engine::GameObject::Create("Script");
        // The script object has to outlast a change of scene, or its queued steps would go with
        // it.
        Engine::DontDestroyOnLoad(object);
        auto* pointer = object->AddComponent<ScriptedPointer>();
        pointer->input = &loop.pointers();
        // Finish the stroke a few frames before the screenshot, while its trail still shows.
        const int frames = static_cast<int>(std::lround(at / loopOptions.frameTime));
        // Counts one frame per point plus 2, and 4 more for the button tap and the wait after it.
        // If frameTime were 1/60 s, --at 2 would give 120 frames; a 60-point path takes 62, so the
        // script first waits 52 frames, or 48 with --batch. A stroke too long for the time
        // available gets the minimum wait of 2 rather than a negative one.
        const int strokeFrames = static_cast<int>(path.size()) + 2 + (batch ? 4 : 0);
        pointer->Wait(std::max(2, frames - strokeFrames - 6));
        if (!leaveOut.empty()) {
            // The names are captured by value because the step runs later, after this callback has
            // returned. The lab is likewise looked up when the step runs, and without one the step
            // does nothing.
            pointer->Then([leaveOut] {
                auto* lab = Engine::FindObjectOfType<PatternRecognition::S_RecognizerLab>();
                if (!lab) return;
                for (const std::string& name : leaveOut) {
                    bool found = false;
                    for (size_t k = 0; k < lab->patternToggles.size(); ++k) {
                        if (lab->patternToggles[k].name != name) continue;
                        found = true;
                        // TogglePattern is called only for a selected pattern, so a name given
                        // twice, or one already left out, is not switched back on. found is set
                        // before this test, which limits the warning below to names that match no
                        // toggle.
                        if (lab->patternToggles[k].selected) lab->TogglePattern(k);
                    }
                    if (!found) Engine::Log::Warning("mirefall-lab: no pattern named " + name);
                }
            });
        }
        // Steps are queued in the order they should happen: patterns are left out first, then the
        // batch test is pressed, and the stroke comes last so that its trail is what the saved
        // frame shows.
        if (batch)
            pointer->Tap({RecognizerLabScene::BatchButtonX, RecognizerLabScene::BatchButtonY})
                .Wait(2);
        pointer->Stroke(path);
    });
}
