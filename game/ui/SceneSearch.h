#pragma once
// Finding objects by name across the loaded scenes (the active one first, then the objects
// kept across loads), the way scene components find authored objects they are told about by
// name only.

#include <string>

namespace Engine {
class GameObject;
}

namespace Corvane::Core {

class SceneSearch {
  public:
    // The first active object with this name, depth first in root order; null when none.
    static Engine::GameObject* FindObject(const std::string& name);
};

}  // namespace Corvane::Core
