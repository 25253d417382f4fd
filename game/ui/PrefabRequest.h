#pragma once
// An asynchronous load of a template from the game's resources: it completes at the start of
// the next frame with the template, or with none when nothing is registered under the path.

#include <memory>
#include <string>

#include "engine/core/Prefabs.h"

namespace Corvane::Core {

class PrefabRequest {
  public:
    static std::shared_ptr<PrefabRequest> LoadAsync(const std::string& path);

    const std::string& path() const { return _path; }
    bool isDone() const { return _isDone; }
    // Empty when the path names no template.
    const Engine::Prefab& asset() const { return _asset; }

  private:
    std::string _path;
    bool _isDone = false;
    Engine::Prefab _asset;
};

}  // namespace Corvane::Core
