/*
 * Builds the match HUD's object tree in code and connects its pieces to a MatchHud component.
 * Build makes a root, two flash bands, the opponent's labels and the waiting panel, using small
 * helpers for bands and labels. Both flash bands share one animation controller, whose state names
 * MatchHud plays by name. The returned hud has only its widgets connected; its managers and the
 * source of the other player are still unset.
 */
#include "game/match/presentation/MatchHudBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/localisation/Localize.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/match/presentation/MatchHud.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Gameplay::UI {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

using Engine::UiBuild::Rect;

namespace {
// A band along the top (anchorY 1) or bottom (anchorY 0) edge.
GameObject* EdgeBand(const std::string& name, GameObject* parent, float anchorY, float height) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform* r = Rect(o);
    // Anchors span the parent's full width, so a width delta of 0 means exactly as wide as the
    // parent. The pivot sits on the same edge, so the height grows inwards: anchorY 1 with height
    // 150 covers the top 150 units.
    r->SetAnchors({0.0f, anchorY}, {1.0f, anchorY});
    r->SetPivot({0.5f, anchorY});
    r->SetSizeDelta({0.0f, height});
    r->SetAnchoredPosition({0.0f, 0.0f});
    return o;
}

Engine::Text* Label(GameObject* parent, const std::string& name, Vector2 size, Vector2 at,
                    float fontSize) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform* r = Rect(o);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    auto* text = o->AddComponent<Engine::Text>();
    text->SetFontSize(fontSize);
    text->SetWordWrapping(false);
    return text;
}

Engine::Animator* Flash(GameObject* parent, const std::string& name, float anchorY) {
    GameObject* band = EdgeBand(name, parent, anchorY, 260.0f);
    auto* image = band->AddComponent<Engine::Image>();
    // Alpha starts at 0, so the band is invisible until a flash state raises it.
    image->SetColor(Engine::Color(0.9f, 0.1f, 0.15f, 0.0f));
    // The band spans the board's width even while invisible, so it must not catch touches.
    image->SetRaycastTarget(false);
    auto* animator = band->AddComponent<Engine::Animator>();
    animator->SetController(MatchHudBuilder::DamageIndicatorAnimations());
    return animator;
}
}  // namespace

MatchHudBuilder::ControllerPtr MatchHudBuilder::DamageIndicatorAnimations() {
    // Built on first use and then shared. A failed parse is logged and its null result kept, so it
    // is not tried again.
    static const ControllerPtr controller = [] {
        std::string error;
        // The two flash states must keep the names MatchHud plays. Each raises alpha from 0 to 0.6
        // in 0.1 s and fades it out by 0.5 s, then returns to Idle at its end, which holds alpha
        // at 0.
        auto made = Engine::AnimatorController::FromJson(R"({"defaultState": "Idle",
          "states": [
            {"name": "Idle", "length": 0.1, "loop": true, "tracks": [
              {"path": "", "property": "alpha", "keys": [[0, 0]]}]},
            {"name": "PlayerDmgIndicator", "length": 0.5, "tracks": [
              {"path": "", "property": "alpha", "keys": [[0, 0], [0.1, 0.6], [0.5, 0]]}]},
            {"name": "OppDmgIndicator", "length": 0.5, "tracks": [
              {"path": "", "property": "alpha", "keys": [[0, 0], [0.1, 0.6], [0.5, 0]]}]}],
          "transitions": [
            {"from": "PlayerDmgIndicator", "to": "Idle", "exitTime": 1},
            {"from": "OppDmgIndicator", "to": "Idle", "exitTime": 1}]})",
                                                         &error);
        if (!made) Engine::Log::Error("MatchHudBuilder: " + error);
        return made;
    }();
    return controller;
}

MatchHud* MatchHudBuilder::Build(GameObject* parent) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Each BeginBatch needs the EndBatch below, so a return added in between would leave the batch
    // open.
    if (rt) rt->BeginBatch();
    // Without a parent the HUD gets a canvas of its own, with its own sorting order.
    GameObject* root = parent ? GameObject::Create("MatchHud", parent)
                              : Core::UiPrefabs::BuildCanvas("MatchHud", SortingOrder);
    Rect(root)->Stretch();

    Engine::Animator* opponentFlash = Flash(root, "OpponentDamagedIndicator", 1.0f);
    Engine::Animator* playerFlash = Flash(root, "PlayerDamagedIndicator", 0.0f);

    GameObject* top = EdgeBand("OpponentInfo", root, 1.0f, 150.0f);
    Engine::Text* name = Label(top, "OpponentName", {700.0f, 70.0f}, {0.0f, -45.0f}, 52.0f);
    name->SetFont("Display");
    Engine::Text* avatar = Label(top, "OpponentAvatar", {700.0f, 50.0f}, {0.0f, -105.0f}, 34.0f);

    GameObject* waiting = GameObject::Create("WaitingForPlayerPanel", root);
    Rect(waiting)->Stretch();
    waiting->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.03f, 0.02f, 0.08f, 0.75f));
    Engine::Text* waitingText = Label(waiting, "Message", {900.0f, 160.0f}, {0.0f, 0.0f}, 64.0f);
    waitingText->SetFont("Display");
    // The text comes from a localisation term, so no wording is set here.
    waitingText->gameObject().AddComponent<Engine::Localize>()->SetTerm(WaitingTerm);

    auto* hud = root->AddComponent<MatchHud>();
    // The widgets are connected before the batch ends. The player's flash is the bottom band and
    // the opponent's the top one, so swapping these two would flash the wrong edge.
    hud->opponentPlayerNameText = name;
    hud->opponentPlayerAvatarText = avatar;
    hud->waitingForPlayerPanel = waiting;
    hud->playerDamagedIndicatorAnim = playerFlash;
    hud->opponentDamegedIndicatorAnim = opponentFlash;
    if (rt) rt->EndBatch();
    return hud;
}

}  // namespace Corvane::Gameplay::UI
