// Renders the screenshots of the documentation offscreen with the software renderer: the match
// screen's here, the recogniser lab's through mirefall-lab, and the game's own scenes against
// its services through mirefall and a mirefall-server of the tool's own.

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/screen/RunMatchOnScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/powerups/PowerUpStarter.h"

namespace {

constexpr const char* Usage =
    "usage: mirefall-screens [--out FOLDER] [--only NAME]\n"
    "  writes match-countdown.png, match-busy.png, match-board.png, match-victory.png,\n"
    "  match-defeat.png, recognizer-lab.png, login-scene.png, name-popup.png,\n"
    "  connection-timeout.png, menu.png, finding-match.png, leaderboard.png, news.png,\n"
    "  settings.png, replay-view.png, tutorial-chest-tab.png, tutorial-chest-panel.png,\n"
    "  tutorial-unlock-chest.png, tutorial-weapons.png, chest-page.png, card-reveal.png,\n"
    "  edit-panel.png, shop.png and medal-event.png into FOLDER (default docs/screenshots);\n"
    "  --only NAME makes just the one of that name (without .png)\n";

// The results screen as the web service's record would fill it.
struct Result {
    int localHp = 0, opponentHp = 0;
    int trophyChange = 0;
    int chest = -1;
};

struct Shot {
    const char* name;
    double at;
    Mirefall::MatchOptions match;
    Corvane::Gameplay::PowerUps::PowerUpLoadouts loadouts;
    double powerUpsAt = -1.0;  // both sides' power-ups start then
    double resultsAt = -1.0;   // the results screen opens then, with `result`
    Result result;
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
    SDL_Surface* small =
        SDL_CreateRGBSurfaceWithFormat(0, SavedWidth, SavedHeight, 32, SDL_PIXELFORMAT_XRGB8888);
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
    Corvane::Gameplay::ScoreUploadResult record;
    record.status = Corvane::Gameplay::ScoreUploadResult::SuccessOperationStatus;
    record.trophyChange = shot.result.trophyChange;
    record.goldGet = shot.result.trophyChange > 0 ? 40 : 10;
    record.chestGet = shot.result.chest;
    run.resultWithoutService.reset();
    double resultsAt = shot.resultsAt;
    bool shown = false;
    bool started = false;
    double powerUpsAt = shot.powerUpsAt;
    run.afterFrame = [&, powerUpsAt, resultsAt](Mirefall::MatchScene& m, Mirefall::MatchScreen&) {
        if (!shown && resultsAt >= 0 && Engine::Time::timeAsDouble() >= resultsAt && m.play &&
            m.play->gameUi) {
            m.play->gameUi->ShowEndGamePopUp("Player", "Buster", shot.result.localHp,
                                             shot.result.opponentHp, record);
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

// A picture a sibling program saved, shrunk for the documentation, and its line of output.
int ShrinkAndReport(const std::string& path, int result) {
    if (result == 0 && !Shrink(path)) {
        std::fprintf(stderr, "mirefall-screens: could not shrink %s: %s\n", path.c_str(),
                     SDL_GetError());
        result = 1;
    }
    std::printf("{\"screenshot\": \"%s\", \"result\": %d}\n", path.c_str(), result);
    return result;
}

// Runs a sibling program to its end; its output goes to ours.
// quiet: the child's output goes nowhere (an operator command's report).
int RunChild(std::vector<std::string> args, bool quiet = false) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        if (quiet) {
            int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
        }
        execv(argv[0], argv.data());
        std::fprintf(stderr, "mirefall-screens: %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child) status = 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A fresh folder below the system's temporary folder; empty when none can be made.
std::string MakeTempFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = ".";
    std::string pattern = (base / "mirefall-screens-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The lab draws a circle with two patterns left out, after its batch test; its reports go to
// a folder of their own so that nothing lands beside the pictures.
int RenderLab(const std::string& folder) {
    const std::string path = folder + "/recognizer-lab.png";
    const std::string reports = MakeTempFolder();
    if (reports.empty()) {
        std::perror("mirefall-screens: report folder");
        return 1;
    }
    const int result =
        RunChild({MIREFALL_LAB_EXECUTABLE, "--screenshot", path, "--at", "3", "--batch",
                  "--leave-out", "Star", "--leave-out", "Pigtail", "--reports", reports});
    std::error_code ec;
    std::filesystem::remove_all(reports, ec);
    std::printf("{\"screenshot\": \"%s\", \"result\": %d}\n", path.c_str(), result);
    return result;
}

// The replay of a recorded match: the game records one headless, then replays it offscreen.
int RenderReplay(const std::string& folder) {
    const std::string path = folder + "/replay-view.png";
    const std::string records = MakeTempFolder();
    if (records.empty()) {
        std::perror("mirefall-screens: record folder");
        return 1;
    }
    int result = RunChild({MIREFALL_GAME_EXECUTABLE, "--headless", "--bot", "--autoplay", "--seed",
                           "7", "--skill", "0.6", "--json", "--record-dir", records});
    if (result == 0)
        result = RunChild({MIREFALL_GAME_EXECUTABLE, "--replay", records + "/match-7.mfreplay",
                           "--screenshot", path, "--at", "61"});
    std::error_code ec;
    std::filesystem::remove_all(records, ec);
    return ShrinkAndReport(path, result);
}

// Phases of the first run's walk over the real menu on a new player's account, someone at
// the screens following it: the hole over the chests tab, the chest panel over the chest's
// popup, the hole over its unlock button, and (a walk resumed after the chest) the hole over
// the edit panel's weapon arrow.
int RenderTutorial(const std::string& folder, const std::string& only) {
    struct TutorialShot {
        const char* name;
        const char* scene;
        const char* at;
    };
    const TutorialShot shots[] = {{"tutorial-chest-tab", "TutorialMenu", "0.5"},
                                  {"tutorial-chest-panel", "TutorialMenu", "3.0"},
                                  {"tutorial-unlock-chest", "TutorialMenu", "5.0"},
                                  {"tutorial-weapons", "TutorialMenuWeapons", "0.6"}};
    int failures = 0;
    for (const TutorialShot& shot : shots) {
        if (!only.empty() && only != shot.name) continue;
        const std::string path = folder + "/" + shot.name + ".png";
        failures += ShrinkAndReport(path, RunChild({MIREFALL_GAME_EXECUTABLE, "--scene", shot.scene,
                                                    "--screenshot", path, "--at", shot.at})) != 0;
    }
    return failures;
}

// The local services in a data folder of their own, as scripts/play.sh starts them; the
// addresses come from the lines the server prints once it listens.
struct LocalServices {
    pid_t pid = -1;
    int output = -1;
    std::string web, identity;
    std::string text;  // what it printed, shown only when it does not start

    bool Start(const std::string& data) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        std::fflush(stdout);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execl(MIREFALL_SERVER_EXECUTABLE, MIREFALL_SERVER_EXECUTABLE, "--rooms-port", "0",
                  "--web-port", "0", "--identity-port", "0", "--data", data.c_str(),
                  "--dev-providers", "--quiet", static_cast<char*>(nullptr));
            std::perror("mirefall-screens: mirefall-server");
            _exit(127);
        }
        close(out[1]);
        output = out[0];
        if (pid < 0) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (web.empty() || identity.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{output, POLLIN, 0};
            char buffer[512];
            ssize_t got = 0;
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
                (got = read(output, buffer, sizeof buffer)) <= 0)
                return false;
            text.append(buffer, static_cast<size_t>(got));
            web = Address(text, "web listening on ");
            identity = Address(text, "identity listening on ");
        }
        return true;
    }

    // The address after `prefix` on a whole line of `text`, or nothing yet.
    static std::string Address(const std::string& text, const std::string& prefix) {
        const size_t at = text.find(prefix);
        const size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end == std::string::npos) return {};
        return text.substr(at + prefix.size(), end - at - prefix.size());
    }

    ~LocalServices() {
        if (pid > 0 && kill(pid, SIGTERM) == 0) waitpid(pid, nullptr, 0);
        if (output >= 0) close(output);
    }
};

// A loopback port whose connections the kernel completes and nobody ever answers.
struct SilentServer {
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;

    SilentServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket >= 0 && bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            listen(socket, 16) == 0 &&
            getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (socket >= 0) close(socket);
    }
};

struct GameShot {
    const char* name;
    const char* at;
    std::vector<std::string> options;
    bool silentServices = false;  // the web service never answers
};

// The game's first scenes against the services: a fresh player each time (a data folder of
// its own), so that it signs in as a guest and asks for a name.
int RenderGame(const std::string& folder, const std::string& only) {
    const std::vector<GameShot> shots = {
        {"login-scene", "1.5", {}},
        {"name-popup", "2.2", {"--autoplay", "--name", "ghostly"}},
        {"connection-timeout", "31.2", {}, true},
        // The menu after sign-in, and what its buttons open (each player a name of its own).
        {"menu", "10", {"--autoplay", "--name", "ana", "--menu-action", "none"}},
        {"finding-match", "11.2", {"--autoplay", "--name", "bob", "--menu-action", "play"}},
        {"news", "11", {"--autoplay", "--name", "dee", "--menu-action", "news"}},
        {"settings", "11", {"--autoplay", "--name", "eve", "--menu-action", "settings"}},
        // Last, so that the players of the shots before fill the ranking.
        {"leaderboard", "11", {"--autoplay", "--name", "cyd", "--menu-action", "leaderboard"}},
    };
    const std::string work = MakeTempFolder();
    if (work.empty()) {
        std::perror("mirefall-screens: data folder");
        return 1;
    }
    const std::string data = work + "/server";
    int failures = 0;
    // The news popup shows the default news.
    if (RunChild({MIREFALL_WEB_EXECUTABLE, "seed", "--data", data + "/web"}, true) != 0) {
        std::fprintf(stderr, "mirefall-screens: the news could not be seeded\n");
        return 1;
    }
    {
        LocalServices services;
        SilentServer silent;
        if (!services.Start(data) || silent.port == 0) {
            std::fprintf(stderr, "mirefall-screens: the local services did not start\n%s",
                         services.text.c_str());
            failures = 1;
        }
        setenv("MIREFALL_AUTH_VALUE_FILE", (data + "/web/auth_value").c_str(), 1);
        setenv("MIREFALL_SCORE_KEY", (data + "/web/score_key.pub.pem").c_str(), 1);
        for (const GameShot& shot : shots) {
            if (failures || (!only.empty() && only != shot.name)) continue;
            const std::string path = folder + "/" + shot.name + ".png";
            setenv("MIREFALL_DATA_DIR", (work + "/" + shot.name).c_str(), 1);
            const std::string web =
                shot.silentServices ? "127.0.0.1:" + std::to_string(silent.port) : services.web;
            std::vector<std::string> args = {MIREFALL_GAME_EXECUTABLE,
                                             "--screenshot",
                                             path,
                                             "--at",
                                             shot.at,
                                             "--services",
                                             "http://" + web,
                                             "--identity",
                                             "http://" + services.identity};
            args.insert(args.end(), shot.options.begin(), shot.options.end());
            failures += ShrinkAndReport(path, RunChild(args)) != 0;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    return failures;
}

// The meta-game's pages on the sample account of the game's developer scenes.
struct MetaShot {
    const char* name;
    const char* scene;
    const char* at;
};
constexpr MetaShot MetaShots[] = {{"chest-page", "MetaChestPage", "2"},
                                  {"card-reveal", "MetaCardReveal", "4.2"},
                                  {"edit-panel", "MetaEditPanel", "2"},
                                  {"shop", "MetaShop", "2"},
                                  {"medal-event", "MetaEventPage", "2"}};

int RenderMeta(const std::string& folder, const std::string& only, bool& known) {
    int failures = 0;
    for (const MetaShot& shot : MetaShots) {
        if (!only.empty() && only != shot.name) continue;
        known = true;
        const std::string path = folder + "/" + shot.name + ".png";
        failures += ShrinkAndReport(path, RunChild({MIREFALL_GAME_EXECUTABLE, "--scene", shot.scene,
                                                    "--screenshot", path, "--at", shot.at})) != 0;
    }
    return failures;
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
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "mirefall-screens: unknown or incomplete option '%s'\n", argv[i]);
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);

    using Corvane::Core::WeaponType;
    Shot countdown{"match-countdown", 1.6, {}, {}, -1.0, -1.0, {}};
    countdown.match.seed = 7;
    Shot busy{"match-busy", 58.8, {}, {WeaponType::QuantumFreeze, WeaponType::TimeLag, 3, 3},
              58.0,         -1.0, {}};
    busy.match.seed = 11;
    busy.match.skill = 0.0f;
    busy.match.startingHp = 30;
    Shot board{"match-board", 80.0, {}, {}, -1.0, -1.0, {}};
    board.match.seed = 7;
    board.match.skill = 0.6f;
    // A 3 to 1 win (the opponent at 0 hit points, the local player at 2) with a chest, and
    // the 1 to 3 loss that mirrors it.
    Shot victory{"match-victory", 19.0, {}, {}, -1.0, 14.0, {2, 0, 20, 0}};
    victory.match.seed = 5;
    victory.match.matchSeconds = 10.0f;
    Shot defeat{"match-defeat", 19.0, {}, {}, -1.0, 14.0, {0, 2, -12, -1}};
    defeat.match.seed = 5;
    defeat.match.matchSeconds = 10.0f;

    bool known = only.empty() || only == "recognizer-lab";
    int failures = 0;
    for (const Shot* shot : {&countdown, &busy, &board, &victory, &defeat}) {
        if (!only.empty() && only != shot->name) continue;
        known = true;
        failures += Render(*shot, folder) != 0;
    }
    if (only.empty() || only == "recognizer-lab") failures += RenderLab(folder) != 0;
    if (only.empty() || only == "replay-view") {
        known = true;
        failures += RenderReplay(folder) != 0;
    }
    const char* gameShots[] = {"login-scene", "name-popup",    "connection-timeout",
                               "menu",        "finding-match", "leaderboard",
                               "news",        "settings"};
    bool gameShot = only.empty();
    for (const char* name : gameShots)
        gameShot = gameShot || only == name;
    if (gameShot) {
        known = true;
        failures += RenderGame(folder, only);
    }
    if (only.empty() || only.rfind("tutorial-", 0) == 0) {
        known = true;
        failures += RenderTutorial(folder, only);
    }
    failures += RenderMeta(folder, only, known);
    if (!known) {
        std::fprintf(stderr, "mirefall-screens: no screenshot named '%s'\n", only.c_str());
        std::fputs(Usage, stderr);
        return 2;
    }
    return failures ? 1 : 0;
}
