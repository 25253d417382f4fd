/*
 * Speaks JSON over HTTP to the identity service and keeps the signed-in user in memory and in a
 * file. Requests go through PostJson, which turns every kind of failure into one result, except
 * the token refresh, which posts a form. Successful answers update _state, then Save, then the
 * caller's callback, so the callback sees the new user. A provider sign-in or link takes two
 * requests: IdpRequest for the tokens, then Lookup for the list of providers. The callbacks hold a
 * plain this, so the client must outlive its requests.
 */
#include "game/account/IdentityServiceClient.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/http/WwwForm.h"
#include "engine/platform/settings/UserDataFolder.h"

namespace Corvane::SDK {

using Json = nlohmann::json;
using Kind = IdentityResult::Kind;

namespace {
constexpr const char* kCredentialInUse = "FEDERATED_USER_ID_ALREADY_LINKED";

// The code stays 0 unless the caller knows a specific cause, as PostJson does for a credential
// already in use.
IdentityResult Failure(std::string message, int code = 0) {
    IdentityResult r;
    r.kind = Kind::Failed;
    r.errorCode = code;
    r.message = std::move(message);
    return r;
}

// Entries without a text providerId are skipped, and anything but an array gives an empty list.
// For example, [{"providerId":"google.com"},{"x":1}] gives just "google.com".
std::vector<std::string> ProvidersOf(const Json& infos) {
    std::vector<std::string> out;
    if (!infos.is_array()) return out;
    for (const auto& info : infos)
        if (info.is_object() && info.contains("providerId") && info["providerId"].is_string())
            out.push_back(info["providerId"].get<std::string>());
    return out;
}

// A missing key and a value that is not text both give an empty string, so callers need only test
// for empty.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

IdentityServiceClient::IdentityServiceClient(Engine::HttpClient& http, std::string baseUrl,
                                             std::filesystem::path stateFile)
    : _http(http), _baseUrl(std::move(baseUrl)), _stateFile(std::move(stateFile)) {
    if (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
    Load();
}

std::filesystem::path IdentityServiceClient::DefaultStateFile() {
    return Engine::UserDataFolder::Path() / "identity.json";
}

std::optional<IdentityUser> IdentityServiceClient::CurrentUser() const {
    // An empty localId is what marks nobody as signed in, here and in the checks before linking
    // and fetching a token.
    if (_state.localId.empty()) return std::nullopt;
    return IdentityUser{_state.localId, _state.providers};
}

// Calls done with either a failure and an empty body, or a body already known to parse as a JSON
// object. That is why the callers parse the answer again without guarding against bad JSON.
void IdentityServiceClient::PostJson(const std::string& path, const std::string& body,
                                     JsonDone done) {
    Engine::HttpRequest request;
    request.method = "POST";
    request.url = _baseUrl + path;
    request.body = body;
    request.timeoutSeconds = TimeoutSeconds;
    request.headers = {{"Content-Type", "application/json"}};
    _http.Send(std::move(request), [done = std::move(done)](const Engine::HttpResponse& r) {
        if (r.isNetworkError) return done(Failure(r.error), "");
        Json answer = Json::parse(r.body, nullptr, false);
        if (answer.is_discarded() || !answer.is_object())
            return done(Failure("identity service answered no JSON object"), "");
        // An "error" member fails the call even under a good HTTP status. Its message is preferred
        // to the HTTP client's error text, which is used when "error" is missing or not an object.
        if (r.isHttpError || answer.contains("error")) {
            std::string message = answer.contains("error") && answer["error"].is_object()
                                      ? Text(answer["error"], "message")
                                      : r.error;
            // Tests only the start of the message, so the code followed by " : details" still
            // counts. Callers can then tell this case by errorCode without reading the text.
            bool inUse = message.rfind(kCredentialInUse, 0) == 0;
            return done(Failure(message, inUse ? IdentityResult::CredentialInUse : 0), "");
        }
        done({}, r.body);
    });
}

void IdentityServiceClient::SignInAnonymously(Done done) {
    PostJson(
        "/v1/accounts:signUp", R"({"returnSecureToken":true})",
        [this, done](const IdentityResult& r, const std::string& body) {
            if (!r.ok()) return done(r);
            Json j = Json::parse(body);
            // Replaces the whole state, so providers of an earlier user do not carry over to the
            // new anonymous one.
            _state = State{Text(j, "localId"), Text(j, "idToken"), Text(j, "refreshToken"), {}};
            Save();
            done({});
        });
}

// The credential travels as an encoded form inside the JSON field postBody, and only the parts the
// provider supplied are added.
void IdentityServiceClient::IdpRequest(const ProviderCredential& credential, bool link, Done done) {
    Engine::WwwForm post;
    post.AddField("providerId", credential.providerId);
    if (!credential.idToken.empty()) post.AddField("id_token", credential.idToken);
    if (!credential.accessToken.empty()) post.AddField("access_token", credential.accessToken);
    if (!credential.rawNonce.empty()) post.AddField("nonce", credential.rawNonce);
    Json body = {{"postBody", post.Encode()},
                 {"requestUri", "http://localhost"},
                 {"returnSecureToken", true}};
    // The current user's token is the only difference between linking and signing in: it tells the
    // service which account should receive the credential.
    if (link) body["idToken"] = _state.idToken;
    PostJson("/v1/accounts:signInWithIdp", body.dump(),
             [this, done](const IdentityResult& r, const std::string& answer) {
                 if (!r.ok()) return done(r);
                 Json j = Json::parse(answer);
                 _state.localId = Text(j, "localId");
                 _state.idToken = Text(j, "idToken");
                 _state.refreshToken = Text(j, "refreshToken");
                 // Saved before the lookup, so the new session is kept even if the lookup then
                 // fails. Lookup also needs the new idToken already in _state.
                 Save();
                 Lookup(done);
             });
}

void IdentityServiceClient::SignInWithCredential(const ProviderCredential& credential, Done done) {
    IdpRequest(credential, false, std::move(done));
}

void IdentityServiceClient::LinkWithCredential(const ProviderCredential& credential, Done done) {
    if (_state.localId.empty()) return done(Failure("no signed-in user to link to"));
    IdpRequest(credential, true, std::move(done));
}

void IdentityServiceClient::Lookup(Done done) {
    PostJson("/v1/accounts:lookup", Json{{"idToken", _state.idToken}}.dump(),
             [this, done](const IdentityResult& r, const std::string& answer) {
                 if (!r.ok()) return done(r);
                 Json j = Json::parse(answer);
                 // An answer without users leaves the known providers as they were.
                 if (j.contains("users") && j["users"].is_array() && !j["users"].empty())
                     _state.providers = ProvidersOf(j["users"][0]["providerUserInfo"]);
                 Save();
                 done({});
             });
}

void IdentityServiceClient::Unlink(const std::string& providerId, Done done) {
    Json body = {{"idToken", _state.idToken}, {"deleteProvider", Json::array({providerId})}};
    PostJson("/v1/accounts:update", body.dump(),
             [this, done](const IdentityResult& r, const std::string& answer) {
                 if (!r.ok()) return done(r);
                 Json j = Json::parse(answer);
                 _state.providers = ProvidersOf(j["providerUserInfo"]);
                 // The service may answer without a new token; the old one then stays instead of
                 // being overwritten with an empty string.
                 if (std::string t = Text(j, "idToken"); !t.empty()) _state.idToken = t;
                 Save();
                 done({});
             });
}

void IdentityServiceClient::SignOut() {
    if (!_state.refreshToken.empty()) {
        // Revokes the sessions on the service; the user is gone here whatever it answers.
        Json body = {{"idToken", _state.idToken}, {"refreshToken", _state.refreshToken}};
        PostJson("/v1/accounts:signOut", body.dump(),
                 [](const IdentityResult&, const std::string&) {});
    }
    _state = State{};
    Save();
}

void IdentityServiceClient::GetIdToken(bool forceRefresh, Done done) {
    if (_state.localId.empty()) return done(Failure("no signed-in user"));
    // Hands back the held token without a request and without looking at its age, and done runs
    // before this method returns. Pass forceRefresh to get a new one.
    if (!forceRefresh && !_state.idToken.empty()) {
        IdentityResult r;
        r.value = _state.idToken;
        return done(r);
    }
    Engine::WwwForm form;
    form.AddField("grant_type", "refresh_token");
    form.AddField("refresh_token", _state.refreshToken);
    _http.PostForm(
        _baseUrl + "/v1/token", form, {}, TimeoutSeconds,
        [this, done](const Engine::HttpResponse& r) {
            // Parsing without exceptions lets a network error with an empty body pass through to
            // the test below, which reports it.
            Json j = Json::parse(r.body, nullptr, false);
            if (r.isNetworkError || r.isHttpError || !j.is_object() || Text(j, "id_token").empty())
                return done(Failure(r.isNetworkError ? r.error : "the ID token was refused"));
            _state.idToken = Text(j, "id_token");
            // The refresh token changes only when the answer brings another; losing the old one
            // otherwise would make the next refresh impossible.
            if (std::string next = Text(j, "refresh_token"); !next.empty())
                _state.refreshToken = next;
            Save();
            IdentityResult ok;
            ok.value = _state.idToken;
            done(ok);
        });
}

// Runs once, from the constructor: the providers are appended to _state, so a second call would
// list them twice. No path or no file leaves nobody signed in.
void IdentityServiceClient::Load() {
    if (_stateFile.empty()) return;
    std::ifstream in(_stateFile, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    Json j = Json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        Engine::Log::Warning("Identity: the kept user cannot be read; signed out");
        return;
    }
    _state.localId = Text(j, "localId");
    _state.idToken = Text(j, "idToken");
    _state.refreshToken = Text(j, "refreshToken");
    if (j.contains("providers") && j["providers"].is_array())
        for (const auto& p : j["providers"])
            if (p.is_string()) _state.providers.push_back(p.get<std::string>());
}

// Writes to a neighbouring file, such as identity.json.tmp, and then renames it over the real one,
// so an interrupted write leaves the previous user readable. Problems are logged and not thrown,
// and the user in memory stays valid.
void IdentityServiceClient::Save() const {
    if (_stateFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(_stateFile.parent_path(), ec);
    Json j = {{"localId", _state.localId},
              {"idToken", _state.idToken},
              {"refreshToken", _state.refreshToken},
              {"providers", _state.providers}};
    std::filesystem::path temp = _stateFile;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Owner-only before anything is written: the refresh token is a credential.
        std::filesystem::permissions(
            temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ec);
        out << j.dump();
        if (!out) {
            Engine::Log::Error("Identity: the user cannot be kept in " + _stateFile.string());
            return;
        }
    }
    std::filesystem::rename(temp, _stateFile, ec);
    if (ec) Engine::Log::Error("Identity: the user cannot be kept: " + ec.message());
}

}  // namespace Corvane::SDK
