/*
 * Runs the identity operations as numbered entries in _pending, each holding the caller's callback
 * until Finish, Cancel or SignOut removes it. Post and PostToken send the requests, and their
 * answers find the operation again by number, so an answer for an ended operation reaches nobody.
 * The session (_user, _refreshToken, _idToken and its expiry) is shared by all operations:
 * TakeSession updates the tokens, Persist writes the user to the store and ForgetUser clears both.
 * Linking and unlinking go through WithFreshToken first, and operations that need a refresh at the
 * same moment share one request.
 */
#include "engine/platform/identity/IdentityServiceClient.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/platform/http/WwwForm.h"

namespace Engine {

using Json = nlohmann::json;

namespace {

// An ID token younger than this many seconds before its expiry is refreshed first.
constexpr double TokenMarginSeconds = 300.0;

// A missing key and a value that is not a string both read as empty, so callers treat them alike;
// a number is not converted.
std::string Text(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Expects {"error": {"message": "..."}}. Any other shape gives an empty text, which Fail replaces
// with one naming the HTTP status.
std::string ErrorMessage(const Json& body) {
    auto error = body.find("error");
    if (error == body.end() || !error->is_object()) return {};
    return Text(*error, "message");
}

IdentityResult Failed(int code, std::string message) {
    IdentityResult result;
    result.kind = IdentityResult::Kind::Failed;
    result.errorCode = code;
    result.message = std::move(message);
    return result;
}

// The refresh token itself is no good any more: the user is gone from this device.
bool EndsTheSession(const std::string& message) {
    // The match is exact. Any other message leaves the stored user alone and fails only the
    // operations that waited for the refresh.
    return message == "INVALID_REFRESH_TOKEN" || message == "TOKEN_EXPIRED" ||
           message == "USER_NOT_FOUND" || message == "USER_DISABLED";
}

}  // namespace

// The request id is 0 between two HTTP steps and while the operation waits for a shared refresh;
// Cancel, SignOut and the destructor then have nothing of its own to abort.
struct IdentityServiceClient::Pending {
    Done done;
    HttpClient::RequestId request = 0;
};

IdentityServiceClient::IdentityServiceClient(HttpClient& http, SettingsStore& store,
                                             IdentityClientOptions options)
    : _http(http), _store(store), _options(std::move(options)) {
    // Both the uid and the refresh token are needed to restore a user. The ID token is never
    // stored, so the first use after a restart goes through a refresh.
    std::string uid = _store.GetString(UidKey);
    _refreshToken = _store.GetString(RefreshTokenKey);
    if (!uid.empty() && !_refreshToken.empty()) {
        IdentityUser user{uid, {}};
        // The last argument turns parse exceptions off: damaged text gives a value that is not an
        // array, and the user comes back with an empty provider list instead of the constructor
        // throwing.
        Json providers = Json::parse(_store.GetString(ProvidersKey, "[]"), nullptr, false);
        if (providers.is_array())
            for (const auto& id : providers)
                if (id.is_string()) user.providers.push_back(id.get<std::string>());
        _user = std::move(user);
    } else {
        // A token without a uid is dropped from memory, so PostToken cannot refresh a session that
        // has no user.
        _refreshToken.clear();
    }
}

// The answer handlers capture this, so requests still in flight are cancelled before the members
// go. The callers' callbacks are dropped without a call.
IdentityServiceClient::~IdentityServiceClient() {
    for (auto& [op, pending] : _pending)
        if (pending->request) _http.Cancel(pending->request);
    if (_refreshRequest) _http.Cancel(_refreshRequest);
}

// The clock's zero point is arbitrary. Its values may only be compared with each other, which is
// why the expiry time is kept in memory and not saved.
double IdentityServiceClient::Now() const {
    if (_options.now) return _options.now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string IdentityServiceClient::Url(const std::string& path) const {
    std::string url = _options.baseUrl + "/v1/" + path;
    if (!_options.apiKey.empty()) url += "?key=" + WwwForm::UrlEncode(_options.apiKey);
    return url;
}

// Numbers start at 1, which leaves 0 free for GetIdToken to mean that it has already answered and
// there is nothing to cancel.
IdentityServiceClient::Operation IdentityServiceClient::Begin(Done done) {
    Operation op = _nextOperation++;
    auto pending = std::make_unique<Pending>();
    pending->done = std::move(done);
    _pending[op] = std::move(pending);
    return op;
}

// The entry is erased before the callback runs, so the callback may start or cancel operations
// without disturbing this one, and a second Finish for the same number does nothing.
void IdentityServiceClient::Finish(Operation op, IdentityResult result) {
    auto it = _pending.find(op);
    if (it == _pending.end()) return;
    Done done = std::move(it->second->done);
    _pending.erase(it);
    if (done) done(result);
}

// A transport error is decided first, since it has no service message to interpret. An answer with
// status 500 and no readable message ends as "identity service answered 500".
void IdentityServiceClient::Fail(Operation op, int status, const std::string& message,
                                 bool networkError) {
    if (networkError) return Finish(op, Failed(IdentityResult::NetworkRequestFailed, message));
    if (message == "FEDERATED_USER_ID_ALREADY_LINKED")
        return Finish(op, Failed(IdentityResult::CredentialInUse, message));
    Finish(op, Failed(IdentityResult::Failure,
                      message.empty() ? "identity service answered " + std::to_string(status)
                                      : message));
}

bool IdentityServiceClient::Cancel(Operation operation) {
    auto it = _pending.find(operation);
    if (it == _pending.end()) return false;
    // A refresh in flight is left to finish: its answer carries the rotated refresh token.
    if (it->second->request) _http.Cancel(it->second->request);
    // Erasing the entry is what silences the operation: Post's handler no longer finds it, and the
    // waiter loop in PostToken skips it.
    _pending.erase(it);
    return true;
}

void IdentityServiceClient::Post(Operation op, const std::string& path, const Json& body,
                                 Next next) {
    HttpRequest request;
    request.method = "POST";
    request.url = Url(path);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    request.timeoutSeconds = _options.timeoutSeconds;
    // The handler captures the number and not the Pending entry, because the entry may be gone by
    // the time the answer arrives.
    auto id = _http.Send(std::move(request), [this, op, next](const HttpResponse& response) {
        auto it = _pending.find(op);
        if (it == _pending.end()) return;
        // This request is over. The id is cleared before next runs, because next may post again
        // and store a new one.
        it->second->request = 0;
        if (response.isNetworkError) return Fail(op, 0, response.error, true);
        // A body that is not valid JSON becomes a value that is not an object, so it fails below
        // even with status 200.
        Json answer = Json::parse(response.body, nullptr, false);
        if (response.responseCode != 200 || !answer.is_object())
            return Fail(op, static_cast<int>(response.responseCode),
                        answer.is_object() ? ErrorMessage(answer) : std::string(), false);
        next(op, answer);
    });
    // Looked up again, not indexed, because _pending[op] would create an empty entry for an
    // operation that has already ended.
    if (auto it = _pending.find(op); it != _pending.end()) it->second->request = id;
}

// Queues the operation and sends a refresh only if none is running. Two operations that need a
// token together cause one request, and both continue from its answer.
void IdentityServiceClient::PostToken(Operation op, Next next) {
    if (_refreshToken.empty())
        return Finish(op, Failed(IdentityResult::NoSignedInUser, "no signed-in user"));
    _refreshWaiters.emplace_back(op, std::move(next));
    if (_refreshRequest) return;
    WwwForm form;
    form.AddField("grant_type", "refresh_token");
    form.AddField("refresh_token", _refreshToken);
    _refreshRequest = _http.PostForm(
        Url("token"), form, {}, _options.timeoutSeconds, [this](const HttpResponse& response) {
            // The id and the waiter list are reset before any waiter runs, so a waiter that asks
            // for another refresh starts a new request and does not change the list being walked.
            _refreshRequest = 0;
            auto waiters = std::move(_refreshWaiters);
            _refreshWaiters.clear();
            Json answer = Json::parse(response.body, nullptr, false);
            bool ok =
                !response.isNetworkError && response.responseCode == 200 && answer.is_object();
            std::string message = answer.is_object() ? ErrorMessage(answer) : std::string();
            // The new tokens are taken and saved before the waiters are looked at, so a rotated
            // refresh token is kept even if every waiting operation was cancelled meanwhile.
            if (ok) {
                TakeSession(answer, "id_token", "refresh_token", "expires_in");
                Persist();
            } else if (!response.isNetworkError && EndsTheSession(message)) {
                Log::Warning("identity: the stored sign-in is no longer valid (" + message + ")");
                ForgetUser();
            }
            for (auto& [op, next] : waiters) {
                // Cancelled operations stay in the list and are skipped here. The same check
                // covers a waiter whose callback signs out, which empties _pending under the
                // remaining ones.
                if (!_pending.count(op)) continue;
                if (ok)
                    next(op, answer);
                else
                    Fail(op, static_cast<int>(response.responseCode),
                         response.isNetworkError ? response.error : message,
                         response.isNetworkError);
            }
        });
}

// Continues at once with a cached token, otherwise after a refresh. With a lifetime of 3600
// seconds and the margin of 300, the token is reused for the first 3300 seconds. The next step
// gets no token passed in; it must read _idToken when it runs.
void IdentityServiceClient::WithFreshToken(Operation op, std::function<void(Operation)> next) {
    if (!_user) return Finish(op, Failed(IdentityResult::NoSignedInUser, "no signed-in user"));
    if (!_idToken.empty() && Now() < _idTokenExpiresAt - TokenMarginSeconds) return next(op);
    PostToken(op, [next](Operation o, const Json&) { next(o); });
}

// The field names are parameters because the token endpoint and the account endpoints spell them
// differently. A token missing from the answer leaves the one already held in place.
void IdentityServiceClient::TakeSession(const Json& answer, const char* idKey,
                                        const char* refreshKey, const char* expiresKey) {
    std::string id = Text(answer, idKey);
    if (!id.empty()) _idToken = id;
    std::string refresh = Text(answer, refreshKey);
    if (!refresh.empty()) _refreshToken = refresh;
    double lifetime = 3600;
    std::string expires = Text(answer, expiresKey);
    // The lifetime arrives as text, such as "3600". Text that is not a number counts as 0, so the
    // token is due at once and the next use refreshes it.
    if (!expires.empty()) lifetime = std::atof(expires.c_str());
    _idTokenExpiresAt = Now() + lifetime;
}

// Replaces the whole list and does not merge. Anything but an array leaves it empty, and entries
// without a providerId are passed over.
void IdentityServiceClient::SetProviders(const Json& providerUserInfo) {
    if (!_user) return;
    _user->providers.clear();
    if (!providerUserInfo.is_array()) return;
    for (const auto& info : providerUserInfo) {
        std::string id = info.is_object() ? Text(info, "providerId") : std::string();
        if (!id.empty()) _user->providers.push_back(id);
    }
}

// Writes nothing without a user, so callers must set _user first. The ID token is left out and
// lives only in memory.
void IdentityServiceClient::Persist() {
    if (!_user) return;
    _store.SetString(UidKey, _user->uid);
    _store.SetString(RefreshTokenKey, _refreshToken);
    _store.SetString(ProvidersKey, Json(_user->providers).dump());
    if (!_store.Save()) Log::Error("identity: the signed-in user could not be saved");
}

// Clears memory and store together; with the keys left behind, the constructor would restore the
// user at the next start.
void IdentityServiceClient::ForgetUser() {
    _user.reset();
    _idToken.clear();
    _refreshToken.clear();
    _idTokenExpiresAt = 0;
    _store.DeleteKey(UidKey);
    _store.DeleteKey(RefreshTokenKey);
    _store.DeleteKey(ProvidersKey);
    _store.Save();
}

// Last step of a credential sign-in or link: asks the service which providers the account has,
// saves the user and hands out the ID token. If the answer lists no user, the providers stay as
// they were and the operation still succeeds.
void IdentityServiceClient::LookUpAndFinish(Operation op) {
    Post(op, "accounts:lookup", {{"idToken", _idToken}}, [this](Operation o, const Json& answer) {
        auto users = answer.find("users");
        if (users != answer.end() && users->is_array() && !users->empty())
            SetProviders((*users)[0].value("providerUserInfo", Json::array()));
        Persist();
        IdentityResult result;
        result.value = _idToken;
        Finish(o, result);
    });
}

// Replaces whatever user was current. The user is set before Persist, which would otherwise write
// nothing.
IdentityServiceClient::Operation IdentityServiceClient::SignInAnonymously(Done done) {
    Operation op = Begin(std::move(done));
    Post(op, "accounts:signUp", {{"returnSecureToken", true}},
         [this](Operation o, const Json& answer) {
             TakeSession(answer, "idToken", "refreshToken", "expiresIn");
             _user = IdentityUser{Text(answer, "localId"), {}};
             Persist();
             IdentityResult result;
             result.value = _idToken;
             Finish(o, result);
         });
    return op;
}

namespace {

// The credential travels as a form-encoded string inside the JSON body. Empty fields are left out,
// so the service sees only the tokens the provider really gave.
Json IdpBody(const ProviderCredential& credential) {
    WwwForm postBody;
    if (!credential.idToken.empty()) postBody.AddField("id_token", credential.idToken);
    if (!credential.accessToken.empty()) postBody.AddField("access_token", credential.accessToken);
    postBody.AddField("providerId", credential.providerId);
    if (!credential.rawNonce.empty()) postBody.AddField("nonce", credential.rawNonce);
    return {{"postBody", postBody.Encode()},
            {"requestUri", "http://localhost"},
            {"returnSecureToken", true}};
}

}  // namespace

// Takes two requests: the first yields the session and uid, and the lookup then fills the provider
// list, which starts empty here.
IdentityServiceClient::Operation IdentityServiceClient::SignInWithCredential(
    const ProviderCredential& credential, Done done) {
    Operation op = Begin(std::move(done));
    Post(op, "accounts:signInWithIdp", IdpBody(credential),
         [this](Operation o, const Json& answer) {
             TakeSession(answer, "idToken", "refreshToken", "expiresIn");
             _user = IdentityUser{Text(answer, "localId"), {}};
             LookUpAndFinish(o);
         });
    return op;
}

// The body differs from a sign-in only by the current user's ID token. _user is not replaced, so
// the uid stays and only the provider list is read anew.
IdentityServiceClient::Operation IdentityServiceClient::LinkWithCredential(
    const ProviderCredential& credential, Done done) {
    Operation op = Begin(std::move(done));
    WithFreshToken(op, [this, credential](Operation o) {
        Json body = IdpBody(credential);
        // Read here and not before WithFreshToken, since a refresh may just have replaced it.
        body["idToken"] = _idToken;
        Post(o, "accounts:signInWithIdp", body, [this](Operation o2, const Json& answer) {
            TakeSession(answer, "idToken", "refreshToken", "expiresIn");
            LookUpAndFinish(o2);
        });
    });
    return op;
}

// The answer to the update already carries the remaining providers, so no lookup follows.
IdentityServiceClient::Operation IdentityServiceClient::Unlink(const std::string& providerId,
                                                               Done done) {
    Operation op = Begin(std::move(done));
    WithFreshToken(op, [this, providerId](Operation o) {
        Json body = {{"idToken", _idToken}, {"deleteProvider", Json::array({providerId})}};
        Post(o, "accounts:update", body, [this](Operation o2, const Json& answer) {
            // No refresh token is read from this answer; the one held stays in use.
            TakeSession(answer, "idToken", "", "expiresIn");
            SetProviders(answer.value("providerUserInfo", Json::array()));
            Persist();
            IdentityResult result;
            result.value = _idToken;
            Finish(o2, result);
        });
    });
    return op;
}

// Without a user, or with a usable cached token, the callback runs before this returns and the
// result is 0. Otherwise the returned number can be cancelled.
IdentityServiceClient::Operation IdentityServiceClient::GetIdToken(bool forceRefresh, Done done) {
    if (!_user) {
        if (done) done(Failed(IdentityResult::NoSignedInUser, "no signed-in user"));
        return 0;
    }
    if (!forceRefresh && !_idToken.empty() && Now() < _idTokenExpiresAt - TokenMarginSeconds) {
        IdentityResult result;
        result.value = _idToken;
        if (done) done(result);
        return 0;
    }
    Operation op = Begin(std::move(done));
    // The answer is ignored because PostToken has already put the new token into _idToken. A
    // forced call made while a refresh is running joins that refresh.
    PostToken(op, [this](Operation o, const Json&) {
        IdentityResult result;
        result.value = _idToken;
        Finish(o, result);
    });
    return op;
}

void IdentityServiceClient::SignOut() {
    // Must come before ForgetUser, which clears the token being sent. The handler captures nothing
    // and the answer is not awaited, so the local sign-out does not depend on the network.
    if (!_refreshToken.empty()) {
        HttpRequest request;
        request.method = "POST";
        request.url = Url("accounts:signOut");
        request.headers = {{"Content-Type", "application/json"}};
        request.body = Json{{"refreshToken", _refreshToken}}.dump();
        request.timeoutSeconds = _options.timeoutSeconds;
        _http.Send(std::move(request), [](const HttpResponse&) {});
    }
    // A refresh answered later would store a new token for the user who is leaving. The operations
    // waiting for it are still in _pending and are told below.
    if (_refreshRequest) _http.Cancel(_refreshRequest);
    _refreshRequest = 0;
    _refreshWaiters.clear();
    // Work for the old user must not bring it back.
    auto pending = std::move(_pending);
    // The callbacks run from the local map after the user is forgotten, so they see no current
    // user, and one that starts a new sign-in does not get it cancelled by this loop.
    _pending.clear();
    ForgetUser();
    for (auto& [op, p] : pending) {
        if (p->request) _http.Cancel(p->request);
        IdentityResult cancelled;
        cancelled.kind = IdentityResult::Kind::Cancelled;
        cancelled.message = "signed out";
        if (p->done) p->done(cancelled);
    }
}

}  // namespace Engine
