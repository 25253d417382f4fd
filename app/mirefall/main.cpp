// The Mirefall client: a match against the bot or against another client through a room
// server, in a window or offscreen for a screenshot; headless, an empty scene on the virtual
// clock, whole bot matches played by the autoplayer (one JSON line per match), or one room
// match; and the developer scenes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/MatchSummary.h"
#include "app/mirefall/OnlineGame.h"
#include "app/mirefall/ReplayViewer.h"
#include "app/mirefall/ScreenRoomMatch.h"
#include "app/mirefall/ServerMatch.h"
#include "app/mirefall/TutorialMenuScene.h"
#include "app/screen/MatchScreen.h"
#include "app/screen/RunMatchOnScreen.h"
#include "app/screen/WindowCheck.h"
#include "common/records/EnumNames.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/render/RenderLoop.h"
#include "game/meta/MetaPrefabs.h"
#include "game/meta/MetaShowcase.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/recognition/lab/RecognizerLabScene.h"
#include "game/replay/RecordShelf.h"
#include "game/tutorial/TutorialHostScene.h"
#include "game/tutorial/match/TutorialGameManager.h"
#include "game/tutorial/match/TutorialMatchBuilder.h"
#include "game/tutorial/match/TutorialMatchRun.h"

namespace {

// Neighbouring string literals join into one text, so every line but the last needs its own \n;
// puts adds the final one. The text goes to stdout both for --help, which ends with status 0, and
// for an unknown option, which ends with 2.
void PrintUsage() {
    std::puts(
        "usage: mirefall [--autoplay] [--skill S] [--seed N] [--weapon W] [--level L]\n"
        "       mirefall [--autoplay] --room-server HOST:PORT (--create | --join NAME) [--name "
        "NICK]\n"
        "       mirefall --screenshot FILE.png --at S [match options]\n"
        "       mirefall [--headless] --scene RecognizerLab\n"
        "       mirefall [--headless] [--autoplay] --scene TutorialGameScene\n"
        "       mirefall --scene TutorialHost | TutorialWalk | TutorialMenu | TutorialMenuWeapons\n"
        "       mirefall --services URL [--identity URL] [--headless] [--autoplay] [--name NAME]\n"
        "                [--room-server HOST:PORT] [--matches M] [--match-seconds S]\n"
        "       mirefall --headless [--seconds S]\n"
        "       mirefall --replay FILE|last [--headless] [--speed X] [--screenshot F --at S]\n"
        "       mirefall --headless --bot --autoplay [--skill S] [--seed N] [--matches M]\n"
        "       mirefall --headless [--autoplay] --room-server HOST:PORT (--create | --join NAME)\n"
        "                [--name NICK] [--match-seconds S] [--wait S] [--skill S] [--seed N]\n"
        "       (matches also take [--weapon W] [--bot-weapon W] [--level L])\n"
        "  (no --headless) a match in a window, against the bot or, with --room-server, against\n"
        "                 the other client in the room; draw with the mouse\n"
        "  --screenshot F draw the match offscreen and save the frame at --at seconds as PNG F\n"
        "  --at S         seconds of game time before the screenshot (default 5)\n"
        "  --scene NAME   open a scene: RecognizerLab (the recogniser's test bench),\n"
        "                 TutorialGameScene (the first-run match; headless it prints one JSON\n"
        "                 line), TutorialHost (the tutorial overlay over a stand-in menu),\n"
        "                 TutorialWalk (the same, walking itself through the phases),\n"
        "                 TutorialMenu and TutorialMenuWeapons (the walk over the real menu\n"
        "                 on a new player's account, from the chest page or the weapons)\n"
        "  --headless     run without a window on the virtual clock\n"
        "  --seconds S    simulated seconds to run an empty scene (default 10)\n"
        "  --bot          play bot matches (one JSON line per match)\n"
        "  --autoplay     someone draws for the local player\n"
        "  --idle         with --services and --autoplay: the buttons are pressed, nobody draws\n"
        "  --menu-action A  with --services and --autoplay: on the menu press play (default),\n"
        "                 leaderboard, news, settings, or none\n"
        "  --leave-at-phase P  with --services and --autoplay: close the game once the first\n"
        "                 run's walk over the menu reaches phase P (1 to 10)\n"
        "  --skill S      the autoplayer's skill, 0 (beginner) to 1 (expert), default 0.5\n"
        "  --seed N       seed of the first match (default: a fresh one, printed with the\n"
        "                 result); match k uses N + k\n"
        "  --matches M    number of matches (default 1)\n"
        "  --record-dir D headless bot matches and room-server matches write their records\n"
        "                 into folder D\n"
        "  --replay FILE  play a match record again (last: the newest of the player's own); on\n"
        "                 screen space pauses, up/down change the speed, left/right seek 10 s;\n"
        "                 headless it prints the end it reaches beside the recorded one\n"
        "  --speed X      the replay's speed: 0.25, 0.5, 1, 2, 4 or 8 (default 1)\n"
        "  --json         headless bot matches print only their JSON lines (default: a line\n"
        "                 for a person, then the JSON line)\n"
        "  --bot-reaction MIN:MAX  the bot's delay range in seconds instead of the authored one\n"
        "  --room-server HOST:PORT[,PORT...]  play one match against another client through a "
        "room\n"
        "                 server; with several ports each connection picks one of them at random\n"
        "  --create       create a room (its name is printed first, as {\"room\": \"NAME\"})\n"
        "  --join NAME    join the room of that name\n"
        "  --name NICK    the player's nickname in the room (default Player)\n"
        "  --match-seconds S  the match clock (default 180)\n"
        "  --wait S       seconds to wait for the connection, the room and the opponent (default "
        "60)\n"
        "  --weapon W     the local player's weapon (default Default): Default, QuantumFreeze,\n"
        "                 TimeLag, DevolveParticle, EctoBlast, LaserBeam, EctoRadiation,\n"
        "                 PhotonWave, SingleNote or DualShot\n"
        "  --bot-weapon W the bot's weapon instead of its drawn loadout\n"
        "  --level L      both weapons' level (default 1)\n"
        "  --services URL the web service (and, without --identity, the identity service): sign "
        "in,\n"
        "                 then the menu, whose play button finds a match (also "
        "MIREFALL_SERVICES);\n"
        "                 with --room-server the menu meets other players there, else the bot;\n"
        "                 headless, --matches M matches are played from the menu\n"
        "  --verbose      write the game's log to stderr\n"
        "  Without a display a window match plays headless with the autoplayer instead; other\n"
        "  window runs end with status 2.");
}

// Succeeds only when the whole text is a number: "2.5" passes, while "2.5s" stops at the s and an
// empty text leaves end at the start. The output is written even on failure, so a caller must not
// go on with it after false.
bool ParseDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0';
}

