/*
 * Dresses an assembled match with sprites once, then copies match state into a few of them as it
 * runs. Build hangs pictures on a new board object, on the children of the portal transforms and
 * on both gates, and keeps pointers to the ones that change: the lane symbols and the two gate
 * fields. LateUpdate reads the lanes and gates again and rewrites just those sprite names. The
 * portal children must exist before Build runs, because children added later get no pictures.
 */
#include "app/screen/BoardLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/play/OccultGate.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/OccultMachine.h"

namespace Mirefall {

using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::Vector3;

SpriteRenderer* AddPicture(GameObject* parent, const std::string& name, const std::string& sprite,
                           float width, float height, int layer, int order) {
    GameObject* object = GameObject::Create(name, parent);
    auto* picture = object->AddComponent<SpriteRenderer>();
    picture->sprite = sprite;
    picture->size = {width, height};
    picture->sortingLayer = layer;
    picture->sortingOrder = order;
    return picture;
}

namespace {

constexpr float BoardWidth = 16.0f;

// Both looks are added up front and nothing here switches between them. The renderers sit on the
// holder objects themselves, not on children.
void DressMachine(Corvane::Gameplay::OccultMachine* machine, bool opponent) {
    if (!machine) return;
    // Every type other than Stunner gets the BlackHole pictures, so a new type needs its own case
    // here.
    std::string type =
        machine->Type() == Corvane::Gameplay::OccultMachineType::Stunner ? "Stunner" : "BlackHole";
    for (auto [holder, state] : {std::pair{machine->preDestroyMachine, "Ready"},
                                 std::pair{machine->onDestroyedMachine, "Spent"}}) {
        if (!holder) continue;
        auto* picture = holder->AddComponent<SpriteRenderer>();
        // A Stunner's first holder gets Sprites/Machines/StunnerReady.svg, its second
        // StunnerSpent.svg.
        picture->sprite = "Sprites/Machines/" + type + state + ".svg";
        picture->size = {2.5f, 2.5f};
        picture->sortingLayer = BoardLook::GateLayer;
        picture->sortingOrder = 5;
        // The machines stay upright on both sides: they are objects, not floor markings.
        (void)opponent;
    }
}

// Arch, field and floor of one gate; returns the field.
SpriteRenderer* DressGate(Corvane::Gameplay::OccultGate* gate, bool opponent) {
    if (!gate) return nullptr;
    // The half turn goes on this child, so the gate's own transform keeps its rotation.
    GameObject* look = GameObject::Create("GateLook", &gate->gameObject());
    // The opponent's gate is the same picture turned toward the middle of the board.
    if (opponent) look->transform().SetLocalRotationZ(180.0f);
    // The offset turns with the parent: the floor lies 0.6 below a local gate's centre and 0.6
    // above the opponent's.
    AddPicture(look, "Floor", "Sprites/Gate/Floor.svg", BoardWidth, 1.5f, BoardLook::GateLayer, 0)
        ->transform()
        .SetLocalPosition(Vector3(0.0f, -0.6f, 0.0f));
    SpriteRenderer* field = AddPicture(look, "Field", "Sprites/Gate/FieldOn.svg", BoardWidth, 4.5f,
                                       BoardLook::GateLayer, 1);
    AddPicture(look, "Arch", "Sprites/Gate/Arch.svg", BoardWidth, 4.5f, BoardLook::GateLayer, 2);
    // The machines sit in the arch's side slots.
    if (gate->leftOccultSpawnTransform)
        gate->leftOccultSpawnTransform->SetLocalPosition(Vector3(-6.2f, 0.0f, 0.0f));
    // A machine 2.5 wide centred on x = 6.2 ends at 7.45, inside the arch's edge at 8.
    if (gate->rightOccultSpawnTransform)
        gate->rightOccultSpawnTransform->SetLocalPosition(Vector3(6.2f, 0.0f, 0.0f));
    DressMachine(gate->stunnerOccultTransform, opponent);
    DressMachine(gate->blackHoleOccultTransform, opponent);
    return field;
}

}  // namespace

// Null lanes or gates just leave out their pictures. Both pointers are kept and read in
// LateUpdate, so they must stay valid as long as the look does.
BoardLook* BoardLook::Build(GameObject* parent, Corvane::Gameplay::LaneManager* lanes,
                            Corvane::Gameplay::OccultGateManager* gates, float barrierY) {
    GameObject* board = GameObject::Create("BoardLook", parent);
    auto* look = board->AddComponent<BoardLook>();
    look->lanes = lanes;
    look->gates = gates;

    AddPicture(board, "Background", "Sprites/Board/Background.svg", 30.0f, 53.4f, GroundLayer);
    // With barrierY 5, the local barrier sits at y = -5 and the opponent's at y = 5, turned
    // around.
    for (float side : {-1.0f, 1.0f}) {
        SpriteRenderer* barrier =
            AddPicture(board, side < 0 ? "LocalBarrier" : "OpponentBarrier",
                       "Sprites/Board/Barrier.svg", BoardWidth, 1.0f, LaneLayer, 3);
        barrier->transform().SetLocalPosition(Vector3(0.0f, side * barrierY, 0.0f));
        if (side > 0) barrier->transform().SetLocalRotationZ(180.0f);
    }
    if (lanes && lanes->portalTransforms) {
        Engine::Transform* portals = lanes->portalTransforms;
        // Child i becomes _symbols[i], which LateUpdate pairs with GetLane(i), so the children
        // must be in lane order.
        for (int i = 0; i < portals->childCount(); ++i) {
            GameObject* lane = &portals->GetChild(i)->gameObject();
            AddPicture(lane, "Column", "Sprites/Board/LaneColumn.svg", 3.0f, 2.0f * barrierY,
                       LaneLayer, 0);
            // Ghosts come out of the portals: the symbols stay on top so they always read.
            AddPicture(lane, "PortalGlow", "Sprites/Board/PortalGlow.svg", 3.6f, 3.6f, GhostLayer,
                       PortalOrder);
            AddPicture(lane, "Portal", "Sprites/Board/Portal.svg", 2.6f, 2.6f, GhostLayer,
                       PortalOrder + 1);
            // Starts without a sprite name; LateUpdate fills it in.
            look->_symbols.push_back(
                AddPicture(lane, "Symbol", "", 1.8f, 1.8f, GhostLayer, PortalOrder + 2));
        }
    }
    if (gates) {
        look->_localField = DressGate(gates->localPlayerOccultGate, false);
        look->_opponentField = DressGate(gates->opponentPlayerOccultGate, true);
    }
    return look;
}

// Unknown or empty states fall through to the intact field.
std::string BoardLook::FieldSprite(const std::string& state) {
    if (state == "GateObjLowHp") return "Sprites/Gate/FieldDamaged.svg";
    if (state == "GateObjNoHp") return "Sprites/Gate/FieldSpent.svg";
    return "Sprites/Gate/FieldOn.svg";
}

void BoardLook::FollowGate(Corvane::Gameplay::OccultGate* gate, SpriteRenderer* field) {
    if (!gate || !field) return;
    field->sprite = FieldSprite(gate->gateFieldState);
}

void BoardLook::LateUpdate() {
    if (lanes) {
        for (size_t i = 0; i < _symbols.size(); ++i) {
            Corvane::Gameplay::SpawningLane* lane = lanes->GetLane(static_cast<int>(i));
            // Despite its name, spriteRenderer supplies the symbol's sprite name. A missing lane
            // clears the symbol instead of leaving the old one.
            _symbols[i]->sprite = lane ? lane->spriteRenderer : std::string();
        }
    }
    if (gates) {
        FollowGate(gates->localPlayerOccultGate, _localField);
        FollowGate(gates->opponentPlayerOccultGate, _opponentField);
    }
}

}  // namespace Mirefall
