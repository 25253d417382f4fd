/*
 * Plays the provider's side of an authorization-code sign-in with PKCE. AuthorizePage checks the
 * query and shows the form; the form posts to AuthorizeAnswer, which stores a Grant under a random
 * code and redirects with that code; Exchange takes the grant out, checks the PKCE verifier
 * against it and mints the token. The grants are the only state that changes after construction,
 * and _mutex guards them. MintToken and MakeVerifier must agree on issuer, audience, key and key
 * id, or the service would refuse the provider's own tokens.
 */
#include "services/identity/DevelopmentProvider.h"

#include <cctype>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/auth/Base64Url.h"
#include "common/auth/Crypto.h"
#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "services/http/FormData.h"
#include "services/identity/DevelopmentPage.h"
#include "services/identity/OidcProviderVerifier.h"

namespace Services::Identity {

using Http::FormData;
using Http::HttpResponse;

namespace {

HttpResponse OAuthError(int status, const std::string& error, const std::string& description) {
    return HttpResponse::Json(
        nlohmann::json{{"error", error}, {"error_description", description}}.dump(), status);
}

// Accepts 1 to 64 characters from a small set. The cast matters: std::isalnum is undefined for a
// negative char, which a byte of UTF-8 text can be.
bool ValidUserId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

// The parser's own reason is dropped; callers see only nullopt and answer with their own 400 text.
std::optional<FormData> ParseForm(const std::string& text) {
    std::string error;
    return FormData::Parse(text, Http::FormLimits{16, 64, 2048}, error);
}

HttpResponse Redirect(const std::string& uri, const std::string& query) {
    HttpResponse response;
    response.status = 302;
    response.contentType = "text/plain";
    response.headers.emplace_back("Location",
                                  uri + (uri.find('?') == std::string::npos ? "?" : "&") + query);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace

bool IsLoopbackRedirect(const std::string& uri) {
    for (const char* host : {"http://127.0.0.1", "http://[::1]", "http://localhost"}) {
        std::string prefix = host;
        if (!uri.starts_with(prefix)) continue;
        std::string rest = uri.substr(prefix.size());
        // Port optional; then a path, a query or the end, so "127.0.0.1.evil.test" fails.
        size_t i = 0;
        if (i < rest.size() && rest[i] == ':') {
            ++i;
            size_t digits = 0;
            long port = 0;
            // Stopping after six digits keeps `port` far from overflow. Six are enough to see a
            // port that is too large, and a seventh digit is then refused below because it is not
            // "/", "?" or the end.
            while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) &&
                   digits < 6) {
                port = port * 10 + (rest[i] - '0');
                ++i, ++digits;
            }
            if (digits == 0 || port < 1 || port > 65535) return false;
        }
        if (i == rest.size() || rest[i] == '/' || rest[i] == '?') {
            // Redirect appends its query at the end of the address, so after a "#" the code would
            // land in the fragment and not reach the listening app's server.
            return rest.find('#') == std::string::npos && rest.find('@') == std::string::npos;
        }
        return false;
    }
    return false;
}

// Each instance makes its own RSA key, so tokens from an earlier run no longer verify after a
// restart. The key id is derived from the key, and an empty clock is replaced here so that later
// calls can use it without a check.
DevelopmentProvider::DevelopmentProvider(DevelopmentProviderOptions options)
    : _options(std::move(options)), _key(Auth::RsaKey::Generate(2048)) {
    if (!_options.clock) _options.clock = Auth::SystemUnixSeconds;
    _kid = Auth::KeySet::Thumbprint(_key);
}

// Empty name, email and nonce are left out of the claims rather than written as empty strings.
// With the clock at 1000 and tokenSeconds at 600, iat is 1000 and exp is 1600.
std::string DevelopmentProvider::MintToken(const std::string& userId, const std::string& name,
                                           const std::string& email,
                                           const std::string& nonce) const {
    int64_t now = _options.clock();
    nlohmann::json claims = {{"iss", Issuer()},
                             {"aud", _options.audience},
                             {"sub", userId},
                             {"iat", now},
                             {"exp", now + _options.tokenSeconds}};
    if (!name.empty()) claims["name"] = name;
    if (!email.empty()) claims["email"] = email;
    if (!nonce.empty()) claims["nonce"] = nonce;
    return Auth::SignJwt(_key, _kid, claims);
}

// Builds the checking side for tokens from MintToken, with the same issuer, audience, key id and
// clock. The lookup captures the key set by shared_ptr, so the set lives as long as the lookup
// does.
std::shared_ptr<ProviderVerifier> DevelopmentProvider::MakeVerifier() const {
    OidcProviderOptions options;
    options.providerId = _options.providerId;
    options.issuers = {Issuer()};
    options.audiences = {_options.audience};
    // Only the apple.com verifier insists on a nonce, and MintToken omits an empty one, so tokens
    // meant for it need a nonce passed in.
    options.requireNonce = _options.providerId == "apple.com";
    // Exchange returns the same signed token as id_token and as access_token, so a client may
    // present either.
    options.acceptAccessToken = true;
    Auth::KeySet keys;
    keys.Add(_kid, _key);
    auto shared = std::make_shared<Auth::KeySet>(std::move(keys));
    return std::make_shared<OidcProviderVerifier>(
        options, [shared](std::string_view kid) { return shared->Find(kid); }, _options.clock);
}

// Checks the request before showing the form. Errors are answered directly as JSON and not sent to
// redirect_uri, since that address may be the very thing that failed the check.
HttpResponse DevelopmentProvider::AuthorizePage(const Http::HttpRequest& request) const {
    auto query = ParseForm(request.query);
    if (!query) return OAuthError(400, "invalid_request", "the query cannot be read");
    DevelopmentPageFields fields;
    fields.providerId = _options.providerId;
    fields.action = AuthorizePath();
    fields.redirectUri = query->Get("redirect_uri");
    fields.state = query->Get("state");
    fields.codeChallenge = query->Get("code_challenge");
    fields.codeChallengeMethod = query->Get("code_challenge_method");
    fields.nonce = query->Get("nonce");
    fields.autoChoice = query->Get("dev_choice");
    fields.loginHint = query->Get("login_hint");
    if (!IsLoopbackRedirect(fields.redirectUri))
        return OAuthError(400, "invalid_request", "redirect_uri must be a loopback http address");
    // A SHA-256 digest is 32 bytes, which takes 43 base64url characters without padding, so a
    // shorter challenge cannot be one.
    if (fields.codeChallengeMethod != "S256" || fields.codeChallenge.size() < 43 ||
        fields.codeChallenge.size() > 128)
        return OAuthError(400, "invalid_request", "a S256 code_challenge is required");
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = RenderDevelopmentPage(fields);
    response.headers.emplace_back("Cache-Control", "no-store");
    // The page's style block and its optional auto-click script are inline, so both need an
    // explicit allowance under default-src 'none'. form-action lists the loopback hosts as well as
    // 'self' because some browsers also apply it to the redirect that follows the post.
    response.headers.emplace_back(
        "Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; "
        "script-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:* "
        "http://localhost:* http://[::1]:*");
    return response;
}

// Repeats the redirect and challenge checks of AuthorizePage, because the hidden fields come back
// from the browser and may differ from what the page was given.
HttpResponse DevelopmentProvider::AuthorizeAnswer(const Http::HttpRequest& request) {
    auto form = ParseForm(request.body);
    if (!form) return OAuthError(400, "invalid_request", "the form cannot be read");
    std::string redirect = form->Get("redirect_uri");
    if (!IsLoopbackRedirect(redirect))
        return OAuthError(400, "invalid_request", "redirect_uri must be a loopback http address");
    std::string state = FormData::Encode(form->Get("state"));
    // Anything other than "allow", a missing action included, counts as a cancel and stores no
    // grant.
    if (form->Get("action") != "allow")
        return Redirect(redirect, "error=access_denied&state=" + state);

    Grant grant;
    grant.challenge = form->Get("code_challenge");
    grant.redirectUri = redirect;
    grant.userId = form->Get("user");
    grant.name = form->Get("name");
    grant.nonce = form->Get("nonce");
    grant.expiresAt = _options.clock() + _options.codeSeconds;
    if (form->Get("code_challenge_method") != "S256" || grant.challenge.size() < 43)
        return OAuthError(400, "invalid_request", "a S256 code_challenge is required");
    if (!ValidUserId(grant.userId))
        return OAuthError(400, "invalid_request",
                          "the user id must be 1 to 64 letters, digits, . _ -");
    std::string code = Auth::RandomToken(24);
    {
        std::lock_guard lock(_mutex);
        int64_t now = _options.clock();
        // Expired grants are removed before the count, so the limit of 1000 applies to live ones.
        // No timer does this; old grants stay until the next approved sign-in. With codeSeconds at
        // 120, a code issued at 1000 is dropped from 1120 on, the same boundary Exchange uses.
        std::erase_if(_grants, [&](const auto& g) { return g.second.expiresAt <= now; });
        if (_grants.size() >= 1000)
            return OAuthError(503, "temporarily_unavailable", "too many sign-ins");
        _grants[code] = std::move(grant);
    }
    return Redirect(redirect, "code=" + code + "&state=" + state);
}

// Redeems a code: the grant is taken out first, then checked for age, redirect address and PKCE
// verifier.
HttpResponse DevelopmentProvider::Exchange(const Http::HttpRequest& request) {
    auto form = ParseForm(request.body);
    if (!form) return OAuthError(400, "invalid_request", "the form cannot be read");
    if (form->Get("grant_type") != "authorization_code")
        return OAuthError(400, "unsupported_grant_type", "only authorization_code is offered");
    Grant grant;
    {
        // Finding and erasing happen under one lock, so two requests with the same code cannot
        // both get the grant. A request that fails a later check has still used up the code, and
        // the client must sign in again.
        std::lock_guard lock(_mutex);
        auto it = _grants.find(form->Get("code"));
        if (it == _grants.end()) return OAuthError(400, "invalid_grant", "unknown or used code");
        grant = std::move(it->second);
        _grants.erase(it);  // one use, whatever follows
    }
    if (grant.expiresAt <= _options.clock())
        return OAuthError(400, "invalid_grant", "the code has expired");
    if (form->Get("redirect_uri") != grant.redirectUri)
        return OAuthError(400, "invalid_grant", "redirect_uri differs from the sign-in's");
    // The client sent only the hash at sign-in and now shows the value behind it. Hashing that
    // value the same way must reproduce the stored challenge, so a code alone does not earn a
    // token.
    std::string verifier = form->Get("code_verifier");
    if (verifier.size() < 43 || verifier.size() > 128 ||
        !Auth::ConstantTimeEquals(Auth::Base64UrlEncode(Auth::Sha256(verifier)), grant.challenge))
        return OAuthError(400, "invalid_grant", "code_verifier does not match");
    std::string token = MintToken(grant.userId, grant.name, "", grant.nonce);
    HttpResponse response = HttpResponse::Json(nlohmann::json{
        {"id_token", token},
        {"access_token", token},
        {"token_type", "Bearer"},
        {"expires_in", _options.tokenSeconds}}.dump());
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace Services::Identity
