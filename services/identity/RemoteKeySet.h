#pragma once
// A provider's published signing keys, read from a URL (or a file, for a machine without the
// outside world) and kept for an hour. A token naming a key we do not have yet makes one
// early re-read, at most once a minute, so a provider's rotation is picked up without letting
// junk tokens hammer the provider.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "common/auth/JwtVerifier.h"
#include "common/auth/KeySet.h"
#include "services/identity/HttpFetch.h"

namespace Services::Identity {

class RemoteKeySet {
  public:
    // source: "http://...", "https://..." or a file path.
    RemoteKeySet(std::string source, Auth::UnixClock clock, HttpGet get = nullptr);

    std::optional<Auth::RsaKey> Find(std::string_view kid);
    Auth::KeyLookup Lookup();

  private:
    bool Reload(int64_t now);

    std::string _source;
    Auth::UnixClock _clock;
    HttpGet _get;
    std::mutex _mutex;
    Auth::KeySet _keys;
    int64_t _loadedAt = 0;
    int64_t _triedAt = 0;
    bool _loaded = false;
    bool _tried = false;
};

}  // namespace Services::Identity
