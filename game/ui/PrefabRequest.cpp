/*
 * Returns a shared request at once and fills it from a posted callback, or before returning when
 * no runtime is current.
 */
#include "game/ui/PrefabRequest.h"

#include "engine/core/Runtime.h"

namespace Corvane::Core {

std::shared_ptr<PrefabRequest> PrefabRequest::LoadAsync(const std::string& path) {
    auto request = std::make_shared<PrefabRequest>();
    request->_path = path;
    // Holding the shared pointer keeps the request alive until completion, even if the caller
    // drops it.
    auto complete = [request] {
        if (const Engine::Prefab* prefab = Engine::Prefabs::Find(request->_path))
            request->_asset = *prefab;
        request->_isDone = true;
    };
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        rt->Post(complete);
    else
        complete();
    return request;
}

}  // namespace Corvane::Core
