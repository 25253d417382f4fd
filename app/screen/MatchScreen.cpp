/*
 * Builds the picture and sound layer over an assembled match in one pass, then follows it each
 * frame. Attach hangs a component under the match root and makes camera, board, power-ups,
 * figures, piece dresser, trail, heads-up layer and results popup in that order, wiring later
 * parts to earlier ones such as the shake. Of the match itself only the root is required; other
 * parts are tested before they are dereferenced. LateUpdate copies the world camera into the touch
 * camera, fills in a missing chest picture and starts the music once the audio manager is there.
 */
#include "app/screen/MatchScreen.h"

#include <memory>

#include "app/mirefall/HeadlessMatch.h"
#include "app/screen/BoardLook.h"
#include "app/screen/PieceDresser.h"
#include "app/screen/ScreenHud.h"
#include "app/screen/TrailLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/WorldCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGate.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/CameraShakeEffect.h"
#include "game/match/presentation/LocalPlayerFigure.h"
#include "game/match/presentation/MatchHud.h"
#include "game/match/presentation/MatchHudBuilder.h"
#include "game/match/presentation/OpponentPlayerFigure.h"
#include "game/match/presentation/PlayerFigureBuilder.h"
#include "game/match/presentation/PlayersAvatarPresenter.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/results/EndGamePopupBuilder.h"
#include "game/match/scriptable/CharactersDataScriptable.h"
#include "game/match/scriptable/WeaponDataScriptable.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/powerups/EffectsManager.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/UiPrefabs.h"

namespace Mirefall {

using Engine::GameObject;
namespace UI = Corvane::Gameplay::UI;
namespace Scriptable = Corvane::Gameplay::Scriptable;

namespace {

constexpr int HudSortingOrder = 100;

// Loaded on the first call and kept for the rest of the process, so the pointer the avatar
// presenter holds stays valid. A failed load is logged once and leaves a default-made table; it is
// not tried again.
const Scriptable::CharactersDataScriptable& Characters() {
    static const Scriptable::CharactersDataScriptable table = [] {
        std::string error;
        auto loaded = Scriptable::CharactersDataScriptable::LoadDefault(&error);
        if (!loaded) Engine::Log::Error("MatchScreen: character table: " + error);
        return loaded ? *loaded : Scriptable::CharactersDataScriptable{};
    }();
    return table;
}

// Same scheme as Characters: one load attempt, then the same object for every caller.
const Scriptable::WeaponDataScriptable& Weapons() {
    static const Scriptable::WeaponDataScriptable table = [] {
        std::string error;
        auto loaded = Scriptable::WeaponDataScriptable::LoadDefault(&error);
        if (!loaded) Engine::Log::Error("MatchScreen: weapon table: " + error);
        return loaded ? *loaded : Scriptable::WeaponDataScriptable{};
    }();
    return table;
}

// A sound asked for while there is no audio manager is dropped, so this function can be handed out
// as a hook before one exists.
void PlayByName(std::string_view sfx) {
    if (Corvane::Core::S_AudioManager::IsAvailable())
        Corvane::Core::S_AudioManager::PlaySoundByName(sfx);
}

}  // namespace

// Images are recognised by the sprite the builder gave them, so this has to run after the popup is
// built and before anything else changes those sprites.
void MatchScreen::UseResultPictures(UI::EndGamePopup& popup) {
    using B = UI::EndGamePopupBuilder;
    // These fields come first because the loop reads drawBg and the trophy gain and loss paths
    // back from the popup.
    popup.winBg = "Sprites/Results/BgWin.svg";
    popup.loseBg = "Sprites/Results/BgLose.svg";
    popup.drawBg = "Sprites/Results/BgDraw.svg";
    popup.gainTrophySprite = "Sprites/Icons/TrophyGain.svg";
    popup.lossTrophySprite = "Sprites/Icons/TrophyLoss.svg";
    for (auto* image : popup.gameObject().GetComponentsInChildren<Engine::Image>(true)) {
        const std::string& sprite = image->sprite();
        const std::string& name = image->gameObject().name();
        if (sprite == B::StarSprite) {
            image->SetSprite("Sprites/Results/StarFilled.svg");
        } else if (sprite == B::BannerSprite) {
            // The banners share one builder sprite, so the object's name tells them apart; any
            // name other than WonBanner or LostBanner gets the draw banner.
            image->SetSprite(name == "WonBanner"    ? "Sprites/Results/BannerWin.svg"
                             : name == "LostBanner" ? "Sprites/Results/BannerLose.svg"
                                                    : "Sprites/Results/BannerDraw.svg");
            image->SetColor(Engine::Color::white());
        } else if (sprite == B::DrawBgSprite || sprite == B::WinBgSprite ||
                   sprite == B::LoseBgSprite) {
            // Whichever background the builder put there, the image starts on the draw picture;
            // the win and lose paths are left in the popup's fields.
            image->SetSprite(popup.drawBg);
            image->SetColor(Engine::Color::white());
        } else if (sprite == B::TrophySprite) {
            image->SetSprite("Sprites/Icons/Trophy.svg");
            image->SetColor(Engine::Color::white());
        } else if (sprite == B::GainTrophySprite) {
            image->SetSprite(popup.gainTrophySprite);
        } else if (sprite == B::LossTrophySprite) {
            image->SetSprite(popup.lossTrophySprite);
        }
    }
}

MatchScreen* MatchScreen::Attach(MatchScene& m, const MatchScreenOptions& options) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Tested before BeginBatch, so this early return neither makes an object nor leaves a batch
    // open.
    if (!m.root || !runtime) return nullptr;
    // Every path from here on has to reach the EndBatch at the bottom; an added early return would
    // need its own.
    runtime->BeginBatch();
    GameObject* object = GameObject::Create("MatchScreen", m.root);
    auto* screen = object->AddComponent<MatchScreen>();
    screen->_sounds = options.sounds;

