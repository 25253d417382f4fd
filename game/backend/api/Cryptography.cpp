/*
 * Turns the texts of a score upload into three encrypted form fields. A key has to be loaded
 * first: LoadKey fills public_key, which does the encrypting, and buzzstring, which DoEncrypt
 * tests to see whether a key is there. EncryptForm hashes the values of one text, puts the digest
 * in front of the second text and encrypts each field as one RSA block of its own, so the length
 * limit applies to each field separately.
 */
#include "game/backend/api/Cryptography.h"

#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneSettings.h"

namespace Corvane::SDK {

namespace {
std::string WithoutLineBreaks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}
}  // namespace

bool Cryptography::LoadKey(std::string_view pemText) {
    // Cleared before parsing, so that after a failed load DoEncrypt refuses to work, even though
    // an earlier key is still in public_key.
    buzzstring.clear();
    auto key = Engine::RsaPublicKey::FromPem(pemText);
    if (!key) {
        Engine::Log::Error("Cryptography: the key text holds no RSA public key");
        return false;
    }
    public_key = std::move(*key);
    if (pemText.find("-----") != std::string_view::npos) {
        // The second non-empty piece between "-----" markers is the key's body.
        int piece = 0;
        size_t pos = 0;
        // When the text ends with a marker, pos equals the size; substr still accepts that and
        // gives an empty last piece.
        while (pos <= pemText.size()) {
            size_t next = pemText.find("-----", pos);
            std::string_view part = pemText.substr(
                pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
            // A text that opens with a marker gives an empty piece first, which is not counted,
            // then the BEGIN label as piece 1 and the Base64 body as piece 2.
            if (!part.empty() && ++piece == 2) {
                buzzstring = WithoutLineBreaks(part);
                break;
            }
            if (next == std::string_view::npos) break;
            pos = next + 5;
        }
    } else {
        buzzstring = WithoutLineBreaks(pemText);
    }
    return true;
}

bool Cryptography::LoadKeyFromSettings() {
    std::string file = CorvaneSettings::Current().scoreKeyFile;
    if (file.empty()) {
        auto asset = Engine::AssetPaths::Resolve("keys/error.pem");
        if (asset) file = *asset;
    }
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        Engine::Log::Error(MissingKeyText);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadKey(text.str());
}

std::optional<std::string> Cryptography::DoEncrypt(std::string_view text) const {
    if (buzzstring.empty()) {
        Engine::Log::Debug("NO KEYPATH");
        Engine::Log::Error(NoKeyText);
        return std::nullopt;
    }
    // PKCS#1 v1.5 padding takes at least 11 bytes of the block, so a 2048-bit key, with blocks of
    // 256 bytes, carries at most 245 bytes of text.
    auto cipher = public_key.EncryptPkcs1(text);
    if (!cipher) {
        Engine::Log::Error("Cryptography: the text does not fit one RSA block");
        return std::nullopt;
    }
    return Engine::Base64::Encode(*cipher);
}

std::optional<Engine::WwwForm> Cryptography::EncryptForm(std::string_view toEncryptAsHash,
                                                         std::string_view toEncryptAsCode,
                                                         std::string_view toEncryptAsV) const {
    // The code text of the score upload already starts with "&"; one separator, not two.
    std::string separator = toEncryptAsCode.starts_with("&") ? "" : "&";
    // "hash=" and the 64 hex digits take 69 bytes. With a 2048-bit key that leaves 176 for the
    // separator and the code text.
    auto code = DoEncrypt("hash=" + ConvertToHash256(StripForHashing(toEncryptAsHash)) + separator +
                          std::string(toEncryptAsCode));
    auto v = DoEncrypt(toEncryptAsV);
    auto s = DoEncrypt("app_key=" + Engine::PlayerPrefs::GetString("version"));
    // All three are encrypted before this test, and one failure drops the whole form, so a partly
    // filled one is never returned.
    if (!code || !v || !s) return std::nullopt;
    Engine::WwwForm form;
    form.AddField("code", *code);
    form.AddField("v", *v);
    form.AddField("s", *s);
    return form;
}

// Joins the bare values in their order, without names or separators: "a=1&b=2&c" gives "12", as a
// piece without "=" adds nothing. Order and cutting both shape the digest, so a change here
// changes what the service has to compare.
std::string Cryptography::StripForHashing(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string_view piece =
            text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        size_t eq = piece.find('=');
        if (eq != std::string_view::npos) {
            std::string_view value = piece.substr(eq + 1);
            // The value ends at a second "=", so "k=x=y" adds only "x". Without one, find returns
            // npos and the whole value is taken.
            out += value.substr(0, value.find('='));
        }
        if (amp == std::string_view::npos) break;
        pos = amp + 1;
    }
    return out;
}

std::string Cryptography::ConvertToHash256(std::string_view text) {
    return Engine::Sha256::Hex(text);
}

std::optional<std::string> Cryptography::ConvertFromBase64String(std::string_view text) {
    return Engine::Base64::DecodeUrlSafe(text);
}

}  // namespace Corvane::SDK