// Decimal digits only, with the same whole-text rule as ParseDouble. A number too large for long
// long is pinned to the type's limit rather than reported here, and the range check that follows
// each call then refuses it.
bool ParseLong(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && end != text && *end == '\0';
}

// Shared by the three places that can refuse an address, so that they all say the same.
constexpr const char* RoomServerAdvice =
    "--room-server needs HOST:PORT[,PORT...] with distinct ports from 1 to 65535";

// Returns the status for a refused command line, so a caller can print and leave in one statement
// with return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "mirefall: %s\n", message.c_str());
    return 2;
}

// Built from the enum's own member table, so a weapon added there shows up in the error message by
// itself. The separator is put before each name but the first.
std::string WeaponNames() {
    std::string names;
    for (const auto& m : Corvane::Core::EnumInfo<Corvane::Core::WeaponType>::members)
        names += (names.empty() ? "" : ", ") + std::string(m.name);
    return names;
}

// A seed nobody chose, positive so that it reads well and survives N + k for a few matches.
int32_t FreshSeed() {
    std::random_device device;
    // The upper bound is 1073741824. Even with the largest --matches, 100000, the last seed is
    // 1073841823, well below the 32-bit limit of 2147483647.
    return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(1, 1 << 30)(device));
}

// The room part of a match through a room server, headless or on screen; 0, or the exit code
// of a refusal (already told).
int RoomSettings(const std::string& address, bool create, const std::string& joinName,
                 const std::string& nickName, double waitSeconds, double matchSeconds,
                 const Mirefall::MatchOptions& match, Mirefall::ServerMatchSettings& out) {
    // Run has already refused --create together with --join, so after this check exactly one of
    // the two is set.
    if (!create && joinName.empty()) return Fail("--room-server needs --create or --join NAME");
    if (!Mirefall::ServerMatch::ParseAddress(address, out.host, out.port, out.morePorts))
        return Fail(RoomServerAdvice);
    // The address is held twice: ServerMatch::Play connects with the outer fields, while the
    // phone's settings carry their own copy. Both are filled here so that they cannot differ.
    out.phone.serverHost = out.host;
    out.phone.serverPort = out.port;
    out.phone.serverMorePorts = out.morePorts;
    out.phone.create = create;
    out.phone.joinRoomName = joinName;
    out.phone.nickName = nickName;
    out.phone.waitSeconds = waitSeconds;
    out.phone.match = match;
    // matchOptions leaves the match clock alone, so this is where --match-seconds enters a room
    // match. It must come after the line that copies the whole options, which would overwrite it.
    out.phone.match.matchSeconds = static_cast<float>(matchSeconds);
    // Both sides of a room match carry their own loadout; the bot's has no say.
    out.phone.match.botWeapon.reset();
    return 0;
}

