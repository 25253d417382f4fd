/*
 * Holds the match back until the tutorial's first phase reports that it is done, and moves the
 * stored walk on once the match has ended. Start ends in BeginStartUp, either through the
 * overlay's callback or directly when there is no overlay. Update then watches GameOngoing for the
 * end.
 */
#include "game/tutorial/match/TutorialGameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/tutorial/S_TutorialPlugin.h"

namespace Corvane::Gameplay::Scene {

using Core::S_TutorialPlugin;
using Phase = Core::TutorialLocalPhaseTracker;

void TutorialGameManager::Awake() {
    GameScene::Awake();
    SetOpponentDc(false);
}

void TutorialGameManager::Start() {
    if (startAlwaysBot) B = true;
    FindRoomHandler();
    if (onMatchSceneStarted) onMatchSceneStarted();
    if (Engine::PlayerPrefs::GetString("PhotonId") != TutorialRoom) {
        Engine::Log::Warning("TutorialGameManager: not on the tutorial road; the match waits");
        return;
    }
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    if (!overlay) overlay = overlayTemplate ? overlayTemplate() : S_TutorialPlugin::Ensure(nullptr);
    if (!overlay) {
        // Without panels to close nothing would ever start the match.
        Engine::Log::Error("TutorialGameManager: no tutorial overlay; starting the match");
        BeginStartUp();
        return;
    }
    overlay->SetCanvasParent(canvasParent.get());
    // The overlay outlives scene loads, so its callback may come after this object is gone; the
    // Ref turns that into a no-op.
    Engine::Ref<TutorialGameManager> self(this);
    overlay->ChangeTutorialLocalPhase(Phase::FIRST_TUTORIAL, [self] {
        if (self) self->BeginStartUp();
    });
}

void TutorialGameManager::BeginStartUp() {
    // Lets the start-up coroutine run once, however often the callback arrives.
    if (_startUpBegun) return;
    _startUpBegun = true;
    StartCoroutine(StartUpWait());
}

void TutorialGameManager::Update() {
    // GameOngoing is also false before the match begins, so the end counts only after it has been
    // true: the readings false, true, false hand over at the third.
    if (GameOngoing()) _sawOngoing = true;
    if (!_sawOngoing || GameOngoing() || _handedToMenu) return;
    // The match is over: back in the menu the walk goes on at the chest page, also after a
    // restart in between.
    _handedToMenu = true;
    if (S_TutorialPlugin* overlay = S_TutorialPlugin::Instance())
        overlay->InitializePhase(Phase::FORCED_TO_GACHA_PANEL);
    else
        Engine::PlayerPrefs::SetInt(S_TutorialPlugin::StoredPhaseKey,
                                    static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
    Engine::PlayerPrefs::Save();
}

}  // namespace Corvane::Gameplay::Scene
