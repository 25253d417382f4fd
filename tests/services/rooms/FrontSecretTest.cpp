#include "services/rooms/FrontSecret.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace Services::Rooms {
namespace {

namespace fs = std::filesystem;

ServerRegister Registration() {
    return ServerRegister{.host = "127.0.0.1", .ports = {5055, 5056}, .maxPeers = 8000};
}

TEST(FrontSecretTest, OnlyTheRightSecretOverThisChallengeAndThisRegistrationPasses) {
    const std::string secret = "0123456789abcdef-shared";
    std::string challenge = FrontSecret::Challenge();
    ASSERT_EQ(challenge.size(), FrontCodec::NonceBytes);
    EXPECT_NE(challenge, FrontSecret::Challenge());

    ServerRegister good = Registration();
    good.proof = FrontSecret::Prove(secret, challenge, good);
    EXPECT_EQ(good.proof.size(), 32u);
    EXPECT_TRUE(FrontSecret::Verify(secret, challenge, good));
    // The proof travels inside the registration and survives the codec.
    std::string error;
    auto decoded = FrontCodec::Decode(FrontCodec::Encode(good), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_TRUE(FrontSecret::Verify(secret, challenge, std::get<ServerRegister>(*decoded)));

    struct Case {
        const char* name;
        std::string secret;
        std::string challenge;
        ServerRegister request;
    };
    ServerRegister none = Registration();
    ServerRegister wrong = Registration();
    wrong.proof = FrontSecret::Prove("another secret of some length", challenge, wrong);
    ServerRegister moved = good;
    moved.ports = {6000};
    ServerRegister retagged = good;
    retagged.tag = "zz";
    for (const Case& c :
         {Case{"no proof", secret, challenge, none},
          Case{"proof with another secret", secret, challenge, wrong},
          Case{"proof for another challenge", secret, FrontSecret::Challenge(), good},
          Case{"ports changed after proving", secret, challenge, moved},
          Case{"tag changed after proving", secret, challenge, retagged},
          Case{"no challenge", secret, "", good}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FrontSecret::Verify(c.secret, c.challenge, c.request));
    }
}

TEST(FrontSecretTest, LoadsTheFileLessItsLineEndAndRefusesUnusableOnes) {
    std::string pattern = fs::temp_directory_path() / "mirefall-secret-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    fs::path folder = pattern;
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: no file at all
        std::optional<std::string> secret;   // nothing: refused
    };
    for (const Case& c :
         {Case{"line end trimmed", "a long enough secret\r\n", "a long enough secret"},
          Case{"inner blanks kept", "two words  of secret \n", "two words  of secret"},
          Case{"exactly the shortest", std::string(FrontSecret::MinimumBytes, 'x'),
               std::string(FrontSecret::MinimumBytes, 'x')},
          Case{"too short", "short\n", std::nullopt}, Case{"empty", "", std::nullopt},
          Case{"too long", std::string(FrontSecret::MaximumBytes + 1, 'x'), std::nullopt},
          Case{"missing", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        fs::path file = folder / "secret";
        fs::remove(file);
        if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
        std::string error;
        auto loaded = FrontSecret::Load(file.string(), error);
        ASSERT_EQ(loaded.has_value(), c.secret.has_value()) << error;
        if (loaded) {
            EXPECT_EQ(*loaded, *c.secret);
        } else {
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            if (c.content && !c.content->empty()) {
                EXPECT_EQ(error.find(*c.content), std::string::npos) << "the secret is not told";
            }
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Services::Rooms