// A developer scene in a window, offscreen for a screenshot, or headless for some seconds; the
// first-run match headless is played to its end. The tutorial's scenes keep their stored
// settings for the run only: trying them never moves the player's own tutorial.
int RunScene(const std::string& name, bool headless, double seconds, const std::string& screenshot,
             double screenshotAt, const Mirefall::MatchOptions& match, bool verbose) {
    using Corvane::Gameplay::TutorialMatchBuilder;
    // All scenes are registered before the name is looked up, so that IsRegistered below can tell
    // a mistyped name from a real one.
    PatternRecognition::RecognizerLabScene::Register();
    Corvane::Core::TutorialHostScene::Register();
    // Empty until the first-run match is built, when the callback below fills it in. The callbacks
    // hold it by reference, which works because this function does not return before the frame
    // loop has ended.
    Engine::Ref<PatternRecognition::S_DrawArea> drawArea;
    Corvane::Gameplay::MatchContext tutorial;
    tutorial.options = match;
    TutorialMatchBuilder::Register(tutorial,
                                   [&drawArea, headless](Corvane::Gameplay::TutorialMatchScene& t) {
                                       drawArea = t.match.drawArea;
                                       if (!headless) Mirefall::MatchScreen::Attach(t.match);
                                   });
    Corvane::Menu::MetaShowcase::Register();
    Mirefall::TutorialMenuScene::Register();
    if (!Engine::SceneManager::IsRegistered(name)) return Fail("--scene: no scene of that name");
    std::optional<Engine::TemporarySettings> temporarySettings;
    // rfind with position 0 is a starts-with test, so this covers TutorialGameScene, TutorialHost,
    // TutorialWalk and both TutorialMenu scenes. The temporary settings have to exist before the
    // first PlayerPrefs write further down, or that write would reach the player's own store.
    if (name.rfind("Tutorial", 0) == 0) {
        temporarySettings.emplace();
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
    }
    if (name == TutorialMatchBuilder::SceneName) {
        Engine::PlayerPrefs::SetString("PhotonId",
                                       Corvane::Gameplay::Scene::TutorialGameManager::TutorialRoom);
        // The headless first-run match is played and reported here, before the audio, clock and
        // runtime for the other scenes are made; --seconds has no say in it.
        if (headless) {
            std::printf("%s\n", Corvane::Gameplay::TutorialMatchRun::Play(match).ToJson().c_str());
            return 0;
        }
    }
    // A screenshot is taken at a moment of game time, so it uses the virtual clock as a headless
    // run does and need not wait for real seconds to pass.
    const bool virtualClock = headless || !screenshot.empty();
    // The real menu plays its sounds; nobody hears a developer scene's.
    std::unique_ptr<Engine::AudioDevice> audio;
    // Another starts-with test: TutorialMenuWeapons begins with TutorialMenu, so both menu scenes
    // get the device. It is declared before the runtime and is therefore destroyed after it.
    if (name.rfind(Mirefall::TutorialMenuScene::SceneName, 0) == 0)
        audio = Engine::SdlAudioDevice::OpenCurrent(true);
    std::unique_ptr<Engine::Clock> clock;
    if (virtualClock)
        clock = std::make_unique<Engine::VirtualClock>();
    else
        clock = std::make_unique<Engine::RealClock>();
    Engine::Runtime runtime(std::move(clock));
    Engine::SceneManager::LoadScene(name);
    Engine::RenderLoopOptions loop;
    // Headless wins over a screenshot path here, and a window is what remains when neither was
    // asked for.
    loop.mode = headless             ? Engine::RenderMode::Headless
                : screenshot.empty() ? Engine::RenderMode::Window
                                     : Engine::RenderMode::Offscreen;
    loop.screenshotPath = screenshot;
    loop.screenshotAt = screenshotAt;
    // Only a headless scene is bounded by --seconds; a window and a screenshot run have ends of
    // their own.
    loop.maxSeconds = headless ? seconds : 0.0;
    loop.clearColor = Engine::Color::FromRgb(0x0B0819);
    return Engine::RunFrameLoop(runtime, loop, [&drawArea](Engine::RenderLoop& frames) {
        // Strokes go to the first-run match's drawing area, once there is one.
        frames.AddPointerListener([&drawArea](const Engine::PointerEvent& e) {
            // The reference is read at each event rather than once at the start, because the
            // drawing area may appear only after the loop is running.
            Mirefall::SendPointerToDrawArea(e, drawArea.get());
        });
    });
}

