/*
 * Passes the session's flags and the ghost clearing on to a scene object. While no scene is set,
 * reads give false and writes are dropped, so callers need no check of their own.
 */
#pragma once
// The match flags of the board's scene coordinator, as the play and shooting rules read them.

#include "game/match/board/GameScene.h"
#include "game/match/play/IMatchSession.h"

namespace Corvane::Gameplay {

class GameSceneSession final : public IMatchSession {
  public:
    // The scene is not owned: it must outlive this object or be replaced through SetScene.
    explicit GameSceneSession(Scene::GameScene* scene = nullptr) : _scene(scene) {}
    void SetScene(Scene::GameScene* scene) { _scene = scene; }
    Scene::GameScene* scene() const { return _scene; }

    bool GameOngoing() const override { return _scene && _scene->GameOngoing(); }
    void SetGameOngoing(bool ongoing) override {
        if (_scene) _scene->SetGameOngoing(ongoing);
    }
    bool OpponentDc() const override { return _scene && _scene->OpponentDc(); }
    void SetOpponentDc(bool dc) override {
        if (_scene) _scene->SetOpponentDc(dc);
    }
    // Read through the class, not the instance, so this answer does not depend on a scene being
    // set.
    bool IsBotMatch() const override { return Scene::GameScene::B; }
    void DeactivateAllGhosts(bool isLocalGhost) override {
        if (_scene) _scene->DeactivateAllGhosts(isLocalGhost);
    }

  private:
    Scene::GameScene* _scene;
};

}  // namespace Corvane::Gameplay
