// What an ID token costs: signing one (every sign-in and refresh) and checking one (every
// registration at the web service).

#include <benchmark/benchmark.h>

#include "common/auth/Jwt.h"
#include "common/auth/JwtVerifier.h"
#include "common/auth/KeySet.h"

namespace {

// The key is made on the first call and kept for the whole process, so both benchmarks share it.
// Each calls this before its timed loop, which keeps the slow RSA key generation out of the
// results.
const Auth::RsaKey& Key() {
    static const Auth::RsaKey key = Auth::RsaKey::Generate(2048);
    return key;
}

Auth::Json Claims() {
    return {
        {"iss", "mirefall-identity"},
        {"aud", "mirefall"},
        {"sub", "0123456789abcdefghijklmnopqr"},
        {"iat", 1'800'000'000},
        {"exp", 1'800'003'600},
        {"firebase", {{"identities", Auth::Json::object()}, {"sign_in_provider", "anonymous"}}}};
}

void SignIdToken(benchmark::State& state) {
    const Auth::RsaKey& key = Key();
    Auth::Json claims = Claims();
    for (auto _ : state)
        benchmark::DoNotOptimize(Auth::SignJwt(key, "kid", claims));
}
BENCHMARK(SignIdToken);

void VerifyIdToken(benchmark::State& state) {
    Auth::KeySet set;
    set.Add("kid", Key());
    Auth::SharedKeySet keys(set);
    Auth::VerifierOptions options;
    options.issuers = {"mirefall-identity"};
    options.audiences = {"mirefall"};
    // A fixed clock keeps the token valid whenever the benchmark runs: 1'800'000'100 is 100 s
    // after "iat" and 3,500 s before "exp". Changing the times in Claims() means moving this one
    // too.
    options.clock = [] { return int64_t{1'800'000'100}; };
    Auth::JwtVerifier verifier(options, keys.Lookup());
    std::string token = Auth::SignJwt(Key(), "kid", Claims());
    for (auto _ : state) {
        auto result = verifier.Verify(token);
        // A refused token could leave Verify early and look fast, so a refusal is reported as an
        // error instead of a time.
        if (!result.Ok()) state.SkipWithError("token refused");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(VerifyIdToken);

}  // namespace