    // Camera, with the shake moving it.
    screen->cameraObject = GameObject::Create("MainCamera", m.root);
    screen->cameraObject->AddComponent<Engine::WorldCamera>()->orthographicSize = OrthographicSize;
    auto* shake = screen->cameraObject->AddComponent<UI::CameraShakeEffect>();
    shake->shakeIntensity = 0.35f;

    // A bot match names its opponent the way an unnamed room player is named.
    if (m.players && m.players->GetOpponentName().empty())
        m.players->SetOpponentName(UI::MatchHud::DefaultOpponentName);
    // Without a spawner the barriers are drawn at 20, the distance OrthographicSize is chosen for.
    float barrier = m.spawner ? static_cast<float>(m.spawner->targetAbsPosition) : 20.0f;
    screen->board = BoardLook::Build(m.root, m.lanes, m.gates, barrier);

    Corvane::Gameplay::PowerUps::PowerUpsBuilder::AddTo(m.root, options.powerUps);

    // The figures, dressed once the match is set up.
    if (m.shooting && m.shooting->localPlayerCharacter && m.shooting->opponentPlayerCharacter) {
        // The presenter is made only when both characters exist, because attaching the figures
        // dereferences both.
        auto* presenter = object->AddComponent<Corvane::Gameplay::PlayersAvatarPresenter>();
        presenter->playersManager = m.players;
        presenter->localCharacter = m.shooting->localPlayerCharacter;
        presenter->opponentCharacter = m.shooting->opponentPlayerCharacter;
        presenter->localFigure =
            Corvane::Gameplay::PlayerFigureBuilder::AttachLocal(*m.shooting->localPlayerCharacter);
        presenter->opponentFigure = Corvane::Gameplay::PlayerFigureBuilder::AttachOpponent(
            *m.shooting->opponentPlayerCharacter);
        presenter->charactersData = &Characters();
        presenter->weaponData = &Weapons();
    }

    screen->pieces = object->AddComponent<PieceDresser>();
    // Without a scope the dresser's pool search finds nothing, and no piece would get a picture.
    screen->pieces->scope = m.root;
    if (options.sounds) screen->pieces->playSfx = PlayByName;
    if (m.drawArea) {
        // The drawing area keeps a pointer to a member of this component, so the component must
        // live as long as the area uses its camera. LateUpdate changes the camera in place, and
        // the pointer need not be set again.
        m.drawArea->mainCamera = &screen->_camera;
        screen->trail = object->AddComponent<TrailLook>();
        screen->trail->drawArea = m.drawArea;
    }

