/*
 * Caches a provider's public keys, read from a URL or a file, and finds them by key id. Find
 * reloads when the set is an hour old or lacks the id asked for, and runs under the mutex, so
 * other callers wait while a fetch is in progress.
 */
#include "services/identity/RemoteKeySet.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace Services::Identity {

namespace {
constexpr int64_t KeepSeconds = 3600;
constexpr int64_t RetrySeconds = 60;
}  // namespace

RemoteKeySet::RemoteKeySet(std::string source, Auth::UnixClock clock, HttpGet get)
    : _source(std::move(source)),
      _clock(clock ? std::move(clock) : Auth::UnixClock(Auth::SystemUnixSeconds)),
      _get(get ? std::move(get) : HttpGet([](const std::string& url) { return CurlGet(url); })) {}

bool RemoteKeySet::Reload(int64_t now) {
    // Recorded before the attempt, so a failed load also holds off the next one for RetrySeconds.
    _tried = true;
    _triedAt = now;
    std::string text;
    if (_source.starts_with("http://") || _source.starts_with("https://")) {
        FetchResult fetched = _get(_source);
        if (fetched.status != 200) {
            Engine::Log::Warning(
                "identity: provider keys not read from " + _source + " (" +
                (fetched.error.empty() ? std::to_string(fetched.status) : fetched.error) + ")");
            return false;
        }
        text = std::move(fetched.body);
    } else {
        std::ifstream in(_source, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    std::string error;
    auto keys = Auth::KeySet::Parse(text, &error);
    if (!keys) {
        Engine::Log::Warning("identity: provider keys from " + _source + " unusable: " + error);
        return false;
    }
    // Replaced after a successful parse; a failed reload leaves the previous keys in use.
    _keys = std::move(*keys);
    _loadedAt = now;
    _loaded = true;
    return true;
}

std::optional<Auth::RsaKey> RemoteKeySet::Find(std::string_view kid) {
    std::lock_guard lock(_mutex);
    int64_t now = _clock();
    auto mayTry = [&] { return !_tried || now - _triedAt >= RetrySeconds; };
    bool stale = !_loaded || now - _loadedAt >= KeepSeconds;
    if (stale && mayTry()) Reload(now);
    if (auto key = _keys.Find(kid)) return key;
    // An unknown id may mean the provider has rotated its keys. If the stale branch has just
    // reloaded, mayTry is false and no second fetch follows.
    if (mayTry() && Reload(now)) return _keys.Find(kid);
    return std::nullopt;
}

Auth::KeyLookup RemoteKeySet::Lookup() {
    // Captures this, so the key set must outlive the returned function.
    return [this](std::string_view kid) { return Find(kid); };
}

}  // namespace Services::Identity
