/*
 * Loads or creates an RSA private key and decrypts Base64 fields with it. LoadOrCreate gets the
 * PEM text from SecretFile or a new key, and FromPem turns it into the key object that Decrypt and
 * PublicPem use. Copies of a cipher share that one key, which is freed with the last of them.
 * Failures come back as an empty optional, or as an empty string from PublicPem.
 */
#include "services/web/ScoreCipher.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <filesystem>
#include <vector>

#include "common/auth/RsaKey.h"
#include "services/web/SecretFile.h"

namespace Services::Web {

// Takes the standard and the URL alphabet, and skips line breaks, but padding must be present: the
// cleaned length has to be a multiple of four.
std::optional<std::string> ScoreCipher::DecodeBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') clean.push_back(c == '-' ? '+' : c == '_' ? '/' : c);
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(clean.size() / 4 * 3);
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                 static_cast<int>(clean.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" gives length 3 and padding 2, which
    // leaves the single byte "A".
    size_t padding = 0;
    if (clean.back() == '=') padding = clean[clean.size() - 2] == '=' ? 2 : 1;
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length) - padding);
}

std::optional<ScoreCipher> ScoreCipher::FromPem(std::string_view privatePem, std::string& error) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())), &BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key || EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        // The key is null or of another type here; EVP_PKEY_free accepts null.
        EVP_PKEY_free(key);
        error = "score key is not an RSA private key in PEM";
        return std::nullopt;
    }
    return ScoreCipher(std::shared_ptr<EVP_PKEY>(key, &EVP_PKEY_free));
}

std::optional<ScoreCipher> ScoreCipher::LoadOrCreate(const std::string& privatePemPath,
                                                     const std::string& publicPemPath,
                                                     std::string& error) {
    std::optional<std::string> pem = SecretFile::Read(privatePemPath, error);
    if (!pem) {
        // A file that exists but was refused, for example for its permissions, must not be
        // replaced by a new key: clients holding the old public half could no longer be
        // understood.
        if (std::filesystem::exists(privatePemPath)) return std::nullopt;
        Auth::RsaKey key = Auth::RsaKey::Generate(2048);
        if (!SecretFile::Write(privatePemPath, key.PrivatePem(), error)) return std::nullopt;
        pem = key.PrivatePem();
        // Read had left its "missing" text here, which no longer applies.
        error.clear();
    }
    auto cipher = FromPem(*pem, error);
    // An existing public file is left alone. If writing a new one fails, the cipher is still
    // returned and error holds the reason.
    if (cipher && !publicPemPath.empty() && !std::filesystem::exists(publicPemPath))
        SecretFile::WritePublic(publicPemPath, cipher->PublicPem(), error);
    return cipher;
}

std::optional<std::string> ScoreCipher::Decrypt(std::string_view base64) const {
    auto sealed = DecodeBase64(base64);
    if (!sealed || sealed->empty()) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(_key.get(), nullptr), &EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    auto input = reinterpret_cast<const unsigned char*>(sealed->data());
    // The first call only asks for the largest possible size; the second writes the text and sets
    // the real length, hence the resize.
    size_t length = 0;
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, input, sealed->size()) <= 0)
        return std::nullopt;
    std::string clear(length, '\0');
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(clear.data()), &length,
                         input, sealed->size()) <= 0)
        return std::nullopt;
    clear.resize(length);
    return clear;
}

std::string ScoreCipher::PublicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), _key.get()) != 1) return {};
    char* data = nullptr;
    // The BIO still owns data, so the text is copied before the BIO is freed.
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace Services::Web
