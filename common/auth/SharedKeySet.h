#pragma once
// A key set that can be swapped while other threads verify against it: the issuer rotates its
// keys, a relying service reloads the published set. Readers take a snapshot and never block
// on each other for long.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/auth/KeySet.h"

namespace Auth {

// How a verifier finds the key a token names.
using KeyLookup = std::function<std::optional<RsaKey>(std::string_view kid)>;

class SharedKeySet {
  public:
    SharedKeySet() : _set(std::make_shared<const KeySet>()) {}
    explicit SharedKeySet(KeySet set) : _set(std::make_shared<const KeySet>(std::move(set))) {}

    void Replace(KeySet set);
    std::shared_ptr<const KeySet> Snapshot() const;
    std::optional<RsaKey> Find(std::string_view kid) const { return Snapshot()->Find(kid); }
    // A lookup that reads this set for as long as the set lives.
    KeyLookup Lookup() const;

  private:
    mutable std::mutex _mutex;
    std::shared_ptr<const KeySet> _set;
};

}  // namespace Auth
