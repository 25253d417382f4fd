/*
 * Stores users, their provider links and refresh-token hashes in three tables, running each change
 * as one transaction through Write, while plain reads query the database directly. Linking looks
 * for conflicts first and leaves the unique constraints to settle what a concurrent writer slips
 * in between. Refresh tokens form families: rotation marks the old token used, records its
 * successor and adds the new one. A replayed token can thus be told from a client's retry, and
 * ends its whole family. Expired tokens are swept after rotations.
 */
#include "services/identity/SqlIdentityStore.h"

#include "services/store/Migrations.h"

namespace Services::Identity {

using Store::Connection;
using Store::StoreError;
using Store::Value;

namespace {

// Two constraints on identity_links carry the linking rules: the primary key gives a provider
// identity a single owner, and UNIQUE (local_id, provider_id) gives a user at most one identity
// per provider. The code that catches unique violations depends on both.
const std::vector<Store::Migration> IdentityMigrations = {
    {1, "identity users, provider links and refresh tokens",
     "CREATE TABLE identity_users (local_id TEXT PRIMARY KEY, created_at BIGINT NOT NULL, "
     "last_login_at BIGINT NOT NULL, valid_since BIGINT NOT NULL);"
     "CREATE TABLE identity_links (provider_id TEXT NOT NULL, federated_id TEXT NOT NULL, "
     "local_id TEXT NOT NULL REFERENCES identity_users (local_id), email TEXT NOT NULL, "
     "display_name TEXT NOT NULL, PRIMARY KEY (provider_id, federated_id), "
     "UNIQUE (local_id, provider_id));"
     "CREATE TABLE identity_refresh_tokens (token_hash TEXT PRIMARY KEY, local_id TEXT NOT NULL, "
     "family TEXT NOT NULL, expires_at BIGINT NOT NULL, used BIGINT NOT NULL, "
     "used_at BIGINT NOT NULL, successor TEXT NOT NULL);"
     "CREATE INDEX identity_refresh_by_user ON identity_refresh_tokens (local_id);"
     "CREATE INDEX identity_refresh_by_family ON identity_refresh_tokens (family);"
     "CREATE INDEX identity_refresh_by_expiry ON identity_refresh_tokens (expires_at)"},
};

// Writes only the user row; user.providers is not stored here, so links need InsertLink.
void InsertUser(Connection& c, const UserRecord& user) {
    c.Execute(
        "INSERT INTO identity_users (local_id, created_at, last_login_at, valid_since) "
        "VALUES (?, ?, ?, ?)",
        {user.localId, user.createdAt, user.lastLoginAt, user.validSince});
}

// The user row must be there first, because local_id references identity_users.
void InsertLink(Connection& c, const std::string& localId, const ProviderLink& link) {
    c.Execute(
        "INSERT INTO identity_links (provider_id, federated_id, local_id, email, display_name) "
        "VALUES (?, ?, ?, ?, ?)",
        {link.providerId, link.federatedId, localId, link.email, link.displayName});
}

bool IsUnique(const StoreError& e) {
    return e.kind() == StoreError::Kind::UniqueViolation;
}

}  // namespace

SqlIdentityStore::SqlIdentityStore(std::shared_ptr<Store::Database> database)
    : _db(std::move(database)) {
    Store::Migrations::Apply(*_db, IdentityMigrations, "identity");
}

void SqlIdentityStore::SweepExpired(int64_t now) {
    // Once a minute, apart from the rotations: every write holds SQLite's only write lock.
    int64_t last = _lastSweep.load();
    // The compare-exchange lets one thread win each sweep, and the others return at once. After a
    // sweep at 1000, a call at 1059 does nothing and one at 1060 sweeps again.
    if (now - last < 60 || !_lastSweep.compare_exchange_strong(last, now)) return;
    Write([&](Connection& c) {
        c.Execute("DELETE FROM identity_refresh_tokens WHERE expires_at <= ?", {now});
    });
}

// On SQLite the mutex is held for the whole transaction and is not recursive, so work must use the
// connection it is given and not call Write or another method that writes. Other dialects run
// their writers side by side.
void SqlIdentityStore::Write(const std::function<void(Connection&)>& work) {
    if (_db->dialect() != Store::Dialect::Sqlite) return _db->Transact(work);
    std::lock_guard lock(_writers);
    _db->Transact(work);
}

bool SqlIdentityStore::CreateUser(const UserRecord& user) {
    try {
        Write([&](Connection& c) { InsertUser(c, user); });
        return true;
    } catch (const StoreError& e) {
        // The id is already taken, which the caller learns as false; other store errors pass
        // through.
        if (IsUnique(e)) return false;
        throw;
    }
}

LinkOutcome SqlIdentityStore::CreateUserWithProvider(const UserRecord& user,
                                                     const ProviderLink& link) {
    LinkOutcome outcome = LinkOutcome::Linked;
    try {
        Write([&](Connection& c) {
            // Reset inside the work, so that a repeated run would not start with an outcome left
            // by an earlier one.
            outcome = LinkOutcome::Linked;
            auto owner = c.Execute(
                "SELECT local_id FROM identity_links WHERE provider_id = ? AND federated_id = ?",
                {link.providerId, link.federatedId});
            if (!owner.Empty()) {
                outcome = LinkOutcome::LinkedToOtherUser;
                return;
            }
            // User and link go in together, so a failed link does not leave behind a user without
            // a provider.
            InsertUser(c, user);
            InsertLink(c, user.localId, link);
        });
    } catch (const StoreError& e) {
        // Another sign-in can link the identity after the SELECT above found no owner. The primary
        // key then rejects this insert, and the caller gets the same outcome as if the SELECT had
        // seen it.
        if (!IsUnique(e)) throw;
        outcome = LinkOutcome::LinkedToOtherUser;
    }
    return outcome;
}

std::optional<UserRecord> SqlIdentityStore::FindUser(const std::string& localId) {
    auto row = _db->Query(
        "SELECT created_at, last_login_at, valid_since FROM identity_users WHERE local_id = ?",
        {localId});
    if (row.Empty()) return std::nullopt;
    UserRecord user;
    user.localId = localId;
    user.createdAt = row.rows[0].Int(0);
    user.lastLoginAt = row.rows[0].Int(1);
    user.validSince = row.rows[0].Int(2);
    auto links = _db->Query(
        "SELECT provider_id, federated_id, email, display_name FROM identity_links "
        "WHERE local_id = ? ORDER BY provider_id",
        {localId});
    // The column order of the SELECT has to match the field order of ProviderLink, since the
    // values are filled in by position.
    for (const auto& r : links.rows)
        user.providers.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3)});
    return user;
}

