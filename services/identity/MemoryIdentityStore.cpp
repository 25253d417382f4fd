/*
 * Keeps users, provider links and refresh tokens in maps, with each public method holding one
 * mutex from start to return, so a check and the write that follows it form one step. A provider
 * link is stored twice, in its user's record and in an index from provider identity to uid, and
 * linking or unlinking changes both. Refresh tokens form chains: rotation marks a token used and
 * records its successor, and that trail tells a client's retry from a replay.
 */
#include "services/identity/MemoryIdentityStore.h"

#include <algorithm>

namespace Services::Identity {

bool MemoryIdentityStore::CreateUser(const UserRecord& user) {
    std::lock_guard lock(_mutex);
    // emplace leaves an existing record untouched, so a taken uid yields false without overwriting
    // anyone.
    return _users.emplace(user.localId, user).second;
}

LinkOutcome MemoryIdentityStore::CreateUserWithProvider(const UserRecord& user,
                                                        const ProviderLink& link) {
    std::lock_guard lock(_mutex);
    auto key = std::make_pair(link.providerId, link.federatedId);
    // Checked before any write, so a refusal leaves neither a user nor a link behind.
    if (_links.count(key)) return LinkOutcome::LinkedToOtherUser;
    UserRecord stored = user;
    stored.providers = {link};
    // The index entry is written after this succeeds; a taken uid, answered with NoUser, must not
    // leave a link pointing at the existing account.
    if (!_users.emplace(user.localId, stored).second) return LinkOutcome::NoUser;
    _links[key] = user.localId;
    return LinkOutcome::Linked;
}

std::optional<UserRecord> MemoryIdentityStore::FindUser(const std::string& localId) {
    std::lock_guard lock(_mutex);
    auto it = _users.find(localId);
    if (it == _users.end()) return std::nullopt;
    // A copy is sorted, so the stored order stays as it was and the caller holds a snapshot that
    // needs no lock.
    UserRecord user = it->second;
    // In provider order, as the SQL store answers.
    std::sort(
        user.providers.begin(), user.providers.end(),
        [](const ProviderLink& a, const ProviderLink& b) { return a.providerId < b.providerId; });
    return user;
}

std::optional<std::string> MemoryIdentityStore::FindUserByProvider(const std::string& providerId,
                                                                   const std::string& federatedId) {
    std::lock_guard lock(_mutex);
    auto it = _links.find({providerId, federatedId});
    if (it == _links.end()) return std::nullopt;
    return it->second;
}

LinkOutcome MemoryIdentityStore::LinkProvider(const std::string& localId,
                                              const ProviderLink& link) {
    std::lock_guard lock(_mutex);
    auto user = _users.find(localId);
    if (user == _users.end()) return LinkOutcome::NoUser;
    auto key = std::make_pair(link.providerId, link.federatedId);
    auto owner = _links.find(key);
    // The identity's owner is examined before the user's own links, so linking the same identity
    // twice answers AlreadyLinked and not ProviderTaken.
    if (owner != _links.end())
        return owner->second == localId ? LinkOutcome::AlreadyLinked
                                        : LinkOutcome::LinkedToOtherUser;
    if (user->second.Provider(link.providerId)) return LinkOutcome::ProviderTaken;
    user->second.providers.push_back(link);
    _links[key] = localId;
    return LinkOutcome::Linked;
}

bool MemoryIdentityStore::UnlinkProvider(const std::string& localId,
                                         const std::string& providerId) {
    std::lock_guard lock(_mutex);
    auto user = _users.find(localId);
    if (user == _users.end()) return false;
    auto& providers = user->second.providers;
    auto it = std::find_if(providers.begin(), providers.end(),
                           [&](const ProviderLink& l) { return l.providerId == providerId; });
    if (it == providers.end()) return false;
    // The index entry goes first because its key is read through the iterator, which the next
    // erase invalidates.
    _links.erase({it->providerId, it->federatedId});
    providers.erase(it);
    return true;
}

void MemoryIdentityStore::TouchLogin(const std::string& localId, int64_t now) {
    std::lock_guard lock(_mutex);
    auto user = _users.find(localId);
    if (user != _users.end()) user->second.lastLoginAt = now;
}

void MemoryIdentityStore::AddRefreshToken(const std::string& hash, const std::string& localId,
                                          const std::string& family, int64_t expiresAt) {
    std::lock_guard lock(_mutex);
    _refresh[hash] = RefreshEntry{localId, family, expiresAt, false, 0, {}};
}

// With a grace of 60, a token first used at 1000 and presented again at 1030 rotates once more if
// its successor is unused. At 1060, or once the successor has been used, the same call revokes the
// family.
RefreshResult MemoryIdentityStore::RotateRefreshToken(const std::string& oldHash,
                                                      const std::string& newHash, int64_t now,
                                                      int64_t newExpiresAt, int64_t graceSeconds) {
    std::lock_guard lock(_mutex);
    auto it = _refresh.find(oldHash);
    if (it == _refresh.end()) return {};
    RefreshEntry& entry = it->second;
    // Copied before anything is erased: RevokeFamily and the expiry branch destroy the entry, yet
    // the answer still carries its user and family.
    RefreshResult result{RefreshOutcome::Rotated, entry.localId, entry.family};
    if (entry.used) {
        auto successor = _refresh.find(entry.successor);
        bool retry = now - entry.usedAt < graceSeconds && successor != _refresh.end() &&
                     !successor->second.used;
        if (!retry) {
            RevokeFamily(result.family);
            result.outcome = RefreshOutcome::Reused;
            return result;
        }
        // Dropping the unused successor keeps one live token in the chain. usedAt is left at the
        // first use, so repeated retries do not stretch the grace period.
        _refresh.erase(successor);
    } else if (now >= entry.expiresAt) {
        _refresh.erase(it);
        result.outcome = RefreshOutcome::Expired;
        return result;
    } else {
        entry.used = true;
        entry.usedAt = now;
    }
    entry.successor = newHash;
    _refresh[newHash] = RefreshEntry{result.localId, result.family, newExpiresAt, false, 0, {}};
    // Expired tokens are swept now and then, not on every rotation: the sweep walks them all.
    if (now - _lastSweep >= 60) {
        _lastSweep = now;
        // Used tokens also stay until their own expiry, unless revoked, so a late replay is
        // recognised as Reused and not merely Unknown.
        std::erase_if(_refresh, [&](const auto& e) { return e.second.expiresAt <= now; });
    }
    return result;
}

void MemoryIdentityStore::RevokeFamily(const std::string& family) {
    std::erase_if(_refresh, [&](const auto& e) { return e.second.family == family; });
}

bool MemoryIdentityStore::RevokeUser(const std::string& localId, int64_t now) {
    std::lock_guard lock(_mutex);
    auto user = _users.find(localId);
    if (user == _users.end()) return false;
    // ID tokens are not stored here and cannot be erased, so this timestamp marks the cut-off for
    // them.
    user->second.validSince = now;
    std::erase_if(_refresh, [&](const auto& e) { return e.second.localId == localId; });
    return true;
}

std::optional<std::string> MemoryIdentityStore::RefreshTokenOwner(const std::string& hash) {
    std::lock_guard lock(_mutex);
    auto it = _refresh.find(hash);
    if (it == _refresh.end() || it->second.used) return std::nullopt;
    return it->second.localId;
}

}  // namespace Services::Identity