    // The heads-up layer and the results screen over it.
    GameObject* canvas =
        Corvane::Core::UiPrefabs::BuildCanvas("MatchScreenCanvas", HudSortingOrder);
    canvas->transform().SetParent(&m.root->transform(), false);
    // With no play links hud stays null, and the band's own name and avatar labels then keep the
    // layout the builder gave them.
    if (m.play) screen->hud = ScreenHud::Build(canvas, m.play, m.end ? m.end->localPlayerName : "");
    screen->matchHud = UI::MatchHudBuilder::Build(canvas);
    screen->matchHud->gameUiManager = m.play ? m.play->gameUi : nullptr;
    screen->matchHud->playersManager = m.players;
    screen->matchHud->cameraShake = shake;
    // The plate in the corner carries the opponent's name; the band's own labels would sit on
    // the opponent figure's face.
    if (screen->hud) {
        if (auto& name = screen->matchHud->opponentPlayerNameText)
            name->gameObject().SetActive(false);
        if (auto& avatar = screen->matchHud->opponentPlayerAvatarText) {
            Engine::RectTransform* r = avatar->rectTransform();
            // Both anchors sit on the right edge at half height, so the offset below is measured
            // from there whatever the width of the canvas.
            r->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
            r->SetSizeDelta({300.0f, 50.0f});
            r->SetAnchoredPosition({-150.0f, -135.0f});
        }
    }

    // Built without a parent and then placed under the match root, beside the heads-up canvas
    // rather than inside it, so it goes with the match.
    screen->results = UI::EndGamePopupBuilder::Build(nullptr);
    screen->results->gameObject().transform().SetParent(&m.root->transform(), false);
    UseResultPictures(*screen->results);
    if (m.play && m.play->gameUi)
        UI::EndGamePopupBuilder::ConnectTo(*m.play->gameUi, *screen->results);
    // Copied because options is a reference that may be gone by the time the popup calls
    // loadScene. The scene name is ignored: a request to load any scene means proceed.
    std::function<void()> proceed = options.onProceed;
    screen->results->loadScene = [proceed](const std::string&) {
        if (proceed) proceed();
    };

    if (options.sounds) {
        // The combo bar and gates have their sound hook overwritten, while an effects manager that
        // already has one keeps it.
        if (m.play && m.play->comboBar)
            m.play->comboBar->playSfx = [](const std::string& sfx) { PlayByName(sfx); };
        if (m.gates) {
            for (auto* gate : {m.gates->localPlayerOccultGate, m.gates->opponentPlayerOccultGate})
                if (gate) gate->playSfx = [](const std::string& sfx) { PlayByName(sfx); };
        }
        if (auto* effects = m.root->GetComponent<Corvane::Gameplay::PowerUps::EffectsManager>();
            effects && !effects->playSfx)
            effects->playSfx = PlayByName;
    }
    runtime->EndBatch();
    return screen;
}

void MatchScreen::LateUpdate() {
    // Only the zoom and x and y follow the world camera; z stays the touch camera's own. With no
    // main camera the last values stand.
    if (Engine::WorldCamera* world = Engine::WorldCamera::main()) {
        _camera.orthographicSize = world->orthographicSize;
        Engine::Vector3 p = world->transform().position();
        _camera.position = Engine::Vector3(p.x, p.y, _camera.position.z);
    }
    // Without the icon tables of the menu the chest won has no picture yet: the picture set's.
    if (results && results->gameObject().activeSelf() && results->selectedChestInfo &&
        results->chestEarnedImg && results->chestEarnedImg->sprite().empty()) {
        // The enum's name is the folder name, so a type named Gold would give
        // Sprites/Chests/Gold/Closed.svg. Once set, the sprite is no longer empty and the test
        // above skips this on later frames.
        std::string chest = Corvane::Core::EnumName(results->selectedChestInfo->chest_type);
        results->chestEarnedImg->SetSprite("Sprites/Chests/" + chest + "/Closed.svg");
    }
    if (!_sounds) return;
    // Tried each frame until the audio manager is available; the flag then keeps the track from
    // being started again.
    if (!_musicStarted && Corvane::Core::S_AudioManager::IsAvailable()) {
        Corvane::Core::S_AudioManager::PlayBGMusic(Corvane::Core::BackgroundMusic::InGame);
        _musicStarted = true;
    }
}

}  // namespace Mirefall
