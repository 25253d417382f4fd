#pragma once
// The keys that sign ID tokens. The newest key signs; older keys stay published until every
// token they signed has expired, so rotating never turns away a live token. With a folder the
// private keys persist there (owner-only files, made on first start); without one they live
// only in memory.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/auth/JwtVerifier.h"
#include "common/auth/SharedKeySet.h"

namespace Services::Identity {

struct SigningKeyOptions {
    std::string folder;                       // empty: memory only
    int64_t rotateAfterSeconds = 7 * 86'400;  // age at which a new key takes over
    int64_t retainSeconds = 3600 + 300;       // how long a replaced key stays published
    int bits = 2048;
    Auth::UnixClock clock = Auth::SystemUnixSeconds;
};

class SigningKeyRing {
  public:
    struct Signer {
        std::string kid;
        Auth::RsaKey key;
    };

    // Throws std::runtime_error when the folder cannot be made or holds a broken key.
    explicit SigningKeyRing(SigningKeyOptions options);

    // The key to sign with now; rotates first when the newest key has come of age.
    Signer Current();
    // A new key signs from now on.
    void Rotate();
    Auth::KeySet PublicKeys() const { return *_published->Snapshot(); }
    Auth::KeyLookup Lookup() const { return _published->Lookup(); }
    std::optional<Auth::RsaKey> Find(std::string_view kid) const { return _published->Find(kid); }
    // The published set itself, for a relying service in the same process: it follows every
    // rotation without copying.
    std::shared_ptr<Auth::SharedKeySet> Published() const { return _published; }

  private:
    struct Entry {
        std::string kid;
        int64_t createdAt = 0;
        Auth::RsaKey key;
    };

    void Load();
    void AddNewKey(int64_t now);
    void DropRetired(int64_t now);
    void Publish();

    SigningKeyOptions _options;
    std::mutex _mutex;
    std::vector<Entry> _entries;  // oldest first
    std::shared_ptr<Auth::SharedKeySet> _published = std::make_shared<Auth::SharedKeySet>();
};

}  // namespace Services::Identity
