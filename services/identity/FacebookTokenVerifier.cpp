/*
 * Turns a Facebook access token into a federated identity by asking the inspection endpoint about
 * it. Verify goes from the cheapest check to the last: token present, endpoint answered, verdict
 * readable, token valid, right app, not expired, user named. The first failure returns through
 * Refuse, and only the end of Verify sets ok.
 */
#include "services/identity/FacebookTokenVerifier.h"

#include <nlohmann/json.hpp>

#include "services/http/FormData.h"
#include "services/identity/IdentityErrors.h"

namespace Services::Identity {

namespace {

ProviderCheck Refuse(std::string_view detail) {
    ProviderCheck check;
    check.message = std::string(Messages::InvalidIdpResponse) + " : " + std::string(detail);
    return check;
}

// Takes an id written as a JSON string or as an integer, so "1234" and 1234 compare equal as text.
// A missing key or another type gives an empty string.
std::string IdText(const nlohmann::json& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return {};
}

}  // namespace

// An empty clock or getter falls back to the system clock and CurlGet; passing others lets Verify
// run without the network.
FacebookTokenVerifier::FacebookTokenVerifier(FacebookOptions options, Auth::UnixClock clock,
                                             HttpGet get)
    : _options(std::move(options)),
      _clock(clock ? std::move(clock) : Auth::UnixClock(Auth::SystemUnixSeconds)),
      _get(get ? std::move(get) : HttpGet([](const std::string& url) { return CurlGet(url); })) {}

ProviderCheck FacebookTokenVerifier::Verify(const IdpCredential& credential) {
    if (credential.accessToken.empty()) return Refuse("access_token is missing");
    // Both tokens are encoded because characters such as "&" or "+" would otherwise change the
    // query. The finished address holds secrets, so the refusal messages leave it out.
    std::string url = _options.inspectionUrl +
                      (_options.inspectionUrl.find('?') == std::string::npos ? "?" : "&") +
                      "input_token=" + Http::FormData::Encode(credential.accessToken) +
                      "&access_token=" + Http::FormData::Encode(_options.appToken);
    FetchResult fetched = _get(url);
    if (fetched.status == 0) return Refuse("the token inspection endpoint did not answer");
    // With exceptions switched off, a malformed body gives a discarded value instead of throwing,
    // and it is refused like any other unreadable verdict.
    auto doc = nlohmann::json::parse(fetched.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("data") || !doc["data"].is_object())
        return Refuse("the token inspection endpoint gave no verdict");
    const auto& data = doc["data"];
    auto valid = data.find("is_valid");
    if (valid == data.end() || !valid->is_boolean() || !valid->get<bool>())
        return Refuse("the access token is not valid");
    // A token can be valid yet issued to a different app, so validity alone must not sign anyone
    // in.
    if (IdText(data, "app_id") != _options.appId)
        return Refuse("the access token belongs to another app");
    auto expires = data.find("expires_at");
    // 0 is Facebook's "does not expire".
    if (expires != data.end() && expires->is_number() && expires->get<int64_t>() != 0 &&
        expires->get<int64_t>() <= _clock())
        return Refuse("the access token has expired");
    std::string userId = IdText(data, "user_id");
    if (userId.empty()) return Refuse("the access token names no user");
    ProviderCheck check;
    check.ok = true;
    check.link.providerId = "facebook.com";
    check.link.federatedId = userId;
    return check;
}

}  // namespace Services::Identity
