/*
 * Plays a recorded match again, either headless to compare outcomes or through a frame loop with
 * keys and a caption. On screen two loops are nested: the outer one builds a fresh runtime and
 * scene from the record, the inner one runs a frame loop until it ends or a seek stops it. Key
 * presses only change the shared Controls, and a poller inside the running frame loop acts on
 * them. A forward seek goes on with the same scene, while a backward one leaves the inner loop to
 * build anew.
 */
#include "app/mirefall/ReplayViewer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/screen/FramePacer.h"
#include "app/screen/MatchScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/render/Renderer.h"
#include "game/match/assembly/MatchTables.h"
#include "game/match/board/GameScene.h"
#include "game/replay/MatchTape.h"
#include "game/replay/RecordShelf.h"
#include "game/replay/ReplayMatch.h"

namespace Mirefall {

namespace {

using Corvane::Gameplay::MatchTape;
using Corvane::Gameplay::ReplayMatch;
using Replay::MatchRecord;

constexpr std::array<double, 6> Speeds = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
constexpr uint32_t SeekFrames = 10 * MatchRecord::FramesPerSecond;

// Whole seconds, cut and not rounded: 125.9 gives 2:05. Times before the start show as 0:00.
std::string Clock(double seconds) {
    int s = static_cast<int>(std::max(0.0, seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// What the keys asked for, read by an SDL event watch (it sees each key as it is queued, also
// while the replay is paused inside a frame).
struct Controls {
    bool paused = false;
    size_t speed = 2;
    std::optional<uint32_t> seekTo;  // a match frame
    bool restart = false;
    bool quit = false;
    uint32_t frame = 0;  // the match frame shown
    bool changed = false;

    // Only sets fields and leaves the acting to the frame loop. Key repeats are passed over, so a
    // held key counts once.
    static int Watch(void* self, SDL_Event* e) {
        auto& c = *static_cast<Controls*>(self);
        if (e->type == SDL_QUIT) {
            c.quit = true;
            // Ends the wait in the poller, which would otherwise go on holding the frame.
            c.paused = false;
        }
        if (e->type != SDL_KEYDOWN || e->key.repeat) return 1;
        switch (e->key.keysym.sym) {
            case SDLK_SPACE:
                c.paused = !c.paused;
                break;
            case SDLK_UP:
                c.speed = std::min(c.speed + 1, Speeds.size() - 1);
                break;
            case SDLK_DOWN:
                c.speed = c.speed > 0 ? c.speed - 1 : 0;
                break;
            case SDLK_RIGHT:
                // Counted from the frame the poller last stored, so two presses before it runs
                // again still ask for one jump.
                c.seekTo = c.frame + SeekFrames;
                break;
            case SDLK_LEFT:
                // The frame is unsigned, so a jump back from 6 s is held at 0 and does not wrap
                // round.
                c.seekTo = c.frame > SeekFrames ? c.frame - SeekFrames : 0;
                break;
            case SDLK_HOME:
                c.seekTo = 0;
                break;
            default:
                return 1;
        }
        c.changed = true;
        return 1;
    }
};

// The status is 0 only when the record carries an outcome and the replay reaches an equal one. A
// record without an outcome prints null and returns 1, as does a replay that fails to play.
int Headless(const MatchRecord& record, const std::string& file, FILE* out) {
    Engine::TemporarySettings settings;
    const auto tables = Corvane::Gameplay::MatchTables::Load();
    std::string error;
    auto outcome = ReplayMatch::Play(record, &tables, error);
    if (!outcome) {
        std::fprintf(stderr, "mirefall: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    const bool same = record.outcome && *record.outcome == *outcome;
    std::fprintf(out,
                 "{\"replay\": \"%s\", \"inputs\": %zu, \"outcome\": %s, \"recorded\": %s, "
                 "\"same\": %s}\n",
                 file.c_str(), record.inputs.size(), outcome->ToJson().c_str(),
                 record.outcome ? record.outcome->ToJson().c_str() : "null",
                 same ? "true" : "false");
    return same ? 0 : 1;
}

}  // namespace

int ReplayViewer::Run(const ReplayViewOptions& options, FILE* out) {
    std::string error;
    auto record = Corvane::Gameplay::RecordShelf::Read(options.file, error);
    if (!record) {
        std::fprintf(stderr, "mirefall: %s\n", error.c_str());
        return 2;
    }
    if (options.headless) return Headless(*record, options.file, out);

    // The replay writes the stored values the match read: never into the player's own.
    Engine::TemporarySettings settings;
    const auto tables = Corvane::Gameplay::MatchTables::Load();
    const bool window = options.loop.mode == Engine::RenderMode::Window;
    Controls controls;
    // A speed outside the table, such as 3, leaves index 2, which is 1x.
    for (size_t i = 0; i < Speeds.size(); ++i)
        if (std::abs(Speeds[i] - options.speed) < 1e-9) controls.speed = i;
    if (window) SDL_AddEventWatch(&Controls::Watch, &controls);
    // Where the match clock begins in replay time: a match that ended 95 s in and lasted 90 s
    // starts at 5 s, and the caption stays at 0:00 until then. Without an outcome both start and
    // length are 0.
    const double clockStart =
        record->outcome
            ? record->outcome->endFrame * ReplayMatch::FrameSeconds - record->outcome->lengthSeconds
            : 0.0;
    const double length = record->outcome ? record->outcome->lengthSeconds : 0.0;
    uint32_t target = 0;
    int result = 0;
    while (!controls.quit) {
        auto runtime = ReplayMatch::MakeRuntime(*record);
        Corvane::Gameplay::ReplayScene scene = ReplayMatch::Build(*record, &tables);
        if (!scene.match.root) {
            std::fprintf(stderr, "mirefall: %s\n", scene.error.c_str());
            result = 1;
            break;
        }
        Engine::Ref<Engine::GameObject> root(scene.match.root);
        Engine::Ref<MatchTape> tape(scene.tape);
        MatchScreen::Attach(scene.match);
        // A seek plays the frames up to it undrawn; forward ones go on from where the replay is.
        bool again = false;
        while (!controls.quit) {
            // The target outlives a rebuild, so after a backward seek the new scene runs from its
            // first frame up to it here.
            while (tape && tape->frame() < target)
                runtime->RunFrame(ReplayMatch::FrameSeconds);
            // Cleared before the loop starts, or the poller would stop the new loop for a seek
            // already done.
            controls.seekTo.reset();
            std::optional<FramePacer> pacer;
            if (window) {
                pacer.emplace(*runtime);
                pacer->SetSpeed(Speeds[controls.speed]);
            }
            Engine::RenderLoopOptions loop = options.loop;
            // The asked time is on the match clock, the loop's counts from its own start. For
            // second 10, a clock start of 5 and 3 s already played, this gives 12.
            if (!loop.screenshotPath.empty())
                loop.screenshotAt =
                    std::max(0.0, loop.screenshotAt + clockStart -
                                      (tape ? tape->frame() : 0) * ReplayMatch::FrameSeconds);
            int poller = runtime->AddPoller([&] {
                if (tape) controls.frame = tape->frame();
                // Paused, the frame waits here; the window keeps its last picture.
                while (controls.paused && !controls.seekTo) {
                    SDL_Delay(15);
                    // The watch sees new keys only when events are pumped, so without this the
                    // pause could not be lifted.
                    SDL_PumpEvents();
                }
                if (controls.changed && pacer) {
                    controls.changed = false;
                    pacer->SetSpeed(Speeds[controls.speed]);
                }
                if (controls.seekTo && Engine::RenderLoop::Current())
                    Engine::RenderLoop::Current()->Quit();
            });
            result = Engine::RunFrameLoop(*runtime, loop, [&](Engine::RenderLoop& l) {
                l.AddDrawer(
                    [&](Engine::Renderer& renderer) {
                        Engine::TextDraw t;
                        const double at = (tape ? tape->frame() : 0) * ReplayMatch::FrameSeconds;
                        char speed[16];
                        std::snprintf(speed, sizeof speed, "%gx", Speeds[controls.speed]);
                        t.text = "<b>REPLAY</b>\n" + Clock(at - clockStart) + " / " +
                                 Clock(length) + "  " +
                                 (controls.paused ? std::string("paused") : std::string(speed));
                        // Under the match clock, beside the opponent's gate.
                        t.rect = Engine::Rect(36.0f, 1920.0f - 330.0f, 300.0f, 120.0f);
                        t.fontSize = 34.0f;
                        t.alignH = Engine::TextAlignH::Left;
                        t.color = Engine::Color::FromRgb(0xF6E27A);
                        t.sort = {1 << 20, 0};
                        renderer.Draw(t);
                    },
                    Engine::RenderLoop::UiDrawOrder + 1);
            });
            // The poller holds references to this pass's pacer, so it goes before the pacer does.
            runtime->RemovePoller(poller);
            if (!controls.seekTo || result != 0) break;
            target = *controls.seekTo;
            // The match only runs forward, so an earlier frame needs a new scene; a later one is
            // reached by the undrawn loop above.
            if (tape && target < tape->frame()) {
                again = true;
                break;
            }
        }
        // The room a room match's replay plays in goes after the match.
        scene.Close();
        if (!again) break;
        Corvane::Gameplay::Scene::GameScene::B = false;
    }
    // The watch points at the local controls and must not outlast them.
    if (window) SDL_DelEventWatch(&Controls::Watch, &controls);
    Corvane::Gameplay::Scene::GameScene::B = false;
    return result;
}

}  // namespace Mirefall
