/*
 * Runs the match clock and starts the end of the match when it runs out. A coroutine reads the
 * network time once, then counts physics steps and refreshes the text. At the end it sends a
 * message that comes back through the router to EndGameOnTimerEnd, or calls that method directly
 * when there is no sender. With a sender, RegisterMessageHandlers must therefore have run before
 * the time is up.
 */
#include "game/match/play/InGameTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/MatchEndSequence.h"

namespace Corvane::Gameplay::UI {

void InGameTimer::StartTimer() {
    if (clockDisplay && !clockDisplay->activeSelf()) clockDisplay->SetActive(true);
    // A restart replaces the running countdown; two of them would both write timeLeft and could
    // both announce the end.
    if (timerCo.IsRunning()) StopCoroutine(timerCo);
    timerCo = StartCoroutine(IeTimerCountdown());
}

void InGameTimer::StopTimer() {
    if (timerCo.IsRunning()) StopCoroutine(timerCo);
    timerCo = {};
}

Engine::Coroutine InGameTimer::IeTimerCountdown() {
    double initial = networkTime ? networkTime->Time() : Engine::Time::timeAsDouble();
    double end = initial + inGameTimeInSec;
    // Real time is noted next to the network time so that a later catch-up can measure from the
    // same moment.
    double realStart = Engine::Time::realtimeSinceStartupAsDouble();
    double clock = initial;
    timeLeft = inGameTimeInSec;
    while (true) {
        if (clock >= end) {
            if (messageSender)
                messageSender->Send({"EndGameOnTimerEnd", {}}, MessageTarget::All);
            else
                EndGameOnTimerEnd();
            co_return;
        }
        if (unfocused) {
            // Rebuilt from the start instead of adding the gap: 40 real seconds after the start
            // the clock is initial + 40, however many steps were counted. The end test sees the
            // new value on the next pass.
            clock = initial + (Engine::Time::realtimeSinceStartupAsDouble() - realStart);
            unfocused = false;
        }
        TimerTextUpdate();
        co_await Engine::WaitForFixedUpdate{};
        clock += Engine::Time::fixedDeltaTime();
        timeLeft = static_cast<float>(end - clock);
    }
}

InGameTimer::ClockFace InGameTimer::FaceOf(float secondsLeft) {
    // 125.7 seconds gives minutes 2 and seconds 5, shown as "02:05". Minutes wrap at 60, so a full
    // hour would show "00:00".
    return {static_cast<int>(std::floor(std::fmod(secondsLeft / 60.0f, 60.0f))),
            static_cast<int>(std::floor(std::fmod(secondsLeft, 60.0f)))};
}

std::string InGameTimer::FormatFace(ClockFace face) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", face.minutes, face.seconds);
    return text;
}

std::string InGameTimer::FormatClock(float secondsLeft) {
    return FormatFace(FaceOf(secondsLeft));
}

void InGameTimer::TimerTextUpdate() {
    // Below zero (a late step after a catch-up) the clock shows zero rather than "-1:-1".
    // The text changes once a second; formatting it every physics step is wasted work.
    ClockFace face = FaceOf(timeLeft > 0.0f ? timeLeft : 0.0f);
    // A fresh _shownFace holds -1 in both fields, which no real time produces, so the first update
    // formats the text.
    if (face != _shownFace || inGameTimerValue.empty()) {
        inGameTimerValue = FormatFace(face);
        _shownFace = face;
    }
    if (inGameTimerTxt) inGameTimerTxt->SetText(inGameTimerValue);
    if (std::ceil(timeLeft) <= 0.0f) Engine::Log::Info("End Game");
}

void InGameTimer::EndGameOnTimerEnd() {
    if (!gameSceneInst) return;
    gameSceneInst->EndGame([this] { PreUploadScoreCallback(); }, 1.0f);
}

void InGameTimer::PreUploadScoreCallback() {
    if (gameUiManager)
        gameUiManager->ShowPopUpText(Engine::Localisation::Get("InGame/InGameTimesUpHeader"), 100);
}

void InGameTimer::RegisterMessageHandlers(MatchMessageRouter& router) {
    router.Register("EndGameOnTimerEnd", {},
                    [self = Engine::Ref<InGameTimer>(this)](const std::vector<MessageArg>&,
                                                            const MessageInfo&) {
                        if (self) self->EndGameOnTimerEnd();
                    });
}

void InGameTimer::OnApplicationFocus(bool focused) {
    // Only losing the focus sets the flag; the countdown clears it after catching up, once physics
    // steps run again.
    if (!focused) unfocused = true;
}

}  // namespace Corvane::Gameplay::UI
