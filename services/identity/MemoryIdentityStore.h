/*
 * Declares a store whose state is three maps under one mutex: users by uid, provider links by
 * provider and federated id, refresh tokens by hash. The link map repeats what the user records
 * hold, so finding a user by provider needs no scan. A change to either side must therefore change
 * the other under the same lock.
 */
#pragma once
// The identity store in memory, behind one lock: for tests and for a throw-away local stack.

#include <map>
#include <mutex>
#include <unordered_map>

#include "services/identity/IdentityStore.h"

namespace Services::Identity {

class MemoryIdentityStore final : public IdentityStore {
  public:
    bool CreateUser(const UserRecord& user) override;
    LinkOutcome CreateUserWithProvider(const UserRecord& user, const ProviderLink& link) override;
    std::optional<UserRecord> FindUser(const std::string& localId) override;
    std::optional<std::string> FindUserByProvider(const std::string& providerId,
                                                  const std::string& federatedId) override;
    LinkOutcome LinkProvider(const std::string& localId, const ProviderLink& link) override;
    bool UnlinkProvider(const std::string& localId, const std::string& providerId) override;
    void TouchLogin(const std::string& localId, int64_t now) override;

    void AddRefreshToken(const std::string& hash, const std::string& localId,
                         const std::string& family, int64_t expiresAt) override;
    RefreshResult RotateRefreshToken(const std::string& oldHash, const std::string& newHash,
                                     int64_t now, int64_t newExpiresAt,
                                     int64_t graceSeconds) override;
    bool RevokeUser(const std::string& localId, int64_t now) override;
    std::optional<std::string> RefreshTokenOwner(const std::string& hash) override;

  private:
    struct RefreshEntry {
        std::string localId;
        std::string family;
        int64_t expiresAt = 0;
        bool used = false;
        int64_t usedAt = 0;
        // Hash of the token this one was exchanged for, empty until the first use; a retry
        // replaces it.
        std::string successor;
    };

    // Expects the caller to hold _mutex, which is not recursive and must not be locked again here.
    void RevokeFamily(const std::string& family);

    std::mutex _mutex;
    std::unordered_map<std::string, UserRecord> _users;
    std::map<std::pair<std::string, std::string>, std::string> _links;
    std::unordered_map<std::string, RefreshEntry> _refresh;
    int64_t _lastSweep = 0;
};

}  // namespace Services::Identity
