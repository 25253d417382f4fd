/*
 * Carries out sign-up, provider sign-in and linking, account changes, token refresh and sign-out
 * against an identity store. Operations that act on an existing session use Authenticate, which
 * checks the ID token, loads the user and compares the token's age with the user's validSince.
 * Sign-up and provider sign-in end in StartSession, which issues an ID token and a refresh token;
 * Token later trades the refresh token for a new pair. Refusals travel back as Reply values, and
 * the two rate limiters count by caller address.
 */
#include "services/identity/IdentityService.h"

#include <algorithm>

#include "common/auth/Crypto.h"
#include "common/auth/Jwt.h"
#include "engine/core/Log.h"
#include "services/http/FormData.h"

namespace Services::Identity {

using Json = nlohmann::json;

namespace {

// An id outside this list is answered with INVALID_PROVIDER_ID; one listed here but without a
// verifier gets OPERATION_NOT_ALLOWED.
constexpr const char* KnownProviders[] = {"facebook.com", "google.com", "apple.com"};

// A member that is absent or not a string gives an empty string, so callers need only one check
// for both.
std::string Text(const Json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Rules for tokens this service issued itself. Issuer and audience must stay equal to the iss and
// aud claims written by IssueIdToken, or the service would refuse its own tokens.
Auth::VerifierOptions OwnTokens(const IdentityOptions& options) {
    Auth::VerifierOptions v;
    v.issuers = {options.issuer};
    v.audiences = {options.projectId};
    v.clockSkewSeconds = options.clockSkewSeconds;
    v.clock = options.clock;
    return v;
}

// A refresh family remembers how its sign-in began: "<random>.<provider>".
std::string NewFamily(const std::string& signInProvider) {
    return Auth::RandomToken(16) + "." + signInProvider;
}

// Cuts at the first dot because provider ids contain dots themselves: "abc.google.com" gives
// "google.com". The random part must therefore hold no dot. A family without one counts as
// anonymous.
std::string FamilyProvider(const std::string& family) {
    size_t dot = family.find('.');
    return dot == std::string::npos ? std::string("anonymous") : family.substr(dot + 1);
}

}  // namespace

// The later members are built from _options and _keys, not from the parameters, which have been
// moved from by then. Members are initialized in the order of their declaration, so these two must
// stay declared ahead of _idTokens and the limiters.
IdentityService::IdentityService(IdentityOptions options, std::shared_ptr<IdentityStore> store,
                                 std::shared_ptr<SigningKeyRing> keys)
    : _options(std::move(options)),
      _store(std::move(store)),
      _keys(std::move(keys)),
      _idTokens(OwnTokens(_options), _keys->Lookup()),
      _signUps(_options.signUpsPerMinute, _options.clock),
      _signIns(_options.signInsPerMinute, _options.clock) {}

// Several verifiers may serve one id and are kept in the order added. The map is changed without a
// lock while requests read it, so add providers before serving; IdentityServer does so before it
// starts HTTP.
void IdentityService::AddProvider(const std::string& providerId,
                                  std::shared_ptr<ProviderVerifier> verifier) {
    _providers[providerId].push_back(std::move(verifier));
}

bool IdentityService::HasProvider(const std::string& providerId) const {
    return _providers.count(providerId) > 0;
}

// An empty configured key turns the check off. Otherwise the comparison takes constant time, so
// the response time does not tell how much of a guess matched.
bool IdentityService::ApiKeyAccepted(const std::string& key) const {
    return _options.apiKey.empty() || Auth::ConstantTimeEquals(key, _options.apiKey);
}

Json IdentityService::Jwks() const {
    return _keys->PublicKeys().ToJson();
}

Reply IdentityService::RateLimited(RateLimiter& limiter, const std::string& address) {
    Reply reply = Reply::Error(429, Messages::TooManyAttempts);
    // At least one second, because ToHttp leaves out the Retry-After header for zero.
    reply.retryAfterSeconds = std::max<int64_t>(1, limiter.RetryAfter(address));
    return reply;
}

// Builds the claims from the user record as passed in, so callers must load it after their last
// change to the links or the login time.
std::string IdentityService::IssueIdToken(const UserRecord& user,
                                          const std::string& signInProvider) {
    int64_t now = _options.clock();
    Json identities = Json::object();
    std::string email;
    for (const auto& link : user.providers) {
        // Each provider id maps to an array with one federated id, as in {"google.com": ["123"]}.
        identities[link.providerId] = Json::array({link.federatedId});
        // The first link with a non-empty email supplies the email claim.
        if (email.empty()) email = link.email;
    }
    // The expiry counts from now: issued at 1000 with a lifetime of 3600, the token ends at 4600.
    // The auth_time claim is the last login, so a refreshed token keeps the time of the sign-in;
    // now stands in when no login is recorded.
    Json claims = {
        {"iss", _options.issuer},
        {"aud", _options.projectId},
        {"sub", user.localId},
        {"user_id", user.localId},
        {"iat", now},
        {"exp", now + _options.idTokenSeconds},
        {"auth_time", user.lastLoginAt ? user.lastLoginAt : now},
        {"firebase", {{"identities", identities}, {"sign_in_provider", signInProvider}}}};
    if (user.IsAnonymous()) claims["provider_id"] = "anonymous";
    if (!email.empty()) claims["email"] = email;
    // Taken once, so the key and the kid in the header belong together even if the keys rotate
    // meanwhile.
    auto signer = _keys->Current();
    return Auth::SignJwt(signer.key, signer.kid, claims);
}

IdentityService::Session IdentityService::StartSession(const UserRecord& user,
                                                       const std::string& signInProvider) {
    Session session;
    session.refreshToken = Auth::RandomToken(32);
    // The store gets only the hash; the plain refresh token goes to the client alone. The family
    // records the provider, so Token can restore it at each refresh.
    _store->AddRefreshToken(Auth::Sha256Hex(session.refreshToken), user.localId,
                            NewFamily(signInProvider),
                            _options.clock() + _options.refreshTokenSeconds);
    session.idToken = IssueIdToken(user, signInProvider);
    return session;
}

Json IdentityService::UserJson(const UserRecord& user) const {
    Json providers = Json::array();
    for (const auto& link : user.providers) {
        Json info = {{"providerId", link.providerId},
                     {"federatedId", link.federatedId},
                     {"rawId", link.federatedId}};
        if (!link.email.empty()) info["email"] = link.email;
        if (!link.displayName.empty()) info["displayName"] = link.displayName;
        providers.push_back(info);
    }
    // Times go out as strings. The two login times change from seconds to milliseconds, so
    // 1700000000 becomes "1700000000000", while validSince stays in seconds.
    return {{"localId", user.localId},
            {"isAnonymous", user.IsAnonymous()},
            {"providerUserInfo", providers},
            {"createdAt", std::to_string(user.createdAt * 1000)},
            {"lastLoginAt", std::to_string(user.lastLoginAt * 1000)},
            {"validSince", std::to_string(user.validSince)}};
}

// On true, caller.user holds the stored record; on false, caller.error holds the reply to send
// back.
bool IdentityService::Authenticate(const Json& body, Caller& caller) {
    std::string token = Text(body, "idToken");
    if (token.empty()) {
        caller.error = Reply::Error(400, Messages::MissingIdToken);
        return false;
    }
    auto verified = _idTokens.Verify(token);
    if (!verified.Ok()) {
        // Expiry has its own message, so a client can tell that a refresh may help. Other failures
        // share one answer.
        caller.error = Reply::Error(400, verified.error == Auth::TokenError::Expired
                                             ? Messages::TokenExpired
                                             : Messages::InvalidIdToken);
        return false;
    }
    // A token can outlive its user, so a valid signature alone is not enough.
    auto user = _store->FindUser(verified.Subject());
    if (!user) {
        caller.error = Reply::Error(400, Messages::UserNotFound);
        return false;
    }
    // Refuses tokens issued before validSince even if they have not expired. With validSince at
    // 1000, an iat of 999 is refused and 1000 passes. A token without a numeric iat cannot be
    // placed in time and is refused too.
    auto iat = verified.claims.find("iat");
    if (iat == verified.claims.end() || !iat->is_number() ||
        iat->get<int64_t>() < user->validSince) {
        caller.error = Reply::Error(400, Messages::TokenExpired);
        return false;
    }
    caller.user = std::move(*user);
    return true;
}

Reply IdentityService::SignUp(const Json& body, const std::string& address) {
    // The mere presence of either member is refused, even with a null value, and before the
    // limiter, so it costs no attempt.
    if (body.contains("email") || body.contains("password"))
        return Reply::Error(400, std::string(Messages::OperationNotAllowed) +
                                     " : Password sign-in is disabled for this project.");
    if (!_signUps.Allow(address)) return RateLimited(_signUps, address);
    UserRecord user;
    int64_t now = _options.clock();
    user.createdAt = user.lastLoginAt = now;
    // A false from CreateUser is taken as an id already in use, and a new one is drawn until the
    // store accepts it.
    do {
        user.localId = Auth::RandomToken(21);
    } while (!_store->CreateUser(user));
    Session session = StartSession(user, "anonymous");
    Reply reply;
    reply.body = {{"kind", "identitytoolkit#SignupNewUserResponse"},
                  {"idToken", session.idToken},
                  {"refreshToken", session.refreshToken},
                  {"expiresIn", std::to_string(_options.idTokenSeconds)},
                  {"localId", user.localId}};
    return reply;
}

// Returns the first verifier's success; if all fail, the last one's message is what the client
// sees. The index operator would insert an entry for an unknown id, so the caller must have
// checked that the provider is registered.
ProviderCheck IdentityService::VerifyCredential(const IdpCredential& credential) {
    ProviderCheck last;
    for (const auto& verifier : _providers[credential.providerId]) {
        ProviderCheck check = verifier->Verify(credential);
        if (check.ok) return check;
        last = std::move(check);
    }
    return last;
}

Reply IdentityService::SignInWithIdp(const Json& body, const std::string& address) {
    std::string postBody = Text(body, "postBody");
    std::string formError;
    // The credential arrives as a form encoded string inside the JSON body, with its own tighter
    // limits. The empty string is tested separately below, whatever the parser makes of it.
    auto form = Http::FormData::Parse(postBody, Http::FormLimits{16, 64, 8 * 1024}, formError);
    if (postBody.empty() || !form) return Reply::Error(400, Messages::MissingPostBody);
    IdpCredential credential;
    credential.providerId = form->Get("providerId");
    credential.idToken = form->Get("id_token");
    credential.accessToken = form->Get("access_token");
    credential.rawNonce = form->Get("nonce");
    if (std::find(std::begin(KnownProviders), std::end(KnownProviders), credential.providerId) ==
        std::end(KnownProviders))
        return Reply::Error(
            400, std::string(Messages::InvalidProviderId) + " : Provider Id is not supported.");
    if (!_providers.count(credential.providerId))
        return Reply::Error(400, std::string(Messages::OperationNotAllowed) +
                                     " : The identity provider configuration is not found.");
    // Counted after the checks of form and provider id, so malformed requests use up no attempt,
    // but before a verifier does its work.
    if (!_signIns.Allow(address)) return RateLimited(_signIns, address);

    // Linking needs a live session before the provider is asked anything.
    Caller caller;
    // A non-empty idToken turns the sign-in into linking. If that token is bad the request fails;
    // it does not fall back to a plain sign-in, which could land in another account.
    bool linking = !Text(body, "idToken").empty();
    if (linking && !Authenticate(body, caller)) return caller.error;

    ProviderCheck check = VerifyCredential(credential);
    if (!check.ok) return Reply::Error(400, check.message);

    int64_t now = _options.clock();
    UserRecord user;
    bool isNew = false;
    if (linking) {
        switch (_store->LinkProvider(caller.user.localId, check.link)) {
            case LinkOutcome::Linked:
            // Repeating a link the user already has counts as success, so a client may retry after
            // a lost answer.
            case LinkOutcome::AlreadyLinked:
                break;
            case LinkOutcome::LinkedToOtherUser:
                return Reply::Error(400, Messages::CredentialInUse);
            case LinkOutcome::ProviderTaken:
                return Reply::Error(400, Messages::ProviderAlreadyLinked);
            // The user can disappear between Authenticate and this call.
            case LinkOutcome::NoUser:
                return Reply::Error(400, Messages::UserNotFound);
        }
        // Only the id is needed here; the full record is read again below.
        user.localId = caller.user.localId;
    } else if (auto owner =
                   _store->FindUserByProvider(check.link.providerId, check.link.federatedId)) {
        user.localId = *owner;
    } else {
        user.localId = Auth::RandomToken(21);
        user.createdAt = now;
        // The lookup above and this call are separate steps, so another request with the same
        // credential can come between them. Any outcome but Linked leads to a second lookup: if it
        // finds an owner, sign-in continues as that user with isNewUser false, otherwise the
        // answer is 500.
        LinkOutcome created = _store->CreateUserWithProvider(user, check.link);
        if (created == LinkOutcome::Linked) {
            isNew = true;
        } else if (auto racer =
                       _store->FindUserByProvider(check.link.providerId, check.link.federatedId)) {
            user.localId = *racer;  // another request made the user first
        } else {
            return Reply::Error(500, Messages::Internal);
        }
    }
    // Touch first, then read: the record loaded next then carries this login, which becomes
    // auth_time, and the link just made.
    _store->TouchLogin(user.localId, now);
    auto stored = _store->FindUser(user.localId);
    if (!stored) return Reply::Error(400, Messages::UserNotFound);

    Session session = StartSession(*stored, credential.providerId);
    Reply reply;
    reply.body = {{"kind", "identitytoolkit#VerifyAssertionResponse"},
                  {"providerId", check.link.providerId},
                  {"federatedId", check.link.federatedId},
                  {"localId", stored->localId},
                  {"idToken", session.idToken},
                  {"refreshToken", session.refreshToken},
                  {"expiresIn", std::to_string(_options.idTokenSeconds)},
                  {"isNewUser", isNew}};
    // Email and name come from the credential just checked, not from the stored links.
    if (!check.link.email.empty()) reply.body["email"] = check.link.email;
    if (!check.link.displayName.empty()) reply.body["displayName"] = check.link.displayName;
    return reply;
}

// Removes the named providers and returns a fresh ID token that reflects the remaining links.
// Without deleteProvider nothing is removed, but a new token is still issued. No refresh token is
// returned, so the client keeps the one it has.
Reply IdentityService::Update(const Json& body) {
    Caller caller;
    if (!Authenticate(body, caller)) return caller.error;
    std::vector<std::string> remove;
    if (auto it = body.find("deleteProvider"); it != body.end()) {
        if (!it->is_array()) return Reply::Error(400, Messages::InvalidJson);
        for (const auto& id : *it) {
            if (!id.is_string()) return Reply::Error(400, Messages::InvalidJson);
            remove.push_back(id.get<std::string>());
        }
    }
    // All or nothing: every provider named must be linked before any is removed.
    for (const auto& id : remove)
        if (!caller.user.Provider(id)) return Reply::Error(400, Messages::NoSuchProvider);
    for (const auto& id : remove)
        _store->UnlinkProvider(caller.user.localId, id);
    // Read again because caller.user still shows the links as they were before the removal.
    auto user = _store->FindUser(caller.user.localId);
    if (!user) return Reply::Error(400, Messages::UserNotFound);

    // The original sign-in provider may just have been removed, so the first remaining link is
    // named instead, or "anonymous" when none is left.
    std::string signInProvider =
        user->IsAnonymous() ? "anonymous" : user->providers.front().providerId;
    Json info = UserJson(*user);
    Reply reply;
    reply.body = {{"kind", "identitytoolkit#SetAccountInfoResponse"},
                  {"localId", user->localId},
                  {"providerUserInfo", info["providerUserInfo"]},
                  {"idToken", IssueIdToken(*user, signInProvider)},
                  {"expiresIn", std::to_string(_options.idTokenSeconds)}};
    return reply;
}

// Answers from the record Authenticate has just loaded, so no second read is needed. The users
// array always has one entry.
Reply IdentityService::Lookup(const Json& body) {
    Caller caller;
    if (!Authenticate(body, caller)) return caller.error;
    Reply reply;
    reply.body = {{"kind", "identitytoolkit#GetAccountInfoResponse"},
                  {"users", Json::array({UserJson(caller.user)})}};
    return reply;
}

Reply IdentityService::Token(const std::string& grantType, const std::string& refreshToken) {
    if (grantType != "refresh_token") return Reply::Error(400, Messages::InvalidGrantType);
    if (refreshToken.empty()) return Reply::Error(400, Messages::MissingRefreshToken);
    int64_t now = _options.clock();
    // The new token is made up front because the store receives the old and new hashes in one
    // call. Its plain value leaves this method only when the outcome is Rotated.
    std::string next = Auth::RandomToken(32);
    RefreshResult result = _store->RotateRefreshToken(
        Auth::Sha256Hex(refreshToken), Auth::Sha256Hex(next), now,
        now + _options.refreshTokenSeconds, _options.refreshRetrySeconds);
    switch (result.outcome) {
        case RefreshOutcome::Rotated:
            break;
        // The reuse is logged with the user id, but the client gets the same answer as for an
        // unknown token.
        case RefreshOutcome::Reused:
            Engine::Log::Warning("identity: a used refresh token came back; that sign-in of user " +
                                 result.localId + " is revoked");
            return Reply::Error(400, Messages::InvalidRefreshToken);
        case RefreshOutcome::Expired:
            return Reply::Error(400, Messages::TokenExpired);
        case RefreshOutcome::Unknown:
            return Reply::Error(400, Messages::InvalidRefreshToken);
    }
    auto user = _store->FindUser(result.localId);
    if (!user) return Reply::Error(400, Messages::UserNotFound);
    // The provider comes from the family, not from the user's links, so a session begun with
    // apple.com keeps that name after another provider is linked.
    std::string idToken = IssueIdToken(*user, FamilyProvider(result.family));
    std::string expires = std::to_string(_options.idTokenSeconds);
    Reply reply;
    // The ID token is sent under access_token as well, for OAuth clients that look for it there.
    reply.body = {{"expires_in", expires},           {"token_type", "Bearer"},
                  {"refresh_token", next},           {"id_token", idToken},
                  {"access_token", idToken},         {"user_id", user->localId},
                  {"project_id", _options.projectId}};
    return reply;
}

Reply IdentityService::SignOut(const Json& body) {
    std::string localId;
    Caller caller;
    // The ID token is tried first, and the refresh token counts only if that fails. When both are
    // unusable, a refresh token that was sent decides the error; with none, the reply from
    // Authenticate is returned.
    if (Authenticate(body, caller)) {
        localId = caller.user.localId;
    } else if (std::string refresh = Text(body, "refreshToken"); !refresh.empty()) {
        // An expired ID token must not keep a player from signing out.
        auto owner = _store->RefreshTokenOwner(Auth::Sha256Hex(refresh));
        if (!owner) return Reply::Error(400, Messages::InvalidRefreshToken);
        localId = *owner;
    } else {
        return caller.error;
    }
    // Revokes by user id, not by the token presented, with the current time as the mark.
    if (!_store->RevokeUser(localId, _options.clock()))
        return Reply::Error(400, Messages::UserNotFound);
    Reply reply;
    reply.body = {{"kind", "identitytoolkit#SignOutResponse"}, {"localId", localId}};
    return reply;
}

}  // namespace Services::Identity
