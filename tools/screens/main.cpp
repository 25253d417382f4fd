// Renders the match screen's screenshots offscreen with the software renderer:
//   mirefall-screens [--out FOLDER] [--only NAME]
// writes match-countdown.png, match-busy.png and match-results.png (default folder docs/screenshots).

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/screen/RunMatchOnScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/powerups/PowerUpStarter.h"

namespace {

struct Shot {
    const char* name;
    double at;
    Mirefall::MatchOptions match;
    Corvane::Gameplay::PowerUps::PowerUpLoadouts loadouts;
    double powerUpsAt = -1.0;  // both sides' power-ups start then
    double resultsAt = -1.0;   // the results screen opens then
};

// Six tenths of the phone's size keeps every symbol readable and the file small enough for
// the documentation.
constexpr int SavedWidth = 648, SavedHeight = 1152;

bool Shrink(const std::string& path) {
    SDL_Surface* full = IMG_Load(path.c_str());
    if (!full) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(full);
    if (!rgb) return false;
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, SavedWidth, SavedHeight, 32,
                                                        SDL_PIXELFORMAT_XRGB8888);
    bool ok = small && SDL_SoftStretchLinear(rgb, nullptr, small, nullptr) == 0 &&
              IMG_SavePNG(small, path.c_str()) == 0;
    SDL_FreeSurface(small);
    SDL_FreeSurface(rgb);
    return ok;
}

int Render(const Shot& shot, const std::string& folder) {
    Engine::TemporarySettings settings;
    Engine::RenderLoopOptions loop;
    loop.mode = Engine::RenderMode::Offscreen;
    loop.screenshotPath = folder + "/" + shot.name + ".png";
    loop.screenshotAt = shot.at;
    loop.maxSeconds = shot.at + 5.0;
    Mirefall::ScreenRunOptions run;
    run.screen.sounds = false;
    run.screen.powerUps.loadouts = shot.loadouts;
    // The record the web service would send for a win: trophies and a wooden chest.
    Corvane::Gameplay::ScoreUploadResult record;
    record.status = Corvane::Gameplay::ScoreUploadResult::SuccessOperationStatus;
    record.trophyChange = 20;
    record.goldGet = 40;
    record.chestGet = 0;
    run.resultWithoutService.reset();
    double resultsAt = shot.resultsAt;
    bool shown = false;
    bool started = false;
    double powerUpsAt = shot.powerUpsAt;
    run.afterFrame = [&, powerUpsAt, resultsAt](Mirefall::MatchScene& m, Mirefall::MatchScreen&) {
        // A 3 to 1 win: the opponent at 0 hit points, the local player at 2.
        if (!shown && resultsAt >= 0 && Engine::Time::timeAsDouble() >= resultsAt && m.play &&
            m.play->gameUi) {
            m.play->gameUi->ShowEndGamePopUp("Player", "Buster", 2, 0, record);
            shown = true;
        }
        if (started || powerUpsAt < 0 || Engine::Time::timeAsDouble() < powerUpsAt) return;
        if (auto* starter = m.root->GetComponent<Corvane::Gameplay::PowerUps::PowerUpStarter>()) {
            starter->CommencePowerUpUsage(true, 0.0f);
            starter->CommencePowerUpUsage(false, 0.0f);
        }
        started = true;
    };
    Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(shot.match, loop, run);
    if (report.result == 0 && !Shrink(loop.screenshotPath)) {
        std::fprintf(stderr, "mirefall-screens: could not shrink %s: %s\n",
                     loop.screenshotPath.c_str(), SDL_GetError());
        report.result = 1;
    }
    std::printf("{\"screenshot\": \"%s\", \"result\": %d, \"frames\": %d}\n",
                loop.screenshotPath.c_str(), report.result, report.frames);
    return report.result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = std::string(MIREFALL_SOURCE_DIR) + "/docs/screenshots";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            folder = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: mirefall-screens [--out FOLDER] [--only NAME]\n");
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);

    using Corvane::Core::WeaponType;
    Shot countdown{"match-countdown", 1.6, {}, {}, -1.0};
    countdown.match.seed = 7;
    Shot busy{"match-busy", 58.8, {}, {WeaponType::QuantumFreeze, WeaponType::TimeLag, 3, 3}, 58.0};
    busy.match.seed = 11;
    busy.match.skill = 0.0f;
    busy.match.startingHp = 30;
    Shot results{"match-results", 19.0, {}, {}, -1.0, 14.0};
    results.match.seed = 5;
    results.match.matchSeconds = 10.0f;

    int failures = 0;
    for (const Shot* shot : {&countdown, &busy, &results})
        if (only.empty() || only == shot->name) failures += Render(*shot, folder) != 0;
    return failures ? 1 : 0;
}
