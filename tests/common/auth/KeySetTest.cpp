/*
 * Checks RSA keys and the JSON key sets that carry them, from PEM text and signatures to parsing
 * and key identity. Two generated pairs serve as match and mismatch: what one signs must fail
 * under the other. The set tests go through JSON text and then look keys up by id, as a reader of
 * a published set would.
 */
#include "common/auth/KeySet.h"

#include <gtest/gtest.h>

#include "common/auth/Base64Url.h"
#include "tests/common/auth/TestKeys.h"

namespace Auth {
namespace {

TEST(RsaKeyTest, PemRoundTripKeepsTheKeyAndItsHalves) {
    const RsaKey& key = TestKeys::First();
    ASSERT_TRUE(key.HasPrivate());
    auto again = RsaKey::FromPem(key.PrivatePem());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->HasPrivate());
    auto pub = RsaKey::FromPem(key.PublicPem());
    ASSERT_TRUE(pub);
    EXPECT_FALSE(pub->HasPrivate());
    // Without a private half, export and signing answer with empty text, so callers have to check
    // for it.
    EXPECT_EQ(pub->PrivatePem(), "");

    std::string signature = again->SignSha256("payload");
    EXPECT_TRUE(pub->VerifySha256("payload", signature));
    EXPECT_FALSE(pub->VerifySha256("payloaD", signature));
    EXPECT_EQ(pub->SignSha256("payload"), "");
    EXPECT_FALSE(TestKeys::Second().VerifySha256("payload", signature));
}

TEST(RsaKeyTest, RefusesBrokenPemAndShortModulus) {
    EXPECT_FALSE(RsaKey::FromPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
    EXPECT_FALSE(RsaKey::FromPem(""));
    EXPECT_FALSE(RsaKey::FromModulusExponent(std::string(64, '\xff'), "\x01\x00\x01"));
}

TEST(KeySetTest, PublishedSetParsesBackToTheSameKeys) {
    KeySet set;
    set.Add("one", TestKeys::First());
    set.Add("two", TestKeys::Second());
    set.Add("one", TestKeys::Second());  // ignored: the id is taken
    // Both keys hold private halves, so it is ToJson that has to leave them out.
    std::string text = set.ToJson().dump();
    EXPECT_EQ(text.find("\"d\""), std::string::npos) << "private exponent published";

    std::string error;
    auto parsed = KeySet::Parse(text, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->KeyIds(), (std::vector<std::string>{"one", "two"}));
    // Verifying under "one" also proves that the second Add with that id did not overwrite the
    // first key.
    std::string signature = TestKeys::First().SignSha256("x");
    EXPECT_TRUE(parsed->Find("one")->VerifySha256("x", signature));
    EXPECT_FALSE(parsed->Find("two")->VerifySha256("x", signature));
    EXPECT_FALSE(parsed->Find("three"));
}

TEST(KeySetTest, LeavesOutOtherKeyKindsAndRefusesBrokenDocuments) {
    const RsaKey& key = TestKeys::First();
    std::string n = Base64UrlEncode(key.Modulus());
    // Only the last of the four keys is kept. Another key type, an encryption use or another
    // algorithm drops that key without failing the document.
    std::string doc = R"({"keys": [{"kty": "EC", "kid": "ec", "crv": "P-256"},
        {"kty": "RSA", "kid": "enc", "use": "enc", "n": ")" +
                      n + R"(", "e": "AQAB"},
        {"kty": "RSA", "kid": "ps", "alg": "PS256", "n": ")" +
                      n + R"(", "e": "AQAB"},
        {"kty": "RSA", "kid": "ok", "n": ")" +
                      n + R"(", "e": "AQAB"}]})";
    auto parsed = KeySet::Parse(doc);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->KeyIds(), std::vector<std::string>{"ok"});

    // A broken RSA entry, in contrast, fails the whole document, as the last two texts show.
    for (const char* broken : {"", "[]", "{\"keys\": {}}", "{}",
                               R"({"keys": [{"kty": "RSA", "kid": "k", "n": "!!", "e": "AQAB"}]})",
                               R"({"keys": [{"kty": "RSA", "n": "AQAB", "e": "AQAB"}]})"}) {
        std::string error;
        EXPECT_FALSE(KeySet::Parse(broken, &error)) << broken;
        EXPECT_FALSE(error.empty());
    }
}

TEST(KeySetTest, ThumbprintNamesTheKeyNotTheCopy) {
    const RsaKey& key = TestKeys::First();
    std::string id = KeySet::Thumbprint(key);
    // 43 characters is the unpadded Base64 length of 32 bytes: 256 bits at six per character,
    // rounded up.
    EXPECT_EQ(id.size(), 43u);
    EXPECT_EQ(id, KeySet::Thumbprint(*RsaKey::FromPem(key.PublicPem())));
    EXPECT_NE(id, KeySet::Thumbprint(TestKeys::Second()));
}

}  // namespace
}  // namespace Auth
