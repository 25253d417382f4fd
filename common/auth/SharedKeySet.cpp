/*
 * Publishes an immutable key set through a mutex-guarded shared pointer.
 */
#include "common/auth/SharedKeySet.h"

namespace Auth {

void SharedKeySet::Replace(KeySet set) {
    // Built before locking, so readers wait only for the pointer swap.
    auto next = std::make_shared<const KeySet>(std::move(set));
    std::lock_guard lock(_mutex);
    _set = std::move(next);
}

std::shared_ptr<const KeySet> SharedKeySet::Snapshot() const {
    std::lock_guard lock(_mutex);
    return _set;
}

KeyLookup SharedKeySet::Lookup() const {
    // Each call reads the current set, so a verifier sees later replacements.
    return [this](std::string_view kid) { return Find(kid); };
}

}  // namespace Auth
