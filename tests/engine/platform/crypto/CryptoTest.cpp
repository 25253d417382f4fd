/*
 * Checks hashing, Base64, random bytes and RSA encryption, each against known answers or against
 * its own inverse. For RSA a test key pair supplies the public half as PEM text and decrypts with
 * the private half what the code under test has encrypted. Input that cannot be used gives an
 * empty result that tests as false.
 */
#include <gtest/gtest.h>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/RsaPublicKey.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/crypto/Sha256.h"
#include "tests/support/crypto/TestRsaKeyPair.h"

using namespace Engine;

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Digest returns the 32 raw bytes, while Hex writes two characters for each.
    EXPECT_EQ(Sha256::Digest("abc").size(), 32u);
}

TEST(Base64, RoundTripsEveryPaddingLength) {
    // One, two and three bytes need two, one and no padding signs. The last case gives its length
    // because it begins with a zero byte, and its encoding uses both "/" and "+".
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.plain), c.encoded);
        EXPECT_EQ(Base64::Decode(c.encoded), c.plain);
    }
}

TEST(Base64, UrlSafeAndInvalidText) {
    EXPECT_EQ(Base64::DecodeUrlSafe("AP_-"), std::string("\0\xff\xfe", 3));
    // The plain decoder refuses the URL-safe characters, text whose length is not a multiple of
    // four, and characters outside the alphabet.
    EXPECT_FALSE(Base64::Decode("AP_-"));
    EXPECT_FALSE(Base64::Decode("abc"));
    EXPECT_FALSE(Base64::Decode("ab!="));
}

TEST(SecureRandom, GivesTheCountAskedAndDiffers) {
    EXPECT_EQ(SecureRandom::Bytes(20).size(), 20u);
    // Two draws of 256 bits agree by chance so rarely that this does not fail at random.
    EXPECT_NE(SecureRandom::Bytes(32), SecureRandom::Bytes(32));
    EXPECT_TRUE(SecureRandom::Bytes(0).empty());
}

TEST(RsaPublicKey, EncryptsWhatThePrivateHalfDecrypts) {
    Tests::TestRsaKeyPair pair;
    auto key = RsaPublicKey::FromPem(pair.PublicPem());
    ASSERT_TRUE(key);
    // PKCS#1 v1.5 takes at least 11 bytes of the 256-byte block, which leaves 245 for the text.
    EXPECT_EQ(key->MaxPlainBytes(), 245u);
    auto cipher = key->EncryptPkcs1("hash=abc&is_win=True");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 256u);
    EXPECT_EQ(pair.Decrypt(*cipher), "hash=abc&is_win=True");
    // PKCS#1 v1.5 pads at random: the same text never encrypts the same way twice.
    EXPECT_NE(*key->EncryptPkcs1("x"), *key->EncryptPkcs1("x"));
}

TEST(RsaPublicKey, RefusesWhatItCannotUse) {
    Tests::TestRsaKeyPair pair;
    EXPECT_FALSE(RsaPublicKey::FromPem("not a key"));
    EXPECT_FALSE(RsaPublicKey::FromPem(""));
    auto key = RsaPublicKey::FromPem(pair.PublicPem());
    ASSERT_TRUE(key);
    // One byte over the limit of 245 is refused, not cut short.
    EXPECT_FALSE(key->EncryptPkcs1(std::string(246, 'a')));
    // A default-constructed key holds nothing to encrypt with.
    EXPECT_FALSE(RsaPublicKey().EncryptPkcs1("a"));
}
