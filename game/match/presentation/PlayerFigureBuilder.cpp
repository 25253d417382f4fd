/*
 * Assembles the two shooters' figures as trees of game objects: a root with an animator and the
 * figure component, six pose objects below it, and sprite renderers below those. The small helpers
 * nest, from Holder through Pose, BodyPose and ArmedPose up to BuildFigure, and the pose helpers
 * write what they create into the figure's fields through reference parameters. The holders come
 * out without sprites; SetupSprites gives them pictures later. The Attach functions build on the
 * shooter's own object and hand over the figure's animator.
 */
#include "game/match/presentation/PlayerFigureBuilder.h"

#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Animator.h"
#include "game/match/presentation/LocalPlayerFigure.h"
#include "game/match/presentation/OpponentPlayerFigure.h"
#include "game/match/shooting/PlayerCharacter.h"

namespace Corvane::Gameplay {

using Engine::GameObject;

namespace {
// Drawing order inside one figure.
enum Layer { Body = 0, BackHand = 1, Weapon = 2, Over = 3 };

// Brackets the building in the runtime's BeginBatch and EndBatch, with EndBatch in the destructor
// so that the pair stays matched on an early exit too. Without a current runtime it does nothing.
class Batch {
  public:
    Batch() : _rt(Engine::Runtime::Current()) {
        if (_rt) _rt->BeginBatch();
    }
    ~Batch() {
        if (_rt) _rt->EndBatch();
    }
    // A copy would call EndBatch a second time for one BeginBatch.
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    Engine::Runtime* _rt;
};

// Creates one square picture with no sprite yet. Since the pictures are the same size and share a
// sorting layer, the order alone decides what covers what within a pose.
Engine::SpriteRenderer* Holder(GameObject* parent, const std::string& name, int order) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<Engine::SpriteRenderer>();
    r->size = {PlayerFigureBuilder::FigureSize, PlayerFigureBuilder::FigureSize};
    r->sortingLayer = PlayerFigureBuilder::SortingLayer;
    r->sortingOrder = order;
    return r;
}

// The object's name has to equal the animation state, because the pose tracks find their target by
// that name.
GameObject* Pose(GameObject* figure, const char* name, Engine::Ref<GameObject>& slot) {
    GameObject* pose = GameObject::Create(name, figure);
    // MidAim is the controller's default state, so the figure starts with the same single pose
    // shown before the animator has run.
    pose->SetActive(std::string(name) == PlayerFigure::MidAim);
    slot = pose;
    return pose;
}

// The animator sits on the poses' parent, so the track paths, which are plain pose names, resolve
// to its direct children.
GameObject* Figure(GameObject* parent, const std::string& name) {
    GameObject* figure = GameObject::Create(name, parent);
    figure->AddComponent<Engine::Animator>()->SetController(PlayerFigure::PoseAnimations());
    return figure;
}

using Slot = Engine::Ref<GameObject>;
using HolderRef = PlayerFigure::Holder;

// A pose and its body picture; holders are named after the pose ("leftAim" + "BodyRenderer").
GameObject* BodyPose(GameObject* figure, const char* state, Slot& slot, const std::string& prefix,
                     HolderRef& body) {
    GameObject* p = Pose(figure, state, slot);
    body = Holder(p, prefix + "BodyRenderer", Body);
    return p;
}

GameObject* ArmedPose(GameObject* figure, const char* state, Slot& slot, const std::string& prefix,
                      HolderRef& body, HolderRef& weapon) {
    GameObject* p = BodyPose(figure, state, slot, prefix, body);
    // Order 2 puts the weapon over the body at 0 and leaves 1 free for a back hand between them.
    weapon = Holder(p, prefix + "WeaponRenderer", Weapon);
    return p;
}

// One of the opponent's two hand postures: back hand, weapon, front hand.
GameObject* HandPosture(GameObject* pose, const std::string& name, const std::string& prefix,
                        HolderRef& back, HolderRef& weapon, HolderRef& front) {
    // The group has its own object so that one SetActive call shows or hides hands and weapon
    // together, while the body stays on the pose.
    GameObject* g = GameObject::Create(name, pose);
    back = Holder(g, prefix + "BackRenderer", BackHand);
    weapon = Holder(g, prefix + "WeaponRenderer", Weapon);
    front = Holder(g, prefix + "FrontRenderer", Over);
    return g;
}

// Both sides share the left and middle poses; the local figure draws an upper body over the
// weapon when turned right, the opponent a head in the middle and two hand postures to the right.
template <class F>
F* BuildFigure(GameObject* parent, const std::string& name) {
    // Resolved at compile time, since the local branch names upper body holders that
    // OpponentPlayerFigure does not have and so could not be compiled for it.
    constexpr bool local = std::is_same_v<F, LocalPlayerFigure>;
    Batch batch;
    GameObject* root = Figure(parent, name);
    auto* f = root->template AddComponent<F>();
    ArmedPose(root, PlayerFigure::LeftAim, f->leftAimPose, "leftAim", f->leftAimBodyRenderer,
              f->leftAimWeaponRenderer);
    ArmedPose(root, PlayerFigure::LeftFire, f->leftFirePose, "leftFire", f->leftFireBodyRenderer,
              f->leftFireWeaponRenderer);
    GameObject* p = ArmedPose(root, PlayerFigure::MidAim, f->midAimPose, "midAim",
                              f->midAimBodyRenderer, f->midAimWeaponRenderer);
    if constexpr (!local) f->midAimHeadRenderer = Holder(p, "midAimHeadRenderer", Over);
    p = ArmedPose(root, PlayerFigure::MidFire, f->midFirePose, "midFire", f->midFireBodyRenderer,
                  f->midFireWeaponRenderer);
    if constexpr (!local) f->midFireHeadRenderer = Holder(p, "midFireHeadRenderer", Over);

    if constexpr (local) {
        p = ArmedPose(root, PlayerFigure::RightAim, f->rightAimPose, "rightAim",
                      f->rightAimBodyRenderer, f->rightAimWeaponRenderer);
        f->rightAimUpperBodyRenderer = Holder(p, "rightAimUpperBodyRenderer", Over);
        p = ArmedPose(root, PlayerFigure::RightFire, f->rightFirePose, "rightFire",
                      f->rightFireBodyRenderer, f->rightFireWeaponRenderer);
        f->rightFireUpperBodyRenderer = Holder(p, "rightFireUpperBodyRenderer", Over);
    } else {
        p = BodyPose(root, PlayerFigure::RightAim, f->rightAimPose, "rightAim",
                     f->rightAimBodyRenderer);
        f->handAAimPostureObject =
            HandPosture(p, "handAAimPostureObject", "rightAimHandA", f->rightAimHandABackRenderer,
                        f->rightAimHandAWeaponRenderer, f->rightAimHandAFrontRenderer);
        GameObject* g =
            HandPosture(p, "handBAimPostureObjects", "rightAimHandB", f->rightAimHandBBackRenderer,
                        f->rightAimHandBWeaponRenderer, f->rightAimHandBFrontRenderer);
        f->handBAimPostureObjects = g;
        // Hand B starts hidden and hand A showing; SetupSprites relies on this when the weapon
        // uses hand A, as it then leaves the groups alone.
        g->SetActive(false);

        p = BodyPose(root, PlayerFigure::RightFire, f->rightFirePose, "rightFire",
                     f->rightFireBodyRenderer);
        f->handAFirePostureObject = HandPosture(
            p, "handAFirePostureObject", "rightFireHandA", f->rightFireHandABackRenderer,
            f->rightFireHandAWeaponRenderer, f->rightFireHandAFrontRenderer);
        g = HandPosture(p, "handBFirePostureObjects", "rightFireHandB",
                        f->rightFireHandBBackRenderer, f->rightFireHandBWeaponRenderer,
                        f->rightFireHandBFrontRenderer);
        f->handBFirePostureObjects = g;
        g->SetActive(false);
    }
    return f;
}
}  // namespace

LocalPlayerFigure* PlayerFigureBuilder::BuildLocal(GameObject* parent) {
    return BuildFigure<LocalPlayerFigure>(parent, "LocalFigure");
}

OpponentPlayerFigure* PlayerFigureBuilder::BuildOpponent(GameObject* parent) {
    return BuildFigure<OpponentPlayerFigure>(parent, "OpponentFigure");
}

namespace {
template <class F>
F* Attach(PlayerCharacter& character, F* figure) {
    // An animator already set on the shooter is kept; the figure is still built and returned.
    if (!character.characterAnimator)
        character.characterAnimator =
            figure->gameObject().template GetComponent<Engine::Animator>();
    return figure;
}
}  // namespace

LocalPlayerFigure* PlayerFigureBuilder::AttachLocal(PlayerCharacter& character) {
    return Attach(character, BuildLocal(&character.gameObject()));
}

OpponentPlayerFigure* PlayerFigureBuilder::AttachOpponent(PlayerCharacter& character) {
    return Attach(character, BuildOpponent(&character.gameObject()));
}

}  // namespace Corvane::Gameplay