int Run(int argc, char** argv) {
    Corvane::Menu::MetaPrefabs::RegisterAll();
    // These defaults hold for options that are not given; the usage text repeats several of them,
    // so a change here needs one there too.
    bool headless = false, bot = false, autoplay = false, verbose = false, json = false;
    bool idle = false;
    std::string menuAction = "play";
    std::optional<int> leaveAtTutorialPhase;
    double seconds = 10.0, skill = 0.5;
    long long seed = 1, matches = 1;
    // Kept apart from the seed itself, since any 32-bit value, 1 included, is one the user may
    // have chosen.
    bool seedGiven = false;
    std::optional<std::pair<float, float>> botReaction;
    std::string roomServer, joinName, nickName = "Player";
    bool create = false;
    double matchSeconds = 180.0, waitSeconds = 60.0;
    Corvane::Core::WeaponType weapon = Corvane::Core::WeaponType::Default;
    std::optional<Corvane::Core::WeaponType> botWeapon;
    long long level = 1;
    std::string screenshot, sceneName, services, identity, replayFile, recordDir;
    double replaySpeed = 1.0;
    double screenshotAt = 5.0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Each option that takes a value tests this before it moves i, so argv is never read past
        // its end. The value is taken as it comes: "--name --create" makes the nickname "--create"
        // and creates no room.
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--bot") {
            bot = true;
        } else if (arg == "--autoplay") {
            autoplay = true;
        } else if (arg == "--idle") {
            idle = true;
        } else if (arg == "--menu-action") {
            // A missing value becomes an empty text, which the list of allowed actions then
            // refuses with the same message as a wrong one.
            std::string a = hasValue ? argv[++i] : "";
            if (a != "play" && a != "leaderboard" && a != "news" && a != "settings" && a != "none")
                return Fail("--menu-action needs play, leaderboard, news, settings or none");
            menuAction = a;
        } else if (arg == "--leave-at-phase") {
            long long phase = 0;
            if (!hasValue || !ParseLong(argv[++i], phase) || phase < 1 || phase > 10)
                return Fail("--leave-at-phase needs a phase of the first run's walk, 1 to 10");
            leaveAtTutorialPhase = static_cast<int>(phase);
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--seconds") {
            if (!hasValue || !ParseDouble(argv[++i], seconds) || seconds < 0)
                return Fail("--seconds needs a non-negative number");
        } else if (arg == "--skill") {
            if (!hasValue || !ParseDouble(argv[++i], skill) || skill < 0 || skill > 1)
                return Fail("--skill needs a number from 0 to 1");
        } else if (arg == "--seed") {
            // The seed is parsed as 64 bits and checked against the 32-bit range, so that
            // 2147483648 is refused instead of turning into a negative seed.
            if (!hasValue || !ParseLong(argv[++i], seed) || seed < INT32_MIN || seed > INT32_MAX)
                return Fail("--seed needs a 32-bit integer");
            seedGiven = true;
        } else if (arg == "--matches") {
            if (!hasValue || !ParseLong(argv[++i], matches) || matches < 1 || matches > 100000)
                return Fail("--matches needs a whole number from 1 to 100000");
        } else if (arg == "--bot-reaction") {
            double lo = 0, hi = 0;
            std::string range = hasValue ? argv[++i] : "";
            // "0.5:1.2" gives 0.5 and 1.2. A lone "1" has no colon, "0:1" has a minimum that is
            // not positive and "2:1" runs backwards, so all three are refused.
            size_t colon = range.find(':');
            if (colon == std::string::npos || !ParseDouble(range.substr(0, colon).c_str(), lo) ||
                !ParseDouble(range.substr(colon + 1).c_str(), hi) || lo <= 0 || hi < lo)
                return Fail("--bot-reaction needs MIN:MAX, positive seconds with MIN <= MAX");
            botReaction = std::make_pair(static_cast<float>(lo), static_cast<float>(hi));
        } else if (arg == "--room-server") {
            if (!hasValue) return Fail(RoomServerAdvice);
            roomServer = argv[++i];
        } else if (arg == "--create") {
            create = true;
        } else if (arg == "--join") {
            // Looks at the first character of the next argument without taking it, so an empty
            // name is refused as well as a missing one. That matters because an empty joinName
            // later means that --join was not given.
            if (!hasValue || !*argv[i + 1]) return Fail("--join needs a room name");
            joinName = argv[++i];
        } else if (arg == "--name") {
            if (!hasValue || !*argv[i + 1]) return Fail("--name needs a nickname");
            nickName = argv[++i];
        } else if (arg == "--match-seconds") {
            if (!hasValue || !ParseDouble(argv[++i], matchSeconds) || matchSeconds < 1 ||
                matchSeconds > 3600)
                return Fail("--match-seconds needs a number from 1 to 3600");
        } else if (arg == "--wait") {
            if (!hasValue || !ParseDouble(argv[++i], waitSeconds) || waitSeconds <= 0 ||
                waitSeconds > 3600)
                return Fail("--wait needs a number of seconds up to 3600");
        } else if (arg == "--weapon" || arg == "--bot-weapon") {
            // A missing value and an unknown name both end up as an empty optional, so one check
            // serves both, and one branch serves both options.
            auto parsed = hasValue
                              ? Corvane::Core::EnumFromName<Corvane::Core::WeaponType>(argv[++i])
                              : std::nullopt;
            if (!parsed) return Fail(arg + " needs a weapon name: one of " + WeaponNames());
            if (arg == "--weapon")
                weapon = *parsed;
            else
                botWeapon = parsed;
        } else if (arg == "--level") {
            if (!hasValue || !ParseLong(argv[++i], level) || level < 1 || level > 50)
                return Fail("--level needs a whole number from 1 to 50");
        } else if (arg == "--screenshot") {
            if (!hasValue || !*argv[i + 1]) return Fail("--screenshot needs a PNG file path");
            screenshot = argv[++i];
        } else if (arg == "--at") {
            if (!hasValue || !ParseDouble(argv[++i], screenshotAt) || screenshotAt < 0 ||
                screenshotAt > 3600)
                return Fail("--at needs a number of seconds from 0 to 3600");
        } else if (arg == "--scene") {
            if (!hasValue || !*argv[i + 1]) return Fail("--scene needs a scene name");
            sceneName = argv[++i];
        } else if (arg == "--services" || arg == "--identity") {
            // The two options share a branch; the conditional expression below picks which of the
            // two strings receives the value.
            if (!hasValue || !*argv[i + 1]) return Fail("--services and --identity need a URL");
            (arg == "--services" ? services : identity) = argv[++i];
        } else if (arg == "--replay") {
            if (!hasValue || !*argv[i + 1]) return Fail("--replay needs a record file (or last)");
            replayFile = argv[++i];
        } else if (arg == "--speed") {
            // Comparing doubles with != is exact here, because all six speeds are powers of two
            // and have no rounding error.
            if (!hasValue || !ParseDouble(argv[++i], replaySpeed) ||
                (replaySpeed != 0.25 && replaySpeed != 0.5 && replaySpeed != 1 &&
                 replaySpeed != 2 && replaySpeed != 4 && replaySpeed != 8))
                return Fail("--speed needs one of 0.25, 0.5, 1, 2, 4, 8");
        } else if (arg == "--record-dir") {
            if (!hasValue || !*argv[i + 1]) return Fail("--record-dir needs a folder");
            recordDir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "mirefall: unknown option '%s'\n", arg.c_str());
            PrintUsage();
            return 2;
        }
    }
    // Checked after the loop, so that the order in which the two options were given does not
    // matter.
    if (create && !joinName.empty())
        return Fail("--create and --join exclude each other: give one, not both");
    // What every kind of match takes from the command line.
    auto matchOptions = [&](long long matchSeed) {
        Mirefall::MatchOptions options;
        // Going through uint32_t lets a seed that runs past the top of the range wrap: 2147483647
        // plus 1 becomes -2147483648.
        options.seed = static_cast<int32_t>(static_cast<uint32_t>(matchSeed));
        options.skill = static_cast<float>(skill);
        options.autoplay = autoplay;
        options.playerName = nickName;
        options.botReaction = botReaction;
        options.localWeapon = weapon;
        // One --level serves both sides; the bot's level is set from it a few lines below.
        options.localWeaponLevel = static_cast<int>(level);
        options.botWeapon = botWeapon;
        options.botWeaponLevel = static_cast<int>(level);
        return options;
    };
    // Headless bot matches, also what a window match becomes where no window can be seen.
    auto playBotMatches = [&] {
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
        // Headless runs keep their stored settings (the bot's learning among them) for the run
        // only: they never touch the player's own.
        Engine::TemporarySettings settings;
        // Loaded once and passed to each match by pointer, so a long series does not load the
        // tables again for every match.
        const Corvane::Gameplay::MatchTables tables = Corvane::Gameplay::MatchTables::Load();
        for (long long k = 0; k < matches; ++k) {
            // With --seed 7 --matches 3 the seeds are 7, 8 and 9. Match 9 can thus be played again
            // alone with --seed 9.
            const Mirefall::MatchOptions options = matchOptions(seed + k);
            Mirefall::Replay::MatchRecord record;
            // A null record pointer asks for no recording; the record is filled only when there is
            // a folder to write it to.
            Mirefall::MatchReport report = Mirefall::HeadlessMatch::Play(
                options, &tables, recordDir.empty() ? nullptr : &record);
            if (!recordDir.empty()) {
                std::string error;
                const std::string file =
                    recordDir + "/match-" + std::to_string(options.seed) + ".mfreplay";
                // The seed in the name keeps the files of one run apart. A failed write ends the
                // whole series with status 2, before this match's lines are printed.
                if (!Corvane::Gameplay::RecordShelf::Write(file, record, error)) return Fail(error);
            }
            if (!json)
                std::printf("%s\n", Mirefall::MatchSummary(report, options.startingHp).c_str());
            std::printf("%s\n", report.ToJson().c_str());
            // Flushed after each match, so that a reader on a pipe gets every result as it comes
            // and not at the end of the series.
            std::fflush(stdout);
        }
        return 0;
    };
    // A window nobody can see would run for ever, invisible.
    const std::string noWindow =
        headless || !screenshot.empty() ? std::string() : Mirefall::WhyNoWindow();
    // Only meaningful while noWindow is not empty; each use below tests that first. An empty
    // noWindow means that a window can be opened or that none is needed.
    const std::string noWindowAdvice = noWindow +
                                       "; add --headless, or --screenshot FILE.png to "
                                       "draw offscreen";
    // The kinds of run are tried in a fixed order: replay, scene, menu with services, window
    // match, headless room match, empty scene, bot matches. Each branch returns, so an earlier
    // kind wins when options for several are given.
    if (!replayFile.empty()) {
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
        Mirefall::ReplayViewOptions replay;
        replay.file = replayFile;
        // "last" is a reserved word here: a record file of exactly that name needs a path such as
        // ./last.
        if (replayFile == "last") {
            auto last = Corvane::Gameplay::RecordShelf().Latest();
            if (!last) return Fail("no match record is kept yet; play a match first");
            replay.file = last->string();
        }
        replay.headless = headless;
        replay.speed = replaySpeed;
        if (!screenshot.empty()) {
            if (headless) return Fail("--screenshot draws offscreen by itself; drop --headless");
            replay.loop.mode = Engine::RenderMode::Offscreen;
            replay.loop.screenshotPath = screenshot;
            replay.loop.screenshotAt = screenshotAt;
        } else if (!headless && !noWindow.empty()) {
            // A replay needs nobody to draw, so without a display it goes on headless and still
            // reports the end it reaches.
            std::fprintf(stderr, "mirefall: %s; replaying headless instead\n", noWindow.c_str());
            replay.headless = true;
        }
        return Mirefall::ReplayViewer::Run(replay, stdout);
    }
    if (!sceneName.empty()) {
        if (!noWindow.empty()) return Fail(noWindowAdvice);
        // The fresh seed is drawn here because the general one is drawn only after this branch.
        return RunScene(sceneName, headless, seconds, screenshot, screenshotAt,
                        matchOptions(seedGiven ? seed : FreshSeed()), verbose);
    }
    if (!seedGiven) seed = FreshSeed();
    // With the services, a room server is where the menu's matchmaking meets other players.
    const bool menuRooms = !roomServer.empty() && !create && joinName.empty();
    // --bot also turns the menu off, so plain bot matches can still be run where the services are
    // configured outside the command line.
    if ((!services.empty() || Mirefall::OnlineGame::Configured()) && !bot &&
        (roomServer.empty() || menuRooms)) {
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
        Mirefall::OnlineGameOptions online;
        online.servicesUrl = services;
        online.identityUrl = identity;
        online.headless = headless;
        online.autoplay = autoplay;
        online.idle = idle;
        online.menuAction = menuAction;
        online.leaveAtTutorialPhase = leaveAtTutorialPhase;
        if (!headless && screenshot.empty() && !noWindow.empty()) {
            // The same rule as the bot match: nobody could see the window, so play headless.
            std::fprintf(stderr, "mirefall: %s; signing in and playing headless instead\n",
                         noWindow.c_str());
            online.headless = true;
            // The autoplayer is switched on with it, as nobody could press the menu's buttons or
            // draw in a headless run.
            online.autoplay = true;
        }
        online.playerName = nickName;
        online.skill = static_cast<float>(skill);
        online.seed = static_cast<int32_t>(seed);
        online.matches = static_cast<int>(matches);
        online.matchSeconds = static_cast<float>(matchSeconds);
        // The address is optional here, and an empty one must skip the parser, which would refuse
        // it.
        if (!roomServer.empty() &&
            !Mirefall::ServerMatch::ParseAddress(roomServer, online.roomHost, online.roomPort,
                                                 online.roomMorePorts))
            return Fail(RoomServerAdvice);
        if (!screenshot.empty()) {
            online.loop.mode = Engine::RenderMode::Offscreen;
            online.loop.screenshotPath = screenshot;
            online.loop.screenshotAt = screenshotAt;
        }
        return Mirefall::OnlineGame::Run(online, stdout);
    }
    if (!headless) {
        if (bot) return Fail("--bot is for --headless runs; a window plays the bot by itself");
        // Reached when no services are in play; without a server address there is nowhere to
        // create or join a room.
        if (roomServer.empty() && (create || !joinName.empty()))
            return Fail("--create and --join need --room-server");
        if (roomServer.empty() && !noWindow.empty()) {
            std::fprintf(stderr, "mirefall: %s; playing a headless match against the bot instead\n",
                         noWindow.c_str());
            // Set before the call because nobody can draw headless; playBotMatches sees the new
            // value through the reference held by matchOptions.
            autoplay = true;
            return playBotMatches();
        }
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Warning);
        // The window game keeps the player's settings between runs, in the user's data folder
        // (the stores' default); a screenshot run is a tool's and keeps them for the run only.
        std::optional<Engine::TemporarySettings> temporarySettings;
        // Held in an optional of this scope, so the temporary settings last until the match and
        // everything after it have finished, and do not exist at all for a window run.
        if (!screenshot.empty()) temporarySettings.emplace();
        const Mirefall::MatchOptions match = matchOptions(seed);
        Engine::RenderLoopOptions loop;
        Mirefall::ScreenRunOptions run;
        if (!screenshot.empty()) {
            loop.mode = Engine::RenderMode::Offscreen;
            loop.screenshotPath = screenshot;
            loop.screenshotAt = screenshotAt;
        } else {
            // Only a window moves the mouse for the autoplayer; in a screenshot run the autoplay
            // choice travels in the match options alone.
            run.autoplayThroughMouse = autoplay;
        }
        if (roomServer.empty()) {
            Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(match, loop, run);
            // The player's last few matches are kept for `--replay last`.
            if (report.record && report.record->outcome) {
                auto saved = Corvane::Gameplay::RecordShelf().Save(*report.record);
                // The viewer opens the copy just saved, so a failed save means no replay. Its
                // status then becomes the status of the whole run.
                if (report.watchReplay && saved && screenshot.empty()) {
                    Mirefall::ReplayViewOptions replay;
                    replay.file = saved->string();
                    return Mirefall::ReplayViewer::Run(replay, stdout);
                }
                std::string error;
                if (!recordDir.empty() &&
                    !Corvane::Gameplay::RecordShelf::Write(
                        recordDir + "/match-" + std::to_string(match.seed) + ".mfreplay",
                        *report.record, error))
                    return Fail(error);
            }
            // The summary is for a person who has just played; a screenshot run and a run that
            // failed print none.
            if (screenshot.empty() && report.result == 0)
                std::printf("%s\n", Mirefall::MatchSummary(report.match, match.startingHp).c_str());
            return report.result;
        }

        Mirefall::ScreenRoomMatchSettings room;
        // A zero result falls through to the match; anything else is the exit status of a refusal
        // whose message is already on stderr.
        if (int failed = RoomSettings(roomServer, create, joinName, nickName, waitSeconds,
                                      matchSeconds, match, room.server))
            return failed;
        // Unlike the bot match above, a room match does not turn headless by itself. The check
        // comes after the room settings, so a wrong address is reported first.
        if (!noWindow.empty()) return Fail(noWindowAdvice);
        room.loop = loop;
        room.run = run;
        return Mirefall::ScreenRoomMatch::Play(room, stdout);
    }
    // From here on the run is headless, and a screenshot needs drawing.
    if (!screenshot.empty()) return Fail("--screenshot draws offscreen by itself; drop --headless");
    if (!roomServer.empty()) {
        if (bot) return Fail("--bot and --room-server exclude each other");
        Mirefall::ServerMatchSettings match;
        if (int failed = RoomSettings(roomServer, create, joinName, nickName, waitSeconds,
                                      matchSeconds, matchOptions(seed), match))
            return failed;
        Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
        // Must outlive the call to Play below, so that whatever the match stores goes to the
        // temporary settings.
        Engine::TemporarySettings settings;
        match.recordDir = recordDir;
        return Mirefall::ServerMatch::Play(match, stdout);
    }
    if (create || !joinName.empty()) return Fail("--create and --join need --room-server");
    // A headless room match has already returned above, so what is left with --autoplay but
    // without --bot would be the empty scene, where there is nothing to draw.
    if (autoplay && !bot) return Fail("--autoplay plays bot matches; add --bot or --room-server");

    if (!bot) {
        // The scene manager is used only after the runtime has been created, as in RunScene; the
        // scene's builder does nothing.
        Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
        Engine::SceneManager::Register("Empty", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene("Empty");
        // Steps of a sixtieth of a second on the virtual clock, so the default 10 seconds come to
        // about 600 frames and take no real waiting.
        runtime.Simulate(seconds, 1.0 / 60.0);
        std::printf("{\"scene\": \"%s\", \"frames\": %d, \"seconds\": %.3f}\n",
                    runtime.activeScene().name().c_str(), Engine::Time::frameCount(),
                    Engine::Time::time());
        return 0;
    }

    return playBotMatches();
}

}  // namespace

int main(int argc, char** argv) {
    // A start-up fault (no temporary folder anywhere) is a message and a status, not an abort.
    try {
        // An exception ends with status 1, which keeps it apart from the 2 of a refused command
        // line. Catching it here also lets the locals of Run be destroyed on the way out,
        // temporary settings included.
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirefall: %s\n", e.what());
        return 1;
    }
}
