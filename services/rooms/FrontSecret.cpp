/*
 * Loads the shared secret and makes and checks the proof that a room server knows it. The front
 * issues a Challenge, the server answers with Prove over that challenge and its registration, and
 * Verify repeats the computation and compares. Both sides must encode the request to the same
 * bytes, or the proofs differ.
 */
#include "services/rooms/FrontSecret.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <iterator>

#include "common/auth/Crypto.h"

namespace Services::Rooms {
namespace {

// Keeps a proof made for this exchange from meaning anything elsewhere the secret is used.
constexpr std::string_view ProofContext = "mirefall room server registration\n";

}  // namespace

std::optional<std::string> FrontSecret::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the secret file " + path;
        return std::nullopt;
    }
    std::string secret;
    char c;
    // Stops one byte past the limit, which is enough to tell that the file is too long without
    // reading the rest.
    while (secret.size() <= MaximumBytes && in.get(c))
        secret.push_back(c);
    if (secret.size() > MaximumBytes) {
        error = "the secret file " + path + " holds more than " + std::to_string(MaximumBytes) +
                " bytes";
        return std::nullopt;
    }
    // A newline added by an editor must not make two copies of the secret differ. The upper limit
    // counts these trailing bytes, while the minimum applies to what remains.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' ||
                               secret.back() == ' ' || secret.back() == '\t'))
        secret.pop_back();
    if (secret.size() < MinimumBytes) {
        error =
            "the secret in " + path + " is shorter than " + std::to_string(MinimumBytes) + " bytes";
        return std::nullopt;
    }
    return secret;
}

std::string FrontSecret::Challenge() {
    return Auth::RandomBytes(FrontCodec::NonceBytes);
}

std::string FrontSecret::Prove(std::string_view secret, std::string_view challenge,
                               const ServerRegister& request) {
    // The proof cannot cover itself, so it is emptied on both sides before encoding.
    ServerRegister bare = request;
    bare.proof.clear();
    std::vector<uint8_t> body = FrontCodec::Encode(bare);
    std::string message;
    message.reserve(ProofContext.size() + challenge.size() + body.size());
    message.append(ProofContext).append(challenge);
    message.append(body.begin(), body.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed computation yields an empty string, which Verify rejects. Otherwise SHA-256 gives
    // 32 raw bytes, not hex text.
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
              &length))
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool FrontSecret::Verify(std::string_view secret, std::string_view challenge,
                         const ServerRegister& request) {
    // Without a challenge the proof would be the same each time and could be replayed.
    if (request.proof.empty() || challenge.empty()) return false;
    std::string expected = Prove(secret, challenge, request);
    return !expected.empty() && Auth::ConstantTimeEquals(expected, request.proof);
}

}  // namespace Services::Rooms
