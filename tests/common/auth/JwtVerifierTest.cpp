/*
 * Signs tokens with generated RSA keys and checks which error, if any, the verifier gives back.
 * The fixture owns a shared key set and a settable time, and the verifiers it builds read both, so
 * a test can move the clock or replace the keys after the verifier exists. Tests start from one
 * valid set of claims and change it, or put segments together by hand when they need their own
 * header or a signature that does not belong to the text.
 */
#include "common/auth/JwtVerifier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/auth/Base64Url.h"
#include "common/auth/Jwt.h"
#include "tests/common/auth/TestKeys.h"

namespace Auth {
namespace {

constexpr int64_t FixedNow = 1'800'000'000;

// Valid at FixedNow under the fixture's options: issued ten seconds ago and good for an hour. A
// rejection therefore comes from what the test changed, not from the baseline.
Json Claims() {
    return {{"iss", "https://issuer.test"},
            {"aud", "mirefall-test"},
            {"sub", "user-1"},
            {"iat", FixedNow - 10},
            {"exp", FixedNow + 3600}};
}

std::string Segment(const Json& value) {
    return Base64UrlEncode(value.dump());
}

// Takes any text as the secret, which lets a test use the public key's PEM as an HMAC key.
std::string HmacToken(const Json& header, const Json& claims, const std::string& secret) {
    std::string input = Segment(header) + "." + Segment(claims);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &size);
    return input + "." + Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), size));
}

class JwtVerifierTest : public ::testing::Test {
  protected:
    JwtVerifierTest() {
        KeySet set;
        set.Add("k1", TestKeys::First());
        _keys.Replace(set);
    }

    // The default skew of 60 seconds sets the edges in the claims table: an expiry 61 seconds ago
    // fails, one 59 seconds ago passes, and an issue time 120 seconds ahead is too far.
    JwtVerifier Verifier(int64_t skew = 60) {
        VerifierOptions options;
        options.issuers = {"https://issuer.test"};
        options.audiences = {"mirefall-test"};
        options.clockSkewSeconds = skew;
        // Reads _now at each call through the captured fixture, so changing _now moves time for
        // verifiers already built. Such a verifier must not outlive the fixture.
        options.clock = [this] { return _now; };
        return JwtVerifier(options, _keys.Lookup());
    }

    SharedKeySet _keys;
    int64_t _now = FixedNow;
};

TEST_F(JwtVerifierTest, AcceptsAWellFormedTokenAndHandsBackItsClaims) {
    auto result = Verifier().Verify(SignJwt(TestKeys::First(), "k1", Claims()));
    ASSERT_TRUE(result.Ok()) << ToText(result.error);
    EXPECT_EQ(result.Subject(), "user-1");
    EXPECT_EQ(result.kid, "k1");
}

TEST_F(JwtVerifierTest, ChecksEveryClaim) {
    struct Case {
        const char* name;
        Json changes;  // merged into the claims; null removes a claim
        TokenError error;
    };
    const std::vector<Case> cases = {
        {"wrong issuer", {{"iss", "https://other.test"}}, TokenError::WrongIssuer},
        {"no issuer", {{"iss", nullptr}}, TokenError::WrongIssuer},
        {"wrong audience", {{"aud", "someone-else"}}, TokenError::WrongAudience},
        {"audience list without us", {{"aud", {"a", "b"}}}, TokenError::WrongAudience},
        {"audience list with us", {{"aud", {"a", "mirefall-test"}}}, TokenError::None},
        {"no audience", {{"aud", nullptr}}, TokenError::WrongAudience},
        {"expired", {{"exp", FixedNow - 61}}, TokenError::Expired},
        {"expired inside the skew", {{"exp", FixedNow - 59}}, TokenError::None},
        {"no expiry", {{"exp", nullptr}}, TokenError::Expired},
        {"expiry as text", {{"exp", "9999999999"}}, TokenError::Expired},
        {"issued in the future", {{"iat", FixedNow + 120}}, TokenError::NotYetValid},
        {"not before later", {{"nbf", FixedNow + 120}}, TokenError::NotYetValid},
        {"no subject", {{"sub", nullptr}}, TokenError::MissingSubject},
        {"empty subject", {{"sub", ""}}, TokenError::MissingSubject},
    };
    for (const Case& c : cases) {
        Json claims = Claims();
        // Merge patch replaces arrays whole and drops members set to null, so the "no ..." cases
        // test an absent claim, not one that is present with a null value.
        claims.merge_patch(c.changes);
        auto result = Verifier().Verify(SignJwt(TestKeys::First(), "k1", claims));
        EXPECT_EQ(result.error, c.error) << c.name << ": " << ToText(result.error);
        if (!result.Ok()) {
            // A refused token must hand back no claims, so a caller that skips the error check
            // finds nothing to act on.
            EXPECT_TRUE(result.claims.is_null()) << c.name;
        }
    }
}