std::optional<std::string> SqlIdentityStore::FindUserByProvider(const std::string& providerId,
                                                                const std::string& federatedId) {
    auto result =
        _db->Query("SELECT local_id FROM identity_links WHERE provider_id = ? AND federated_id = ?",
                   {providerId, federatedId});
    if (result.Empty()) return std::nullopt;
    return result.rows[0].Text(0);
}

LinkOutcome SqlIdentityStore::LinkProvider(const std::string& localId, const ProviderLink& link) {
    LinkOutcome outcome = LinkOutcome::Linked;
    try {
        Write([&](Connection& c) {
            outcome = LinkOutcome::Linked;
            if (c.Execute("SELECT 1 FROM identity_users WHERE local_id = ?", {localId}).Empty()) {
                outcome = LinkOutcome::NoUser;
                return;
            }
            auto owner = c.Execute(
                "SELECT local_id FROM identity_links WHERE provider_id = ? AND federated_id = ?",
                {link.providerId, link.federatedId});
            if (!owner.Empty()) {
                // Linking an identity the user already has changes nothing; the stored email and
                // display name stay as they were.
                outcome = owner.rows[0].Text(0) == localId ? LinkOutcome::AlreadyLinked
                                                           : LinkOutcome::LinkedToOtherUser;
                return;
            }
            // The identity is free, but the user may hold another one from the same provider: with
            // google.com/111 linked, adding google.com/222 ends as ProviderTaken.
            if (!c.Execute("SELECT 1 FROM identity_links WHERE local_id = ? AND provider_id = ?",
                           {localId, link.providerId})
                     .Empty()) {
                outcome = LinkOutcome::ProviderTaken;
                return;
            }
            InsertLink(c, localId, link);
        });
    } catch (const StoreError& e) {
        if (!IsUnique(e)) throw;
        // Lost a race: someone linked the same identity, or this user the same provider.
        auto owner = FindUserByProvider(link.providerId, link.federatedId);
        if (owner)
            return *owner == localId ? LinkOutcome::AlreadyLinked : LinkOutcome::LinkedToOtherUser;
        // No one owns the identity, so the clash is put down to the rule of one identity per
        // provider for this user.
        return LinkOutcome::ProviderTaken;
    }
    return outcome;
}

// Returns false when there was no such link. The user row stays even when its last link goes, and
// IsAnonymous is then true for it.
bool SqlIdentityStore::UnlinkProvider(const std::string& localId, const std::string& providerId) {
    bool removed = false;
    Write([&](Connection& c) {
        removed = c.Execute("DELETE FROM identity_links WHERE local_id = ? AND provider_id = ?",
                            {localId, providerId})
                      .changes > 0;
    });
    return removed;
}

void SqlIdentityStore::TouchLogin(const std::string& localId, int64_t now) {
    Write([&](Connection& c) {
        c.Execute("UPDATE identity_users SET last_login_at = ? WHERE local_id = ?", {now, localId});
    });
}

