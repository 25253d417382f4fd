/*
 * Builds one child object that holds both the scene adapters and the Autoplayer using them. The
 * autoplayer keeps raw pointers into the adapter component, so the two must stay on the same
 * object.
 */
#include "game/autoplay/AutoplayerAttachment.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/autoplay/Autoplayer.h"
#include "game/autoplay/MatchAutoplayLinks.h"

namespace Corvane::Gameplay {

namespace {
// Keeps the autoplayer's adapters alive exactly as long as its object.
class AutoplaySceneLinks final : public Engine::Component {
  public:
    LaneManagerAutoplayBoard board;
    DrawAreaPointerInput pointer;
};
}  // namespace

Autoplayer* AutoplayerAttachment::AttachToLocalSide(const AutoplayLinks& links) {
    auto* object = Engine::GameObject::Create("Autoplayer", links.parent);
    auto* adapters = object->AddComponent<AutoplaySceneLinks>();
    adapters->board = LaneManagerAutoplayBoard(links.laneManager, links.session);
    adapters->pointer = DrawAreaPointerInput(links.drawArea);
    auto* player = object->AddComponent<Autoplayer>();
    // Setting these after AddComponent is early enough, because the autoplayer's loop waits a
    // frame before it reads them.
    player->skill = links.skill;
    player->seed = links.seed;
    player->board = &adapters->board;
    player->pointer = &adapters->pointer;
    return player;
}

}  // namespace Corvane::Gameplay
