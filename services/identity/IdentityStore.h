#pragma once
// The storage the identity service needs, as a few whole operations, each atomic, so that two
// requests racing for the same credential or refresh token cannot both win. Implementations
// are safe to call from many threads.

#include <cstdint>
#include <optional>
#include <string>

#include "services/identity/UserRecord.h"

namespace Services::Identity {

enum class LinkOutcome { Linked, AlreadyLinked, LinkedToOtherUser, ProviderTaken, NoUser };

enum class RefreshOutcome { Rotated, Unknown, Reused, Expired };

struct RefreshResult {
    RefreshOutcome outcome = RefreshOutcome::Unknown;
    std::string localId;
    std::string family;
};

class IdentityStore {
  public:
    virtual ~IdentityStore() = default;

    // False when the uid is taken.
    virtual bool CreateUser(const UserRecord& user) = 0;
    // A new user that owns the link from the start; LinkedToOtherUser when the credential
    // already belongs to someone (then nothing is created).
    virtual LinkOutcome CreateUserWithProvider(const UserRecord& user,
                                               const ProviderLink& link) = 0;
    virtual std::optional<UserRecord> FindUser(const std::string& localId) = 0;
    virtual std::optional<std::string> FindUserByProvider(const std::string& providerId,
                                                          const std::string& federatedId) = 0;
    // ProviderTaken: the user has another identity of the same provider linked.
    virtual LinkOutcome LinkProvider(const std::string& localId, const ProviderLink& link) = 0;
    virtual bool UnlinkProvider(const std::string& localId, const std::string& providerId) = 0;
    virtual void TouchLogin(const std::string& localId, int64_t now) = 0;

    // Refresh tokens are kept only as hashes. Each belongs to a family (one sign-in's chain of
    // rotations); presenting a used token again revokes its whole family.
    virtual void AddRefreshToken(const std::string& hash, const std::string& localId,
                                 const std::string& family, int64_t expiresAt) = 0;
    // Marks the old token used and adds the new one to its family, or reports why not. A used
    // token presented again within graceSeconds of its first use, while its successor is still
    // unused, rotates again and retires that successor instead: the answer to the first use
    // may have been lost on the way to the client.
    virtual RefreshResult RotateRefreshToken(const std::string& oldHash, const std::string& newHash,
                                             int64_t now, int64_t newExpiresAt,
                                             int64_t graceSeconds) = 0;
    // Revokes every refresh token of the user and refuses tokens issued before `now`.
    virtual bool RevokeUser(const std::string& localId, int64_t now) = 0;
    virtual std::optional<std::string> RefreshTokenOwner(const std::string& hash) = 0;
};

}  // namespace Services::Identity
