/*
 * Supplies the key that signs stored settings, reading it from its hex file or making and saving a
 * new one. LoadOrCreate returns the saved key if Parse accepts it; text that does not parse, an
 * oversized file and a failed read all lead to setting the file aside and generating another. A
 * new key is handed out only after it has been written.
 */
#include "engine/platform/settings/InstallKey.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/settings/AtomicFile.h"

namespace Engine {
namespace {

// Returns -1 for anything that is not a hex digit, which Parse checks before combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Line ends are dropped, then exactly 64 digits must remain. Each pair makes one byte: "a3" gives
// 10 * 16 + 3 = 163.
std::optional<InstallKey::Bytes> Parse(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.size() != 2 * InstallKey::Size) return std::nullopt;
    InstallKey::Bytes key{};
    for (size_t i = 0; i < InstallKey::Size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    // Wipes the hex copy before its memory is released.
    OPENSSL_cleanse(text.data(), text.size());
    return key;
}

}  // namespace

std::optional<InstallKey::Bytes> InstallKey::LoadOrCreate(const std::filesystem::path& file) {
    std::string text, error;
    // The limit is 128 bytes, while the file written below holds 65: 64 digits and a line end.
    switch (AtomicFile::Read(file, text, error, 4 * Size)) {
        case AtomicFile::ReadResult::Ok:
            if (auto key = Parse(std::move(text))) return key;
            [[fallthrough]];
        case AtomicFile::ReadResult::TooLarge:
        case AtomicFile::ReadResult::Failed: {
            std::filesystem::path aside = AtomicFile::SetAside(file);
            Log::Warning("Settings key " + file.string() + " is unreadable; " +
                         (aside.empty() ? std::string("it could not be set aside")
                                        : "set aside as " + aside.string()) +
                         "; making a new key, so protected settings signed with the old one "
                         "will not be trusted");
            break;
        }
        case AtomicFile::ReadResult::Missing:
            break;
    }

    // A client cannot keep a secret from its own user: this key sits beside the file it signs,
    // so the signature only tells a damaged or carelessly edited file from a sound one. Nothing
    // that matters (currencies, trophies, rewards) may trust it; the web service decides those.
    Bytes key{};
    // RAND_bytes reports success with 1 only; on any other result the buffer must not be used as a
    // key.
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        Log::Error("No cryptographic random source for the settings key");
        return std::nullopt;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * Size + 1);
    // High half first, the order Parse expects: 163 becomes "a3".
    for (unsigned char b : key) {
        hex += Digits[b >> 4];
        hex += Digits[b & 15];
    }
    hex += '\n';
    bool written = AtomicFile::Write(file, hex, 0600, error);
    // Done before the result is examined, so the hex text is wiped on both paths.
    OPENSSL_cleanse(hex.data(), hex.size());
    // A key that was not saved would be lost at exit, and whatever it had signed would fail its
    // check on the next run.
    if (!written) {
        Log::Error("Settings key could not be saved to " + file.string() + ": " + error);
        return std::nullopt;
    }
    return key;
}

}  // namespace Engine
