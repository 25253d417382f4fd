#pragma once
// The identity store in SQL (SQLite or PostgreSQL). Uniqueness of a provider identity is the
// database's own constraint, so two sign-ins racing with the same credential cannot both link
// it; refresh-token rotation runs in one transaction that locks the token's row.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "services/identity/IdentityStore.h"
#include "services/store/Database.h"

namespace Services::Identity {

class SqlIdentityStore final : public IdentityStore {
  public:
    // Brings the schema up to date; throws Store::StoreError when that fails.
    explicit SqlIdentityStore(std::shared_ptr<Store::Database> database);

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
    // SQLite takes one writer at a time; queueing writers here, rather than in SQLite's busy
    // handler (which sleeps in steps of many milliseconds), keeps the latency flat.
    void Write(const std::function<void(Store::Connection&)>& work);
    void SweepExpired(int64_t now);

    std::shared_ptr<Store::Database> _db;
    std::mutex _writers;
    std::atomic<int64_t> _lastSweep{0};
};

}  // namespace Services::Identity
