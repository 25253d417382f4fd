/*
 * Hashes the running executable, stores the result with the application version it belongs to, and
 * sends both to the service on request. Prepare fills the two preferences that ReportIntegrity
 * reads, so it has to run first for the report to carry the current version's value.
 */
#include "game/device/AntiTamper.h"

#include <openssl/evp.h>

#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/http/WwwForm.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneAPI.h"

namespace Corvane::SDK {

std::string AntiTamper::IntegrityValue() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    if (!in) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return "";
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and sets the fail state, yet its bytes must still
        // be hashed, so the count is checked and not the stream.
        if (in.gcount() > 0) EVP_DigestUpdate(ctx, chunk.data(), static_cast<size_t>(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        // High four bits first: byte 0xA7 becomes a7, and the 32 digest bytes give 64 characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

void AntiTamper::Prepare(const std::string& appVersion) {
    using Engine::PlayerPrefs;
    PlayerPrefs::SetBool("isRootDevice", false);
    if (PlayerPrefs::GetString("code") != appVersion || PlayerPrefs::GetString("version").empty()) {
        const std::string value = IntegrityValue();
        // An unreadable program leaves both entries untouched, so the mismatch remains and the
        // next Prepare tries again.
        if (!value.empty()) {
            PlayerPrefs::SetString("version", value);
            PlayerPrefs::SetString("code", appVersion);
        }
    }
    PlayerPrefs::Save();
}

void AntiTamper::ReportIntegrity() {
    auto* api = CorvaneAPI::CreateAPI();
    if (!api) return;
    Engine::WwwForm form;
    form.AddField("sha", Engine::PlayerPrefs::GetString("version"));
    form.AddField("code", Engine::PlayerPrefs::GetString("code"));
    api->SendAPIRequest<Core::GenericJson>(
        ApiEndpoint{API{"POST", Path, true}, {}},
        [](const Core::GenericJson&) { Engine::Log::Info("App integrity reported"); },
        [](const ApiErrorJson& e, const std::string&) {
            Engine::Log::Info("App integrity report failed: " + std::to_string(e.status));
        },
        form);
}

}  // namespace Corvane::SDK
