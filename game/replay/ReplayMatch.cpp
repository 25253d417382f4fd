/*
 * Replays a record by running the match code again from the same starting conditions and reading
 * the outcome from its tape. MakeRuntime comes first, since Build works in the current runtime;
 * Play then steps frames until the tape has ended or the frame limit is reached. For a room
 * record, a RoomTape supplies the client, readiness listener and clock that the match is built
 * with.
 */
#include "game/replay/ReplayMatch.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/bot/BotBehaviour.h"
#include "game/match/board/GameScene.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/replay/RoomTape.h"

namespace Corvane::Gameplay {

using Mirefall::Replay::MatchOutcome;
using Mirefall::Replay::MatchRecord;

std::unique_ptr<Engine::Runtime> ReplayMatch::MakeRuntime(const MatchRecord& record) {
    return std::make_unique<Engine::Runtime>(
        std::make_unique<Engine::VirtualClock>(record.startWallClockTicks));
}

ReplayScene ReplayMatch::Build(const MatchRecord& record, const MatchTables* tables) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    MatchRecording::RestoreStoredValues(record);
    for (uint32_t i = 0; i < record.framesBeforeMatch; ++i)
        runtime->RunFrame(FrameSeconds);
    // Seeded after the lead-in frames, so numbers drawn during them do not shift the sequence the
    // match sees.
    MatchRecording::SeedLocalRandom(record.localRandomSeed);

    ReplayScene scene;
    MatchContext context;
    context.options = MatchRecording::OptionsOf(record);
    if (record.room) {
        scene.room = RoomTape::Playing(record, runtime->clock(), scene.error);
        // The match root is still null here, which is how Play tells a failed build.
        if (!scene.room) return scene;
        context.options.room = scene.room->Client();
        context.options.globalPun = scene.room->Pun();
        context.networkTime = scene.room->Clock();
    } else if (record.roomMatch) {
        scene.error = "the room match's record holds no room side";
        return scene;
    }
    context.tables = tables;
    // The tape hands over what was drawn: no drawing area, no recogniser.
    context.pieces.drawing = false;
    // Used only when it has one entry per weapon; otherwise the context keeps its default. The
    // function holds its own copy of the list, so it does not depend on the record staying alive.
    if (record.powerUpKillsNeeded.size() == MatchRecord::WeaponCount) {
        auto kills = record.powerUpKillsNeeded;
        context.powerUpKillsNeeded = [kills](Core::WeaponType w) {
            auto i = static_cast<size_t>(w);
            return i < kills.size() ? static_cast<int>(kills[i]) : 1;
        };
    }
    scene.match = MatchBuilder::Build(context);
    if (scene.match.bot) {
        const float missRate = record.botMissRate;
        scene.match.bot->configuredMissRate = [missRate] { return missRate; };
    }
    scene.tape = scene.match.root->AddComponent<MatchTape>();
    scene.tape->Init(scene.match, MatchTape::Mode::Play, record);
    // Last, because the room tape needs the built match's services and a tape that is already set
    // up.
    if (scene.room) scene.room->Attach(scene.match, scene.tape);
    return scene;
}

void ReplayScene::Close() {
    if (match.root)
        if (Engine::Runtime* runtime = Engine::Runtime::Current())
            runtime->DestroyImmediate(match.root);
    match = MatchScene{};
    tape = nullptr;
    room.reset();
}

// A 90-second match at 60 frames a second would get (90 + 60) * 60 = 9000 frames.
uint32_t ReplayMatch::FrameLimit(const MatchRecord& record) {
    // The clock, the countdown before it and a generous margin.
    return static_cast<uint32_t>((record.matchSeconds + 60.0) * MatchRecord::FramesPerSecond);
}

std::optional<MatchOutcome> ReplayMatch::Play(const MatchRecord& record, const MatchTables* tables,
                                              std::string& error) {
    std::optional<MatchOutcome> outcome;
    {
        // Declared before the scene, so it is destroyed after it.
        auto runtime = MakeRuntime(record);
        ReplayScene scene = Build(record, tables);
        if (!scene.match.root) {
            error = scene.error;
            return std::nullopt;
        }
        Engine::Ref<MatchTape> tape(scene.tape);
        const uint32_t limit = FrameLimit(record);
        while (tape && !tape->Ended() && tape->frame() < limit)
            runtime->RunFrame(FrameSeconds);
        if (tape && tape->Ended())
            outcome = tape->record().outcome;
        else
            error = "the replayed match does not end";
        scene.Close();
    }
    Scene::GameScene::B = false;
    return outcome;
}

}  // namespace Corvane::Gameplay