TEST_F(JwtVerifierTest, ExpiresOnTheInjectedClock) {
    std::string token = SignJwt(TestKeys::First(), "k1", Claims());
    // Zero skew puts the edge exactly on the expiry: one second before it the token passes, and at
    // the expiry second itself it is already expired.
    JwtVerifier verifier = Verifier(0);
    _now = FixedNow + 3599;
    EXPECT_TRUE(verifier.Verify(token).Ok());
    _now = FixedNow + 3600;
    EXPECT_EQ(verifier.Verify(token).error, TokenError::Expired);
}

TEST_F(JwtVerifierTest, RefusesForgedAndForeignTokens) {
    std::string good = SignJwt(TestKeys::First(), "k1", Claims());
    // The last dot separates the signed text, header and claims, from the signature, so each half
    // can be reused in the forgeries below.
    std::string input = good.substr(0, good.rfind('.'));
    std::string signature = good.substr(good.rfind('.') + 1);
    std::string publicPem = TestKeys::First().PublicPem();

    Json tampered = Claims();
    tampered["sub"] = "user-2";
    // Header and signature stay as they were and only the middle segment changes, so the signature
    // no longer covers the text.
    std::string swappedClaims =
        good.substr(0, good.find('.')) + "." + Segment(tampered) + "." + signature;

    struct Case {
        const char* name;
        std::string token;
        TokenError error;
    };
    // The expected errors also fix which check wins. The HS256 token has a correct MAC under the
    // public PEM, so code that let the header choose the algorithm could accept it; it has to stop
    // at the algorithm. Likewise the "no key id" token carries a signature made for another
    // header, yet the missing id is what gets reported.
    const std::vector<Case> cases = {
        {"claims swapped under the old signature", swappedClaims, TokenError::BadSignature},
        {"signature of another key under a known id", SignJwt(TestKeys::Second(), "k1", Claims()),
         TokenError::BadSignature},
        {"unknown key id", SignJwt(TestKeys::First(), "k9", Claims()), TokenError::UnknownKey},
        {"no key id", Segment({{"alg", "RS256"}}) + "." + Segment(Claims()) + "." + signature,
         TokenError::UnknownKey},
        {"alg none without signature",
         Segment({{"alg", "none"}, {"kid", "k1"}}) + "." + Segment(Claims()) + ".",
         TokenError::UnsupportedAlgorithm},
        {"alg none with the good signature",
         Segment({{"alg", "none"}, {"kid", "k1"}}) + "." + Segment(Claims()) + "." + signature,
         TokenError::UnsupportedAlgorithm},
        {"HS256 keyed with the public key",
         HmacToken({{"alg", "HS256"}, {"kid", "k1"}}, Claims(), publicPem),
         TokenError::UnsupportedAlgorithm},
        {"alg in another case",
         Segment({{"alg", "rs256"}, {"kid", "k1"}}) + "." + Segment(Claims()) + "." + signature,
         TokenError::UnsupportedAlgorithm},
        {"critical extension",
         Segment({{"alg", "RS256"}, {"kid", "k1"}, {"crit", {"exp"}}}) + "." + Segment(Claims()) +
             "." + signature,
         TokenError::UnsupportedAlgorithm},
        {"two parts", input, TokenError::Malformed},
        {"four parts", good + ".x", TokenError::Malformed},
        {"padding in the signature", good + "==", TokenError::Malformed},
        {"claims not an object",
         Segment({{"alg", "RS256"}, {"kid", "k1"}}) + "." + Base64UrlEncode("[1]") + "." +
             signature,
         TokenError::Malformed},
        {"empty", "", TokenError::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Verifier().Verify(c.token).error, c.error) << c.name;
    }
}

TEST_F(JwtVerifierTest, FollowsTheKeySetWhenItIsReplaced) {
    std::string oldToken = SignJwt(TestKeys::First(), "k1", Claims());
    std::string newToken = SignJwt(TestKeys::Second(), "k2", Claims());
    JwtVerifier verifier = Verifier();
    EXPECT_EQ(verifier.Verify(newToken).error, TokenError::UnknownKey);

    KeySet rotated;
    rotated.Add("k2", TestKeys::Second());
    // Replace swaps the whole set and does not merge, so k1 is gone and the old token fails in the
    // same verifier. A rotation that should keep old tokens working has to put both keys in the
    // new set.
    _keys.Replace(rotated);
    EXPECT_TRUE(verifier.Verify(newToken).Ok());
    EXPECT_EQ(verifier.Verify(oldToken).error, TokenError::UnknownKey);
}

}  // namespace
}  // namespace Auth
