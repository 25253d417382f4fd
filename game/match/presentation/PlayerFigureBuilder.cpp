#include "game/match/presentation/PlayerFigureBuilder.h"

#include <string>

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

class Batch {
  public:
    Batch() : _rt(Engine::Runtime::Current()) {
        if (_rt) _rt->BeginBatch();
    }
    ~Batch() {
        if (_rt) _rt->EndBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    Engine::Runtime* _rt;
};

Engine::SpriteRenderer* Holder(GameObject* parent, const std::string& name, int order) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<Engine::SpriteRenderer>();
    r->size = {PlayerFigureBuilder::FigureSize, PlayerFigureBuilder::FigureSize};
    r->sortingLayer = PlayerFigureBuilder::SortingLayer;
    r->sortingOrder = order;
    return r;
}

GameObject* Pose(GameObject* figure, const char* name, Engine::Ref<GameObject>& slot) {
    GameObject* pose = GameObject::Create(name, figure);
    pose->SetActive(std::string(name) == PlayerFigure::MidAim);
    slot = pose;
    return pose;
}

GameObject* Figure(GameObject* parent, const std::string& name) {
    GameObject* figure = GameObject::Create(name, parent);
    figure->AddComponent<Engine::Animator>()->SetController(PlayerFigure::PoseAnimations());
    return figure;
}
}  // namespace

LocalPlayerFigure* PlayerFigureBuilder::BuildLocal(GameObject* parent) {
    Batch batch;
    GameObject* root = Figure(parent, "LocalFigure");
    auto* f = root->AddComponent<LocalPlayerFigure>();
    GameObject* p = Pose(root, PlayerFigure::LeftAim, f->leftAimPose);
    f->leftAimBodyRenderer = Holder(p, "leftAimBodyRenderer", Body);
    f->leftAimWeaponRenderer = Holder(p, "leftAimWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::LeftFire, f->leftFirePose);
    f->leftFireBodyRenderer = Holder(p, "leftFireBodyRenderer", Body);
    f->leftFireWeaponRenderer = Holder(p, "leftFireWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::MidAim, f->midAimPose);
    f->midAimBodyRenderer = Holder(p, "midAimBodyRenderer", Body);
    f->midAimWeaponRenderer = Holder(p, "midAimWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::MidFire, f->midFirePose);
    f->midFireBodyRenderer = Holder(p, "midFireBodyRenderer", Body);
    f->midFireWeaponRenderer = Holder(p, "midFireWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::RightAim, f->rightAimPose);
    f->rightAimBodyRenderer = Holder(p, "rightAimBodyRenderer", Body);
    f->rightAimWeaponRenderer = Holder(p, "rightAimWeaponRenderer", Weapon);
    f->rightAimUpperBodyRenderer = Holder(p, "rightAimUpperBodyRenderer", Over);
    p = Pose(root, PlayerFigure::RightFire, f->rightFirePose);
    f->rightFireBodyRenderer = Holder(p, "rightFireBodyRenderer", Body);
    f->rightFireWeaponRenderer = Holder(p, "rightFireWeaponRenderer", Weapon);
    f->rightFireUpperBodyRenderer = Holder(p, "rightFireUpperBodyRenderer", Over);
    return f;
}

OpponentPlayerFigure* PlayerFigureBuilder::BuildOpponent(GameObject* parent) {
    Batch batch;
    GameObject* root = Figure(parent, "OpponentFigure");
    auto* f = root->AddComponent<OpponentPlayerFigure>();
    GameObject* p = Pose(root, PlayerFigure::LeftAim, f->leftAimPose);
    f->leftAimBodyRenderer = Holder(p, "leftAimBodyRenderer", Body);
    f->leftAimWeaponRenderer = Holder(p, "leftAimWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::LeftFire, f->leftFirePose);
    f->leftFireBodyRenderer = Holder(p, "leftFireBodyRenderer", Body);
    f->leftFireWeaponRenderer = Holder(p, "leftFireWeaponRenderer", Weapon);
    p = Pose(root, PlayerFigure::MidAim, f->midAimPose);
    f->midAimBodyRenderer = Holder(p, "midAimBodyRenderer", Body);
    f->midAimWeaponRenderer = Holder(p, "midAimWeaponRenderer", Weapon);
    f->midAimHeadRenderer = Holder(p, "midAimHeadRenderer", Over);
    p = Pose(root, PlayerFigure::MidFire, f->midFirePose);
    f->midFireBodyRenderer = Holder(p, "midFireBodyRenderer", Body);
    f->midFireWeaponRenderer = Holder(p, "midFireWeaponRenderer", Weapon);
    f->midFireHeadRenderer = Holder(p, "midFireHeadRenderer", Over);

    p = Pose(root, PlayerFigure::RightAim, f->rightAimPose);
    f->rightAimBodyRenderer = Holder(p, "rightAimBodyRenderer", Body);
    GameObject* g = GameObject::Create("handAAimPostureObject", p);
    f->handAAimPostureObject = g;
    f->rightAimHandABackRenderer = Holder(g, "rightAimHandABackRenderer", BackHand);
    f->rightAimHandAWeaponRenderer = Holder(g, "rightAimHandAWeaponRenderer", Weapon);
    f->rightAimHandAFrontRenderer = Holder(g, "rightAimHandAFrontRenderer", Over);
    g = GameObject::Create("handBAimPostureObjects", p);
    f->handBAimPostureObjects = g;
    f->rightAimHandBBackRenderer = Holder(g, "rightAimHandBBackRenderer", BackHand);
    f->rightAimHandBWeaponRenderer = Holder(g, "rightAimHandBWeaponRenderer", Weapon);
    f->rightAimHandBFrontRenderer = Holder(g, "rightAimHandBFrontRenderer", Over);
    g->SetActive(false);

    p = Pose(root, PlayerFigure::RightFire, f->rightFirePose);
    f->rightFireBodyRenderer = Holder(p, "rightFireBodyRenderer", Body);
    g = GameObject::Create("handAFirePostureObject", p);
    f->handAFirePostureObject = g;
    f->rightFireHandABackRenderer = Holder(g, "rightFireHandABackRenderer", BackHand);
    f->rightFireHandAWeaponRenderer = Holder(g, "rightFireHandAWeaponRenderer", Weapon);
    f->rightFireHandAFrontRenderer = Holder(g, "rightFireHandAFrontRenderer", Over);
    g = GameObject::Create("handBFirePostureObjects", p);
    f->handBFirePostureObjects = g;
    f->rightFireHandBBackRenderer = Holder(g, "rightFireHandBBackRenderer", BackHand);
    f->rightFireHandBWeaponRenderer = Holder(g, "rightFireHandBWeaponRenderer", Weapon);
    f->rightFireHandBFrontRenderer = Holder(g, "rightFireHandBFrontRenderer", Over);
    g->SetActive(false);
    return f;
}

namespace {
template <class F>
F* Attach(PlayerCharacter& character, F* figure) {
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
