/*
 * Builds the wrapped client from the HTTP client, the settings store and options that take over
 * the base URL.
 */
#include "game/account/IdentityServiceAdapter.h"

namespace Corvane::SDK {

IdentityServiceAdapter::IdentityServiceAdapter(Engine::HttpClient& http,
                                               Engine::SettingsStore& store, std::string baseUrl)
    : _client(http, store, Engine::IdentityClientOptions{std::move(baseUrl), {}, 30.0, {}}) {}

}  // namespace Corvane::SDK
