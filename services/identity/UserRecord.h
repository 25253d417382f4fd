#pragma once
// What the identity service keeps about a user: the uid, when it was made and last signed in,
// the providers linked to it, and the time before which its tokens no longer count.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Services::Identity {

// One provider identity linked to a user; the pair (providerId, federatedId) belongs to at
// most one user.
struct ProviderLink {
    std::string providerId;   // "google.com", "facebook.com", "apple.com"
    std::string federatedId;  // the provider's own user id ("sub")
    std::string email;
    std::string displayName;
};

struct UserRecord {
    std::string localId;
    int64_t createdAt = 0;  // unix seconds
    int64_t lastLoginAt = 0;
    int64_t validSince = 0;  // tokens issued before this are refused
    std::vector<ProviderLink> providers;

    bool IsAnonymous() const { return providers.empty(); }
    const ProviderLink* Provider(const std::string& providerId) const {
        for (const auto& link : providers)
            if (link.providerId == providerId) return &link;
        return nullptr;
    }
};

}  // namespace Services::Identity