void SqlIdentityStore::AddRefreshToken(const std::string& hash, const std::string& localId,
                                       const std::string& family, int64_t expiresAt) {
    Write([&](Connection& c) {
        c.Execute(
            "INSERT INTO identity_refresh_tokens (token_hash, local_id, family, expires_at, used, "
            "used_at, successor) VALUES (?, ?, ?, ?, 0, 0, '')",
            {hash, localId, family, expiresAt});
    });
}

// Swaps a refresh token for a new one in the same family. An unknown hash returns the default
// RefreshResult and inserts nothing. The row is read with the connection's ForUpdate clause, so
// two rotations of one token cannot both find it unused.
RefreshResult SqlIdentityStore::RotateRefreshToken(const std::string& oldHash,
                                                   const std::string& newHash, int64_t now,
                                                   int64_t newExpiresAt, int64_t graceSeconds) {
    RefreshResult result;
    Write([&](Connection& c) {
        result = RefreshResult{};
        auto row = c.Execute(
            "SELECT local_id, family, expires_at, used, used_at, successor "
            "FROM identity_refresh_tokens WHERE token_hash = ?" +
                std::string(c.ForUpdate()),
            {oldHash});
        if (row.Empty()) return;
        const Store::Row& r = row.rows[0];
        result.localId = r.Text(0);
        result.family = r.Text(1);
        if (r.Int(3) != 0) {
            auto successor =
                c.Execute("SELECT used FROM identity_refresh_tokens WHERE token_hash = ?" +
                              std::string(c.ForUpdate()),
                          {r.Text(5)});
            // A client that lost the reply may present its old token again, which is accepted only
            // within the grace time and while the successor is unused. With used_at 1000 and a
            // grace of 10, a repeat at 1005 can pass, but one at 1010 counts as reuse.
            bool retry = now - r.Int(4) < graceSeconds && !successor.Empty() &&
                         successor.rows[0].Int(0) == 0;
            if (!retry) {
                c.Execute("DELETE FROM identity_refresh_tokens WHERE family = ?", {result.family});
                // The work returns normally here because throwing would undo the deletion of the
                // family.
                result.outcome = RefreshOutcome::Reused;
                return;
            }
            // The unused successor is replaced, so the retry does not leave two live tokens.
            // used_at is left alone, so repeated retries cannot stretch the grace time.
            c.Execute("DELETE FROM identity_refresh_tokens WHERE token_hash = ?", {r.Text(5)});
            c.Execute("UPDATE identity_refresh_tokens SET successor = ? WHERE token_hash = ?",
                      {newHash, oldHash});
        } else if (now >= r.Int(2)) {
            // A token is expired at the very second of expires_at, the same boundary that
            // SweepExpired uses.
            c.Execute("DELETE FROM identity_refresh_tokens WHERE token_hash = ?", {oldHash});
            result.outcome = RefreshOutcome::Expired;
            return;
        } else {
            // The used token stays (until it expires) so that a replay can be recognised.
            c.Execute(
                "UPDATE identity_refresh_tokens SET used = 1, used_at = ?, successor = ? "
                "WHERE token_hash = ?",
                {now, newHash, oldHash});
        }
        c.Execute(
            "INSERT INTO identity_refresh_tokens (token_hash, local_id, family, expires_at, used, "
            "used_at, successor) VALUES (?, ?, ?, ?, 0, 0, '')",
            {newHash, result.localId, result.family, newExpiresAt});
        result.outcome = RefreshOutcome::Rotated;
    });
    // Runs after the transaction has ended, since SweepExpired calls Write itself and would lock
    // _writers a second time from inside the work.
    SweepExpired(now);
    return result;
}

bool SqlIdentityStore::RevokeUser(const std::string& localId, int64_t now) {
    bool found = false;
    Write([&](Connection& c) {
        // Moving valid_since and deleting the refresh tokens share one transaction, so a user is
        // not left with old tokens refused but a refresh token still able to fetch new ones.
        found = c.Execute("UPDATE identity_users SET valid_since = ? WHERE local_id = ?",
                          {now, localId})
                    .changes > 0;
        c.Execute("DELETE FROM identity_refresh_tokens WHERE local_id = ?", {localId});
    });
    return found;
}

// A used token gives nullopt just as an unknown one does, though its row is still kept for
// spotting replays.
std::optional<std::string> SqlIdentityStore::RefreshTokenOwner(const std::string& hash) {
    auto result = _db->Query(
        "SELECT local_id FROM identity_refresh_tokens WHERE token_hash = ? AND used = 0", {hash});
    if (result.Empty()) return std::nullopt;
    return result.rows[0].Text(0);
}

}  // namespace Services::Identity
