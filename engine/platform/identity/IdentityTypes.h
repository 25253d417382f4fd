#pragma once
// The values the identity client hands to the game: the current user, the outcome of an
// operation, and a credential proven by an outside provider.

#include <string>
#include <vector>

namespace Engine {

struct IdentityUser {
    std::string uid;
    std::vector<std::string> providers;  // "google.com", ...; empty for an anonymous user
};

struct IdentityResult {
    enum class Kind { Success, Cancelled, Failed };
    Kind kind = Kind::Success;
    int errorCode = 0;
    std::string message;  // the service's error message, or the transport's
    std::string value;    // the ID token, where one is asked for

    // Error codes as the game's identity layer knows them.
    static constexpr int Failure = 1;
    static constexpr int CredentialInUse = 10;
    static constexpr int NetworkRequestFailed = 19;
    static constexpr int NoSignedInUser = 17;

    bool ok() const { return kind == Kind::Success; }
};

struct ProviderCredential {
    std::string providerId;  // "facebook.com", "google.com", "apple.com"
    std::string idToken;
    std::string accessToken;
    std::string rawNonce;
};

}  // namespace Engine
