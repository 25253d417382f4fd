/*
 * Checks the score upload from the call to the decrypted form fields, then the cryptography
 * helpers by themselves. The server is started with the public half of a test key pair, the upload
 * encrypts with it, and the fixture opens the received fields with the private half. The stored
 * token and version feed the encrypted texts, so they must be set before the upload.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "tests/game/backend/api/BackendRig.h"

using namespace Corvane;
using Tests::TestHttpReply;
using Tests::TestHttpRequest;

namespace {

class ScoreUploadTest : public BackendRig::BackendTest {
  protected:
    // Each stage that fails answers with its own text, so a failed comparison prints whether the
    // Base64 or the decryption went wrong.
    std::string Decrypt(const std::string& base64) {
        auto cipher = Engine::Base64::Decode(base64);
        if (!cipher) return "<not base64>";
        return pair.Decrypt(*cipher).value_or("<does not decrypt>");
    }
    Tests::TestRsaKeyPair pair;
};

TEST_F(ScoreUploadTest, SendsTheEncryptedSignedResultWithTheAuthorisationHeader) {
    Start(
        [](const TestHttpRequest&) {
            return TestHttpReply{
                200, R"({"status":200,"data":{"chest_get":0,"trophy_change":25,"gold_get":40}})"};
        },
        pair.PublicPem());
    Engine::PlayerPrefs::SetString("Token", "abc");
    // This stored value comes back as app_key in field s; the version inside field v is a
    // different one.
    Engine::PlayerPrefs::SetString("version", "integrity-1");
    std::optional<Core::MatchJsonResult> result;
    api->UploadScore(true, false, 2, 1, 0, "", [&](const Core::MatchJsonResult& r) { result = r; },
                     {});
    ASSERT_TRUE(Until([&] { return result.has_value(); }));
    EXPECT_EQ(result->data.trophy_change, 25);
    EXPECT_EQ(result->data.chest_get, Core::ChestType::Wooden);

    TestHttpRequest req = server->requests().at(0);
    EXPECT_EQ(req.path, "/upload_score");
    EXPECT_EQ(req.headers["x-test-auth"], Engine::Base64::Encode("name:secret-value"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : req.form)
        keys.push_back(k);
    // The upload's own five fields come first, then the token and the common fields, in the same
    // order as for other calls.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"code", "v", "s", "json", "opponent_dc", "token", "country",
                                        "device_model", "language", "version", "platform"}));
    EXPECT_EQ(req.Field("opponent_dc"), "False");
    EXPECT_EQ(req.Field("json"), "");

    const std::string codeText =
        "&is_win=True&my_occult_destroy=2&opp_occult_destroy=1&ghost_killed=0&ghost_summon=0"
        "&bot_trophy=0";
    // The hash covers the bare values in order: token abc, True, then 2, 1, 0, 0, 0, followed by
    // the text Test Phone. It stands in front of the readable values in the encrypted code field.
    std::string hash = Engine::Sha256::Hex("abcTrue21000" + std::string("Test Phone"));
    EXPECT_EQ(Decrypt(req.Field("code")), "hash=" + hash + codeText);
    // Only the start is compared, as the platform's value is not fixed here.
    EXPECT_EQ(Decrypt(req.Field("v")).rfind("version=1.0.0&platform=", 0), 0u);
    EXPECT_EQ(Decrypt(req.Field("s")), "app_key=integrity-1");
}

TEST_F(ScoreUploadTest, WithoutAKeyNothingIsSentAndTheFailureSaysWhy) {
    Start([](const TestHttpRequest&) { return TestHttpReply{200, R"({"status":200})"}; });
    // No key file was given and the asset's key has another private half: still a key, so
    // take it away to see the refusal.
    api->cryptography().buzzstring.clear();
    std::optional<Core::GenericJson> error;
    // The server would have answered with success, so this error can only arise before anything is
    // sent.
    api->UploadScore(false, true, 0, 0, 12, "", {}, [&](const Core::GenericJson& e) { error = e; });
    RunFor(0.2);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, SDK::Cryptography::NoKeyText);
    EXPECT_TRUE(server->requests().empty());
}

// Names, equals signs and ampersands drop out and the values are joined: abc, True and 12 give
// abcTrue12. A leading ampersand or an empty value adds nothing.
TEST(CryptographyUnits, StripForHashingTakesTheValuesInOrder) {
    struct Case {
        std::string in, out;
    } cases[] = {{"token=abc&is_win=True&bot_trophy=12", "abcTrue12"},
                 {"token=abc&is_win=False", "abcFalse"},
                 {"&is_win=True&x=", "True"}};
    for (const auto& c : cases)
        EXPECT_EQ(SDK::Cryptography::StripForHashing(c.in), c.out);
}

TEST(CryptographyUnits, KeyBodyIsTheTextBetweenTheMarkers) {
    Tests::TestRsaKeyPair pair;
    SDK::Cryptography crypto;
    ASSERT_TRUE(crypto.LoadKey(pair.PublicPem()));
    // The key is kept as one line, without the markers and line breaks of the PEM text.
    EXPECT_EQ(crypto.buzzstring.find('\n'), std::string::npos);
    EXPECT_EQ(crypto.buzzstring.rfind("MII", 0), 0u);
    EXPECT_FALSE(crypto.LoadKey("-----BEGIN PUBLIC KEY-----\nnope\n-----END PUBLIC KEY-----\n"));
    // A failed load also discards the key loaded before it, so encryption then gives no result.
    EXPECT_FALSE(crypto.HasKey());
    EXPECT_FALSE(crypto.DoEncrypt("x"));
}

}  // namespace
